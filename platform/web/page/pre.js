// Runs inside the program's module before it starts: the player's files,
// read from the browser's storage by the page (storage.js), are put in the
// player's directory before the game reads its files, and each file the
// game saves is handed back to the page to be stored.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function mountSaves() {
  var storage = window.zarkonStorage;
  var root = storage.root;
  FS.mkdirTree(root);
  // The player's files, read and written as the game does, and stored with
  // its saves.
  Module["readPlayerFile"] = function (name) {
    try { return FS.readFile(root + "/" + name); } catch (e) { return null; }
  };
  Module["writePlayerFile"] = function (name, contents) {
    FS.writeFile(root + "/" + name, contents);
    if (Module["storeFiles"]) Module["storeFiles"]([name]);
  };
  Module["readSettings"] = function () {
    var bytes = Module["readPlayerFile"]("settings.ini");
    return bytes ? new TextDecoder().decode(bytes) : "";
  };
  addRunDependency("zarkon-saves");
  Module["savedFiles"].then(function (files) {
    files.forEach(function (bytes, name) {
      try {
        FS.writeFile(root + "/" + name, bytes);
      } catch (e) {
        console.error("zarkon: the stored file " + name + " could not be put in place: " + e);
      }
    });
    removeRunDependency("zarkon-saves");
  });

  Module["storeFiles"] = function storeFiles(names) {
    var files = new Map();
    names.forEach(function (name) {
      try {
        files.set(name, FS.readFile(root + "/" + name));
      } catch (e) {
        console.error("zarkon: the saved file " + name + " could not be read back to store it: " + e);
      }
    });
    storage.store(files);
  };
});
