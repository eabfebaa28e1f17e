// The headless program under node sees the process's environment variables (BEELINE_ASSETS,
// XDG_DATA_HOME, HOME, TZ ...) as the desktop program does; emscripten otherwise gives it a fixed
// set of its own. This runs before the program (--pre-js).

Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
});
