// Journals in the page. A round to watch comes in the address: "#replay="
// and the journal's link text (web/journal_link.js); the page writes the
// journal into the program's file system and starts the disk with --replay.
// "Open a journal" (a file chosen, or dropped on the page) turns a journal
// file into that address. The program keeps each round's journal in its
// store of last rounds (kept by the browser, web/settings_store.js); when
// one is closed there, the round has ended and the page offers "Share this
// game": its link, copied to the clipboard where the browser allows it and
// shown in a field to copy by hand.
//   Module.sportsDiskReplay      the journal's path for --replay, once read
//   Module.sportsDiskRoundKept   called by the store with a round's journal
(() => {
  const kReplayFile = '/tmp/replay.journal';
  // Longer links than this no browser keeps in its address.
  const kLongestLink = 2000000;
  // As the program's reader.
  const kLongestJournal = 8 << 20;
  const links = self.sportsJournalLink;
  const notice = (text) => window.sportsDiskNotice(text);
  const element = (id) => document.getElementById(id);
  const address = () => location.href.split('#')[0];

  // A new journal in the address (pasted there, or made below) is played
  // from the start.
  window.addEventListener('hashchange', () => {
    if (location.hash.startsWith(links.MARK)) location.reload();
  });

  // The address's journal, read while the program loads; main starts once
  // it is in the file system. A link that holds none stops the page there
  // and says why.
  if (location.hash.startsWith(links.MARK)) {
    const reading = links.fromLink(location.hash);
    reading.catch(() => {});
    Module.preRun = Module.preRun || [];
    Module.preRun.push(() => {
      addRunDependency('replay');
      reading.then((text) => {
        FS.writeFile(kReplayFile, text);
        Module.sportsDiskReplay = kReplayFile;
        element('replaying').hidden = false;
        element('play-disk').href = address();
        removeRunDependency('replay');
      }, (error) => {
        window.sportsDiskExit = -1;
        notice('This address holds no game to replay: ' + error.message + '.');
        const play = element('again');
        play.textContent = 'Play the disk';
        play.dataset.href = address();
        play.hidden = false;
      });
    });
  }

  // A journal file: its text as the address's link.
  function open_file(file) {
    if (!file) return;
    (file.size > kLongestJournal ? Promise.reject(new Error('it is longer than ' + (kLongestJournal >> 20) + ' MB'))
                                 : file.text())
      .then((text) => links.toLink(text))
      .then((made) => {
        if (made.length > kLongestLink) throw new Error('it is too long for a link (' + made.length + ' characters)');
        if (location.hash === made) location.reload();
        else location.hash = made;
      })
      .catch((error) => {
        // Over the running disk for a moment; on a page that stopped, for good.
        const over_disk = element('notice').hidden;
        notice('The journal ' + file.name + ' cannot be opened: ' + (error.message || error) + '.');
        if (over_disk) setTimeout(() => { element('notice').hidden = true; }, 6000);
      });
  }
  const chooser = element('journal-file');
  element('open').addEventListener('click', () => chooser.click());
  chooser.addEventListener('change', () => open_file(chooser.files[0]));
  const has_files = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
  document.addEventListener('dragover', (event) => {
    if (!has_files(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (event) => {
    if (!has_files(event)) return;
    event.preventDefault();
    open_file(event.dataTransfer.files[0]);
  });

  // Share this game: the newest round the store holds.
  let kept = null;
  const share = element('share');
  Module.sportsDiskRoundKept = (path) => {
    kept = path;
    share.hidden = false;
  };
  const box = element('share-box');
  const field = element('share-link');
  const said = element('share-said');
  share.addEventListener('click', () => {
    let text;
    try {
      text = FS.readFile(kept, { encoding: 'utf8' });
    } catch (error) {
      said.textContent = 'The round\'s journal is gone from the store.';
      box.hidden = false;
      return;
    }
    links.toLink(text).then((made) => {
      field.value = address() + made;
      box.hidden = false;
      field.focus();
      field.select();
      said.textContent = 'Copy the link by hand.';
      if (!navigator.clipboard || !window.isSecureContext) return;
      navigator.clipboard.writeText(field.value)
        .then(() => { said.textContent = 'The link is copied to the clipboard.'; }, () => {});
    });
  });
  element('share-close').addEventListener('click', () => {
    box.hidden = true;
    element('canvas').focus();
  });
})();
