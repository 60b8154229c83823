// The player's files in the browser's storage: one IndexedDB record per
// file, each written whole (the two files of a pair in one transaction), so
// that a save never touches a file it did not write. Only one tab plays at
// a time: the first holds a Web Lock; another waits with a message and can
// take the game over, which stops the first. Records are checked when read;
// a broken one is left out with one notice. Nothing here throws past its
// caller: every failure becomes a state given to `report`.
//
// The records keep the layout this page has always used (key: the file's
// path in the program, value: {timestamp, mode, contents}), so the saves
// of earlier versions are read as they are.
(function () {
  "use strict";
  var ROOT = "/home/web_user/.local/share/zarkon";
  var DB_NAME = ROOT;
  var DB_VERSION = 21;
  var STORE = "FILE_DATA";
  var LOCK = "zarkon-saves";
  var RETRY_MS = 5000;

  var db = null;
  var report = function () {};
  var readOnly = false;       // another tab has taken the game over
  var pending = new Map();    // name -> bytes not yet stored
  var storing = false;
  var retryTimer = null;
  var persistAsked = false;

  function plainName(name) {
    return typeof name === "string" && name !== "" && name !== "." && name !== ".." &&
           !/[\/\\\0]/.test(name);
  }

  // The file a record holds, or the reason it cannot be used.
  function checkRecord(key, value) {
    if (typeof key !== "string" || key.indexOf(ROOT + "/") !== 0) return { skip: true };
    var name = key.slice(ROOT.length + 1);
    if (value && typeof value.mode === "number" && (value.mode & 0o170000) === 0o040000)
      return { skip: true };  // a directory: earlier versions kept one for the root
    if (!plainName(name)) return { problem: "its name " + JSON.stringify(name) + " is not a file name" };
    if (!value || typeof value !== "object") return { name: name, problem: "it is not a stored file" };
    if (!(value.timestamp instanceof Date) || isNaN(value.timestamp.getTime()))
      return { name: name, problem: "its timestamp is not a date" };
    var contents = value.contents;
    if (contents instanceof ArrayBuffer) contents = new Uint8Array(contents);
    if (!(contents instanceof Uint8Array)) return { name: name, problem: "its contents are not bytes" };
    return { name: name, bytes: contents };
  }

  // No step of loading may wait for ever: a storage that does not answer
  // is one that cannot be used.
  var ANSWER_MS = 10000;
  function within(promise, what) {
    return new Promise(function (resolve, reject) {
      var timer = setTimeout(function () {
        reject(new Error(what + " did not answer in " + ANSWER_MS / 1000 + " s"));
      }, ANSWER_MS);
      promise.then(function (value) {
        clearTimeout(timer);
        resolve(value);
      }, function (error) {
        clearTimeout(timer);
        reject(error);
      });
    });
  }

  // Storage the browser's settings forbid this site (cookies and site data
  // blocked), as each browser says it.
  function blocked(error) {
    var name = error && error.name, message = String((error && error.message) || error);
    return name === "SecurityError" || /denied|not allowed|blocked/i.test(message);
  }

  function openDatabase() {
    return new Promise(function (resolve, reject) {
      var request = indexedDB.open(DB_NAME, DB_VERSION);
      request.onupgradeneeded = function () {
        var database = request.result;
        if (!database.objectStoreNames.contains(STORE)) {
          var store = database.createObjectStore(STORE);
          store.createIndex("timestamp", "timestamp", { unique: false });
        }
      };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
      request.onblocked = function () { reject(new Error("the storage is held by an older page")); };
    });
  }

  function readAll(database) {
    return new Promise(function (resolve, reject) {
      var files = new Map();
      var bad = [];
      var transaction = database.transaction([STORE], "readonly");
      var cursor = transaction.objectStore(STORE).openCursor();
      cursor.onsuccess = function () {
        var at = cursor.result;
        if (!at) return;
        var checked = checkRecord(at.key, at.value);
        if (checked.bytes) files.set(checked.name, checked.bytes);
        else if (!checked.skip) bad.push(String(at.key) + ": " + checked.problem);
        at.continue();
      };
      transaction.oncomplete = function () { resolve({ files: files, bad: bad }); };
      transaction.onerror = function () { reject(transaction.error); };
      transaction.onabort = function () { reject(transaction.error); };
    });
  }

  // Holds the lock for as long as the page lives, or until another tab takes
  // it. `waiting` is called when another tab plays: it gets the function that
  // takes the game over.
  function takeLock(waiting, lost) {
    if (!navigator.locks || typeof navigator.locks.request !== "function") {
      console.warn("zarkon: this browser has no Web Locks; each file is still stored on its own");
      return Promise.resolve();
    }
    var hold = function () { return new Promise(function () {}); };
    return new Promise(function (resolve, reject) {
      var held = false;
      // Taken from this tab by another: the game here stops. Refused before
      // it was ever held (site storage blocked): loading goes on, and what
      // opening the storage says next decides the notice.
      var onLost = function (error) {
        if (held && error && error.name === "AbortError") {
          lost();
          return;
        }
        console.error("zarkon: the lock on the saved files: " + error);
        if (!held) reject(error);
      };
      var granted = function () {
        held = true;
        resolve();
        return hold();
      };
      // A reload finds the lock of the page it replaces for a moment.
      var tries = 0;
      function attempt() {
        try {
          request();
        } catch (error) {
          onLost(error);  // thrown at once by some browsers when storage is blocked
        }
      }
      function request() {
        navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
          if (lock) return granted();
          if (++tries < 4) {
            setTimeout(attempt, 250);
            return null;
          }
          waiting(function takeOver() {
            navigator.locks.request(LOCK, { steal: true }, granted).catch(onLost);
          });
          // The other tab closed: this one goes on by itself, no take-over.
          navigator.locks.request(LOCK, function () {
            if (held) return null;
            return granted();
          }).catch(onLost);
          return null;
        }).catch(onLost);
      }
      attempt();
    });
  }

  // Resolves with the player's files (a Map of name to bytes), once this tab
  // may play; it always resolves, at worst with none and saves for this
  // visit only. `report(state, detail)`: "missing" (no IndexedDB), "blocked"
  // (the browser's settings keep this site from storing data), "unreadable",
  // "dropped" (broken records left out), "full", "failed", "stored",
  // "other-tab" (detail: the take-over function), "taken" (another tab plays now).
  function open(reporter, waiting) {
    report = function (state, detail) {
      try {
        reporter(state, detail);
      } catch (e) {
        console.error("zarkon: the page's storage notice failed: " + e);
      }
    };
    var hasIndexedDb = false;
    try {
      hasIndexedDb = typeof indexedDB === "object" && indexedDB !== null;
    } catch (e) {
      hasIndexedDb = false;  // some browsers throw here when storage is blocked
    }
    if (!hasIndexedDb) {
      console.error("zarkon: this browser has no IndexedDB: speed and high scores last only until the page is closed");
      report("missing");
      return Promise.resolve(new Map());
    }
    var lockRefused = null;
    return takeLock(waiting, function lost() {
      readOnly = true;
      report("taken");
    }).catch(function (error) {
      lockRefused = error;
    }).then(function () {
      return within(openDatabase(), "the browser's storage");
    }).then(function (database) {
      db = database;
      db.onversionchange = function () { db.close(); };
      if (lockRefused)
        console.warn("zarkon: without the lock another tab could save at the same time: " + lockRefused);
      return within(readAll(db), "reading the browser's storage");
    }).then(function (read) {
      if (read.bad.length) {
        console.error("zarkon: stored files left out:\n  " + read.bad.join("\n  "));
        report("dropped", read.bad.length);
      }
      return read.files;
    }, function (error) {
      db = null;
      console.error("zarkon: the saved files could not be read from the browser's storage: " + error);
      report(blocked(error) || blocked(lockRefused) ? "blocked" : "unreadable");
      return new Map();
    });
  }

  function askPersistence() {
    if (persistAsked) return;
    persistAsked = true;
    try {
      if (navigator.storage && navigator.storage.persist) {
        navigator.storage.persist().then(function (granted) {
          window.zarkonStorage.persisted = granted;
          if (!granted) console.warn("zarkon: the browser may clear the saved files when space runs short");
        }, function (error) {
          console.warn("zarkon: persistent storage was not granted: " + error);
        });
      }
    } catch (e) {
      console.warn("zarkon: persistent storage could not be asked for: " + e);
    }
  }

  // Stores the files (name -> bytes) whole, in one transaction. A failure
  // keeps them for the next try (a later save of a file replaces its bytes).
  function store(files) {
    if (readOnly || !db) return;
    files.forEach(function (bytes, name) { if (plainName(name)) pending.set(name, bytes); });
    askPersistence();
    flush();
  }

  function flush() {
    if (storing || pending.size === 0 || readOnly) return;
    storing = true;
    var batch = pending;
    pending = new Map();
    var failed = function (error) {
      storing = false;
      batch.forEach(function (bytes, name) { if (!pending.has(name)) pending.set(name, bytes); });
      var full = error && (error.name === "QuotaExceededError" ||
                           (error.inner && error.inner.name === "QuotaExceededError"));
      console.error("zarkon: could not keep the saved files in the browser's storage (" + error +
                    "); they stay in this page and are stored again in " + RETRY_MS / 1000 + " s");
      report(full ? "full" : "failed");
      clearTimeout(retryTimer);
      retryTimer = setTimeout(flush, RETRY_MS);
    };
    try {
      var transaction = db.transaction([STORE], "readwrite");
      var objects = transaction.objectStore(STORE);
      var now = new Date();
      batch.forEach(function (bytes, name) {
        objects.put({ timestamp: now, mode: 0o100644, contents: bytes }, ROOT + "/" + name);
      });
      transaction.oncomplete = function () {
        storing = false;
        window.zarkonStorage.stores++;
        report("stored");
        flush();
      };
      transaction.onabort = function () { failed(transaction.error); };
    } catch (e) {
      failed(e);
    }
  }

  window.zarkonStorage = { root: ROOT, open: open, store: store, stores: 0, persisted: undefined };
})();
