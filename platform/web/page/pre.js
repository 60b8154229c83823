// Runs inside the program's module before it starts: the player's directory
// is mounted from IndexedDB and read in before the game reads its files, and
// stored back after every save.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function mountSaves() {
  var root = "/home/web_user/.local/share/zarkon";
  FS.mkdirTree(root);
  // The player's files (the port's settings for the Keys panel), read and
  // written as the game does, and stored with its saves.
  Module["readPlayerFile"] = function (name) {
    try { return FS.readFile(root + "/" + name); } catch (e) { return null; }
  };
  Module["writePlayerFile"] = function (name, contents) {
    FS.writeFile(root + "/" + name, contents);
    if (Module["storeSaves"]) Module["storeSaves"]();
  };
  Module["readSettings"] = function () {
    var bytes = Module["readPlayerFile"]("settings.ini");
    return bytes ? new TextDecoder().decode(bytes) : "";
  };
  Module["writeSettings"] = function (text) { Module["writePlayerFile"]("settings.ini", text); };
  var report = Module["onStorage"] || function () {};
  var hasIndexedDb = false;
  try {
    hasIndexedDb = typeof indexedDB === "object" && indexedDB !== null;
  } catch (e) {
    hasIndexedDb = false;  // some browsers throw here when storage is blocked
  }
  if (!hasIndexedDb) {
    console.error("zarkon: this browser has no IndexedDB: speed and high scores last only until the page is closed");
    report("missing");
    Module["storeSaves"] = function () {};
    return;
  }
  FS.mount(IDBFS, {}, root);
  addRunDependency("zarkon-saves");
  FS.syncfs(true, function (error) {
    if (error) {
      console.error("zarkon: the saved files could not be read from the browser's storage: " + error);
      report("unreadable");
    }
    removeRunDependency("zarkon-saves");
  });

  // One store at a time; a save during a store is stored right after it.
  var storing = false;
  var again = false;
  Module["storeSaves"] = function storeSaves() {
    if (storing) {
      again = true;
      return;
    }
    storing = true;
    FS.syncfs(false, function (error) {
      storing = false;
      if (error) {
        console.error("zarkon: could not keep the saved files in the browser's storage (" + error +
                      "); they stay in this page and are stored again with the next save");
        report("failed");
        setTimeout(storeSaves, 5000);
      } else {
        Module["savesStored"] = (Module["savesStored"] || 0) + 1;
        report("stored");
      }
      if (again) {
        again = false;
        storeSaves();
      }
    });
  };
});
