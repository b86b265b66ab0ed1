// Put before each program's own JavaScript: exit() ends the program as on the desktop even while its frames
// run (the quit key, the end of a replay). The frames hold the runtime alive, and so exit() alone would neither
// run the program's exit handlers (the recorder writes its last frame there) nor tell the page. A fault that
// escapes a frame ends it the same way, with status 1, and the page hears of the fault first (onCrash).
Module['quit'] = function (status, toThrow) {
  if (!(toThrow instanceof ExitStatus) && Module['onCrash']) Module['onCrash'](toThrow);
  // main's return while a wait of the network program gives the browser its turn is no end: the program goes on
  // when the wait is over.
  var waiting = typeof Asyncify !== 'undefined' && Asyncify.currData;
  if (runtimeKeepaliveCounter > 0 && !waiting) {
    runtimeKeepaliveCounter = 0;
    // This time the runtime ends: the exit handlers run, the page hears of it, and the frames stop.
    exit(status);
  }
  throw toThrow;
};
