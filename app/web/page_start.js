// The web build's start-up, run before the game's main(): where its files live, and when they
// are written to the browser's storage.
//
// In a browser the data directory /kelvarra lives on IndexedDB: read back before main() starts,
// written back every few seconds and whenever the page is hidden or left (the game pauses then,
// which flushes its progress). Under node (the dump test) the host's file system is at /host.
if (ENVIRONMENT_IS_NODE && !Module['locateFile']) {
  // The data file sits beside this script, wherever node is started from.
  Module['locateFile'] = function (path) { return __dirname + '/' + path; };
}
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (ENVIRONMENT_IS_NODE) {
    FS.mkdir('/host');
    FS.mount(NODEFS, { root: '/' }, '/host');
    return;
  }
  var dataDir = '/kelvarra';
  var syncSeconds = 3;
  FS.mkdir(dataDir);
  FS.mount(IDBFS, {}, dataDir);

  Module['savesRestored'] = false;
  Module['lastSync'] = 0;
  addRunDependency('kelvarra-saves');
  FS.syncfs(true, function (error) {
    if (error) console.error('kelvarra: cannot read the saved game: ' + error);
    Module['savesRestored'] = true;
    removeRunDependency('kelvarra-saves');
  });

  // One write-back at a time; a request while one runs is served when it ends.
  var syncing = false;
  var again = false;
  function sync() {
    if (!Module['savesRestored']) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.error('kelvarra: cannot save the game: ' + error);
      else Module['lastSync'] = Date.now();
      if (again) {
        again = false;
        sync();
      }
    });
  }
  Module['syncSaves'] = sync;

  function pageHidden(hidden) {
    if (runtimeInitialized) Module['_KelvarraPageHidden'](hidden ? 1 : 0);
    if (hidden) sync();
  }
  document.addEventListener('visibilitychange', function () {
    pageHidden(document.visibilityState === 'hidden');
  });
  window.addEventListener('pagehide', function () { pageHidden(true); });
  window.addEventListener('pageshow', function (event) {
    if (event.persisted) pageHidden(false);
  });
  setInterval(sync, syncSeconds * 1000);
});
