// GLUT's timers in the browser on a worker's clock: a hidden page's own timers fire at most once a second and its
// animation frames not at all, while a worker's timers keep their time and its messages come at once.
mergeInto(LibraryManager.library, {
  webWorkerTimeout__deps: ['$callUserCallback'],
  webWorkerTimeout: function (ms, callback, value) {
    if (Module.timerWorker === undefined) {
      Module.timerWorker = null;
      try {
        var code = 'onmessage = function (e) { setTimeout(function () { postMessage(e.data); }, e.data.ms); };';
        var worker = new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
        Module.timerCalls = {};
        Module.timerCount = 0;
        worker.onmessage = function (e) {
          var call = Module.timerCalls[e.data.id];
          delete Module.timerCalls[e.data.id];
          if (call) call();
        };
        // A worker the page may not start (a site's content policy): what waits on it goes to the page's timer.
        worker.onerror = function () {
          Module.timerWorker = null;
          var waiting = Module.timerCalls;
          Module.timerCalls = {};
          for (var id in waiting) setTimeout(waiting[id], 0);
        };
        Module.timerWorker = worker;
      } catch (e) {
        // A browser without workers has the page's own timer: right while the page is shown.
      }
    }
    {{{ runtimeKeepalivePush() }}}
    var call = function () {
      {{{ runtimeKeepalivePop() }}}
      callUserCallback(function () {
        {{{ makeDynCall('vi', 'callback') }}}(value);
      });
    };
    if (Module.timerWorker) {
      var id = ++Module.timerCount;
      Module.timerCalls[id] = call;
      Module.timerWorker.postMessage({ id: id, ms: ms });
    } else {
      setTimeout(call, ms);
    }
  },
});
