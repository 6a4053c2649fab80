// The disk's kept files in the browser: the folders they are kept in (the
// settings' ~/.config, and the store of last rounds' journals under
// ~/.local/state of the program's file system) live in the browser's
// IndexedDB, read before the program starts and written back after every
// file the program writes or renames there. Module.sportsDiskSaves counts
// the writes that have reached IndexedDB. A journal closed (or renamed) in
// the store is a round that has ended: Module.sportsDiskRoundKept(path) is
// told of it, and of the newest one kept once the store is read. The
// journal of a round still going on is written line by line: what of it is
// not yet kept is saved a few seconds after its first line, and at once
// when the page is hidden or left, so that a tab that crashes or is killed
// loses no more than those seconds of the round. Nothing runs while
// nothing is written.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  const home = (typeof ENV !== 'undefined' && ENV.HOME) || '/home/web_user';
  const journals = home + '/.local/state/sports-disk/journals';
  const dirs = [home + '/.config', journals];
  for (const dir of dirs) {
    FS.mkdirTree(dir);
    FS.mount(IDBFS, {}, dir);
  }
  Module.sportsDiskSaves = 0;
  const kept = (path) => { if (Module.sportsDiskRoundKept) Module.sportsDiskRoundKept(path); };
  addRunDependency('settings');
  // The files the read itself writes into the folders start no save.
  let reading = true;
  FS.syncfs(true, (error) => {
    reading = false;
    if (error) console.warn('sports-disk: the files kept by the browser cannot be read: ' + error);
    const rounds = FS.readdir(journals).filter((name) => name.endsWith('.journal'))
      .map((name) => ({ path: journals + '/' + name, time: FS.stat(journals + '/' + name).mtime.getTime() }))
      .sort((a, b) => a.time - b.time || (a.path < b.path ? -1 : 1));
    if (rounds.length) kept(rounds[rounds.length - 1].path);
    removeRunDependency('settings');
  });
  const inside = (p, dir) => typeof p === 'string' && (p === dir || p.startsWith(dir + '/'));
  const kept_here = (p) => dirs.some((dir) => inside(p, dir));
  // One save at a time: a write during a save is kept by one more after it.
  let saving = false, again = false;
  const save = () => {
    if (reading) return;
    if (saving) { again = true; return; }
    saving = true;
    FS.syncfs(false, (error) => {
      saving = false;
      if (error) console.warn('sports-disk: the files cannot be kept by the browser: ' + error);
      else Module.sportsDiskSaves++;
      if (again) { again = false; save(); }
    });
  };
  // A journal being written: saved once kSaveAfterMs have passed since the
  // first line not yet kept, or when the page goes out of sight.
  const kSaveAfterMs = 3000;
  let unsaved = false, timer = null;
  const save_journal = () => {
    if (timer !== null) { clearTimeout(timer); timer = null; }
    if (!unsaved) return;
    unsaved = false;
    save();
  };
  const write = FS.write;
  FS.write = function (stream) {
    const result = write.apply(this, arguments);
    if (stream && inside(stream.path, journals)) {
      unsaved = true;
      if (timer === null) timer = setTimeout(save_journal, kSaveAfterMs);
    }
    return result;
  };
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') save_journal(); });
  window.addEventListener('pagehide', save_journal);
  const close = FS.close;
  FS.close = function (stream) {
    const written = stream && (stream.flags & 3) !== 0 && kept_here(stream.path);
    const result = close.apply(this, arguments);
    if (written) {
      unsaved = false;
      save();
      if (inside(stream.path, journals) && stream.path.endsWith('.journal')) kept(stream.path);
    }
    return result;
  };
  const rename = FS.rename;
  FS.rename = function (from, to) {
    const result = rename.apply(this, arguments);
    if (kept_here(to)) save();
    if (inside(to, journals) && to.endsWith('.journal')) kept(to);
    return result;
  };
  const unlink = FS.unlink;
  FS.unlink = function (p) {
    const result = unlink.apply(this, arguments);
    if (kept_here(p)) save();
    return result;
  };
});
