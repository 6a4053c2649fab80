// The page for every player: the text screen offered to screen readers,
// and the keyboard shared fairly between the game and the page's controls.
//
// The programs know what their text screen shows (the console's model);
// when a program waits for a key, the window passes that text here
// (Module.sportsDiskScreenText) and, once it has held still a moment, it
// becomes the page's live region: a screen reader reads the new screen.
//
// Keys go to the game whenever the picture or nothing has the focus, and to
// a control of the page (a button, a link) while it has it; Tab (and
// Shift+Tab) always moves between them, so no one is kept in the picture.
(() => {
  const kSettleMs = 250;
  const region = document.getElementById('screen-text');
  let timer = 0;
  Module.sportsDiskScreenText = (text) => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      if (!region) return;
      const lines = text.split('\n').map((line) => {
        const p = document.createElement('p');
        p.textContent = line;
        return p;
      });
      region.replaceChildren(...lines);
      Module.sportsDiskScreenTextShown = text;
    }, kSettleMs);
  };
  const page_control = (target) => target instanceof Element &&
    target.closest('a[href], button, select, summary, [data-page-keys]') !== null;
  const tab = (event) => event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey;
  // On the document, before the window, where the programs' keyboard listens.
  for (const type of ['keydown', 'keypress', 'keyup']) {
    document.addEventListener(type, (event) => {
      if (page_control(event.target) || tab(event)) event.stopPropagation();
    });
  }
})();
