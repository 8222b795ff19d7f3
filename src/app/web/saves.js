// Saves live in IndexedDB through IDBFS, mounted at /save. The game starts only once the stored
// files are back in memory; after that, every change is written back by Module.grSyncSaves().
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('gridrig-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('gridrig: saved games could not be read back:', err);
    removeRunDependency('gridrig-saves');
  });
});

(function () {
  var inFlight = false;
  var again = false;
  // One write-back at a time; a request during one runs once it is done.
  Module.grSyncSaves = function () {
    if (inFlight) {
      again = true;
      return;
    }
    inFlight = true;
    FS.syncfs(false, function (err) {
      inFlight = false;
      if (err) console.warn('gridrig: saving to the browser failed:', err);
      Module.grSavesSynced = (Module.grSavesSynced || 0) + 1;
      if (again) {
        again = false;
        Module.grSyncSaves();
      }
    });
  };
  // A tab that is hidden or closed may never run another frame.
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') Module.grSyncSaves();
    });
    window.addEventListener('pagehide', function () { Module.grSyncSaves(); });
  }
})();
