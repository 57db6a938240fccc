// Runs inside the game's module before main: the settings folder kept in the browser's IndexedDB (read back before
// the game starts, written after every settings save), the fonts and data preloaded with the page, and the
// arguments the page passes on.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['REEFDIVE_CONFIG_DIR'] = '/persist/reefdive';
  ENV['REEFDIVE_FONT_DIR'] = '/fonts';
  FS.mkdir('/persist');
  try {
    FS.mount(IDBFS, {}, '/persist');
  } catch (e) {
    err('settings: the browser keeps no storage for this page (' + e + '); settings last until it closes');
    return;
  }
  addRunDependency('persist');
  FS.syncfs(true, function (e) {
    if (e) err('settings: cannot read the stored settings (' + e + '); starting from defaults');
    removeRunDependency('persist');
  });
});

// Called by the game after a file under the settings folder was written and renamed into place.
var reefdiveSyncing = false, reefdiveSyncAgain = false;
Module['reefdiveFileStored'] = function () {
  if (reefdiveSyncing) { reefdiveSyncAgain = true; return; }
  reefdiveSyncing = true;
  FS.syncfs(false, function (e) {
    reefdiveSyncing = false;
    if (e) err('settings: cannot store the settings in the browser (' + e + ')');
    if (Module['onSettingsStored']) Module['onSettingsStored'](!e);
    if (reefdiveSyncAgain) { reefdiveSyncAgain = false; Module['reefdiveFileStored'](); }
  });
};

Module['arguments'] = ['--assets', '/assets'].concat(Module['arguments'] || []);
