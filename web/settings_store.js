// The disk's settings in the browser: the folder they are kept in
// (~/.config of the program's file system) lives in the browser's IndexedDB,
// read before the program starts and written back after every file the
// program writes or renames there. Module.sportsDiskSaves counts the writes
// that have reached IndexedDB.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  const home = (typeof ENV !== 'undefined' && ENV.HOME) || '/home/web_user';
  const dir = home + '/.config';
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  Module.sportsDiskSaves = 0;
  addRunDependency('settings');
  // The files the read itself writes into the folder start no save.
  let reading = true;
  FS.syncfs(true, (error) => {
    reading = false;
    if (error) console.warn('sports-disk: the settings kept by the browser cannot be read: ' + error);
    removeRunDependency('settings');
  });
  const inside = (p) => typeof p === 'string' && (p === dir || p.startsWith(dir + '/'));
  // One save at a time: a write during a save is kept by one more after it.
  let saving = false, again = false;
  const save = () => {
    if (reading) return;
    if (saving) { again = true; return; }
    saving = true;
    FS.syncfs(false, (error) => {
      saving = false;
      if (error) console.warn('sports-disk: the settings cannot be kept by the browser: ' + error);
      else Module.sportsDiskSaves++;
      if (again) { again = false; save(); }
    });
  };
  const close = FS.close;
  FS.close = function (stream) {
    const written = stream && (stream.flags & 3) !== 0 && inside(stream.path);
    const result = close.apply(this, arguments);
    if (written) save();
    return result;
  };
  const rename = FS.rename;
  FS.rename = function (from, to) {
    const result = rename.apply(this, arguments);
    if (inside(to)) save();
    return result;
  };
  const unlink = FS.unlink;
  FS.unlink = function (p) {
    const result = unlink.apply(this, arguments);
    if (inside(p)) save();
    return result;
  };
});
