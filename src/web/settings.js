// Put before the game's own JavaScript: the remembered settings kept in this site's browser storage (IndexedDB)
// across visits. The settings folder is read back before the game starts, and stored again each time the game
// writes its settings (it writes a new file and renames it over the old) and when the page is left.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var folder = '/home/web_user/.config';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('settings');
  FS.syncfs(true, function () { removeRunDependency('settings'); });
  Module['settingsStored'] = 0;
  var store = function () { FS.syncfs(false, function () { Module['settingsStored']++; }); };
  var rename = FS.rename;
  FS.rename = function (from, to) {
    rename(from, to);
    if (to.indexOf(folder + '/') === 0) store();
  };
  window.addEventListener('pagehide', store);
});
