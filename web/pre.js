// Before the game starts in the page: the save folder /save is mounted on IndexedDB and read
// back from it, and the game is told to keep its settings, progression and battle log there.
Module["arguments"] = (Module["arguments"] || []).concat(["--save", "/save"]);
Module["preRun"] = (Module["preRun"] || []).concat([function () {
  FS.mkdir("/save");
  FS.mount(IDBFS, {}, "/save");
  addRunDependency("gridwar-save");
  FS.syncfs(true, function (err) {
    if (err) console.warn("gridwar: the stored save folder could not be read: " + err);
    removeRunDependency("gridwar-save");
  });
}]);
