// The game's data folder in a browser page: /data is kept in the browser's IndexedDB (emscripten's
// IDBFS), read in before main() runs and written back after every change the game makes to it
// (the engine's storage tells the web backend, which calls changed()). This runs before the
// program (--pre-js).
//
// A write of the game is complete before the page's next task: the temporary file is written and
// renamed over the old one inside one call, so the file system this copies never holds half a file.
// Each copy back goes in one IndexedDB transaction, which lands whole or not at all, so the
// browser's copy always holds whole files too. A tab closed during a copy keeps the one before.
//
// When the browser's storage refuses (no IndexedDB, private browsing, a full quota), the game
// plays on with the folder in memory; the program logs why (see web_storage.cpp).

Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  var storage = (Module['beelineStorage'] = {
    folder: '/data',
    readIn: false, // the folder holds what the browser kept: only then may it be written back
    error: '', // why the browser's storage cannot be used, or the last copy failed
    busy: false,
    again: false,
    lastTime: 0,
  });

  function describe(error) {
    if (!error) return 'unknown error';
    if (error.message) return error.message;
    if (error.name) return error.name;
    return String(error);
  }

  // Tells the program how the last copy went ('' when it worked).
  function report() {
    if (runtimeInitialized) {
      ccall('beeline_storage_synced', null, ['string'], [storage.error]);
    }
  }

  // Copies the folder to the browser, one copy at a time; changes during a copy make one more.
  storage.persist = function () {
    if (!storage.readIn) return;
    if (storage.busy) {
      storage.again = true;
      return;
    }
    storage.busy = true;
    FS.syncfs(false, function (error) {
      storage.busy = false;
      storage.error = error ? describe(error) : '';
      report();
      if (storage.again) {
        storage.again = false;
        storage.persist();
      }
    });
  };

  // A file or folder under /data was written or removed. The copy compares modification times,
  // which have a resolution of a millisecond: every change gets a later one than the change
  // before, so two writes within one millisecond are never taken for one.
  storage.changed = function (path) {
    var time = Math.max(Date.now(), storage.lastTime + 1);
    storage.lastTime = time;
    try {
      if (FS.analyzePath(path).exists) FS.utime(path, time, time);
    } catch (e) {
      // the copy then goes by the file's own time
    }
    storage.persist();
  };

  try {
    FS.mkdir(storage.folder);
    if (typeof indexedDB == 'undefined' || !indexedDB) {
      // IDBFS would stop the program over it: the folder stays in memory.
      storage.error = 'this browser offers no IndexedDB';
      return;
    }
    FS.mount(IDBFS, {}, storage.folder);
  } catch (e) {
    storage.error = 'the data folder cannot be set up: ' + describe(e);
    return;
  }
  addRunDependency('beeline-storage');
  try {
    FS.syncfs(true, function (error) {
      if (error) {
        storage.error = describe(error);
      } else {
        storage.readIn = true;
      }
      removeRunDependency('beeline-storage');
    });
  } catch (e) {
    storage.error = describe(e);
    removeRunDependency('beeline-storage');
  }
});
