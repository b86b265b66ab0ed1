// How a page gets its program running: what stops it before it starts (opened as a file, no WebGL), the
// program and the game's data downloaded with a progress bar and checked against their sizes and hashes, the
// models, pictures and sounds made by our generator in a worker meanwhile and checked the same way, all of it
// put into the program's files, and every failure said on the page in words a player understands.
'use strict';

// What the loader keeps for the page's life.
var kabumiLoader = {
  downloads: null,  // the program compiled, the data and the files made, kept for a game started again
  made: null,       // the generator's times in ms: making the files, checking them, and from its start to the page
  failed: false,
};

// One failure, shown once: what happened and what to do, in the box above the canvas and in the status line.
function kabumiFailure(title, advice) {
  if (kabumiLoader.failed) return;
  kabumiLoader.failed = true;
  var box = document.createElement('div');
  box.id = 'failure';
  box.setAttribute('role', 'alert');
  var heading = document.createElement('strong');
  heading.textContent = title;
  box.appendChild(heading);
  (advice || []).forEach(function (text) {
    var line = document.createElement('p');
    line.textContent = text;
    box.appendChild(line);
  });
  var main = document.querySelector('main') || document.body;
  main.insertBefore(box, main.firstChild);
  var status = document.getElementById('status');
  if (status) status.textContent = title;
  var bar = document.getElementById('progress');
  if (bar) bar.remove();
  document.documentElement.classList.add('failed');
  if (window.fitCanvas) fitCanvas();
}

function kabumiMegabytes(bytes) {
  return (bytes / 1048576).toFixed(bytes < 10485760 ? 2 : 1) + ' MB';
}

// The progress bar under the canvas: bytes and a percentage from the first byte on. making (in bytes of the
// bar) is the generator's share, a step that fills as it makes its parts.
function kabumiProgress(total, making) {
  var status = document.getElementById('status');
  var bar = document.createElement('div');
  bar.id = 'progress';
  bar.setAttribute('role', 'progressbar');
  bar.setAttribute('aria-valuemin', '0');
  bar.setAttribute('aria-valuemax', '100');
  var fill = document.createElement('div');
  bar.appendChild(fill);
  var anchor = status && status.closest('.bar');
  if (anchor) anchor.parentNode.insertBefore(bar, anchor.nextSibling);
  else document.body.appendChild(bar);
  var shown = -1;
  var done = 0, made = 0;
  return {
    // Set while the status line says the download stalls: the next bytes put the count back.
    stalled: false,
    // What has arrived, in bytes, and the share of the generator's files made, from 0 to 1.
    show: function (arrived, madeShare) {
      done = arrived;
      if (madeShare !== undefined) made = madeShare;
      var percent = total > 0 ? Math.min(100, Math.floor((done + made * making) * 100 / (total + making))) : 0;
      if (percent === shown && done < total && !this.stalled) return;
      this.stalled = false;
      shown = percent;
      fill.style.width = percent + '%';
      bar.setAttribute('aria-valuenow', String(percent));
      if (status && !kabumiLoader.failed) {
        status.textContent = done < total || !making || made >= 1
          ? 'Loading the game: ' + kabumiMegabytes(done) + ' of ' + kabumiMegabytes(total) + ' (' + percent + '%)'
          : 'Loading the game: making its models, pictures and sounds (' + percent + '%)';
      }
    },
    // The canvas takes back the bar's room.
    done: function () { bar.remove(); if (window.fitCanvas) fitCanvas(); },
  };
}

// Whether this browser can draw the game: a WebGL context on a canvas of our own.
function kabumiWebglWorks() {
  try {
    var canvas = document.createElement('canvas');
    var context = canvas.getContext('webgl') || canvas.getContext('experimental-webgl');
    if (!context) return false;
    var lose = context.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return true;
  } catch (e) {
    return false;
  }
}

// A download failed: an Error whose message a player can read.
function kabumiDownloadError(what, text) {
  var error = new Error(text);
  error.what = what;
  return error;
}

// One file of the manifest, fetched as it arrives (counted into done) and checked against its size and hash.
function kabumiFetch(what, entry, counted) {
  return fetch(entry.url, { signal: kabumiLoader.stop.signal }).then(function (response) {
    if (!response.ok) {
      throw kabumiDownloadError(what, 'The server answered "' + response.status + ' ' + response.statusText +
        '" for ' + entry.url + '.');
    }
    var bytes = new Uint8Array(entry.size);
    var at = 0;
    var reader = response.body.getReader();
    var read = function () {
      return reader.read().then(function (part) {
        if (part.done) return;
        var chunk = part.value;
        // More than the file should hold: not this build's file.
        if (at + chunk.length > bytes.length) {
          throw kabumiDownloadError(what, entry.url + ' is larger than this page expects (' + entry.size +
            ' bytes): it belongs to another version of the game.');
        }
        bytes.set(chunk, at);
        at += chunk.length;
        counted(chunk.length);
        return read();
      });
    };
    return read().catch(function (error) {
      if (error.what) throw error;
      throw kabumiDownloadError(what, 'The download broke off after ' + kabumiMegabytes(at) + ' of ' +
        kabumiMegabytes(entry.size) + ' (' + error.message + ').');
    }).then(function () {
      if (at !== entry.size) {
        throw kabumiDownloadError(what, 'Only ' + at + ' of its ' + entry.size + ' bytes arrived: the file ' +
          'on the server is cut short.');
      }
      // Pages served from another machine without HTTPS have no hash at hand; the size was checked.
      if (!(window.crypto && crypto.subtle)) return bytes;
      return crypto.subtle.digest('SHA-256', bytes).then(function (digest) {
        var hex = Array.from(new Uint8Array(digest), function (b) { return (b < 16 ? '0' : '') + b.toString(16); }).join('');
        if (hex !== entry.sha256) {
          throw kabumiDownloadError(what, 'Its contents are damaged: they do not match what this page expects.');
        }
        return bytes;
      });
    });
  }, function (error) {
    if (error.what) throw error;
    throw kabumiDownloadError(what, 'The server could not be reached (' + error.message + ').');
  });
}

// The generator's program and script, checked as every download is, run in a worker of the page while the rest
// arrives: the files it made, in the order of generator.index. progress(share) hears how far it is.
function kabumiGenerate(generator, counted, progress) {
  var program = kabumiFetch('its generator', generator.program, counted);
  var script = kabumiFetch('its generator', generator.script, counted);
  return Promise.all([program, script]).then(function (both) {
    return new Promise(function (resolve, reject) {
      var started = performance.now();
      var url = URL.createObjectURL(new Blob([both[1]], { type: 'text/javascript' }));
      var worker = new Worker(url);
      var end = function () { worker.terminate(); URL.revokeObjectURL(url); };
      var failed = function (text) {
        end();
        var error = kabumiDownloadError('its generator', text);
        error.making = true;
        reject(error);
      };
      kabumiLoader.stop.signal.addEventListener('abort', end);
      worker.onmessage = function (message) {
        var said = message.data;
        if (said.made !== undefined) progress(said.made);
        else if (said.note) console.warn('kabumi: the generator: ' + said.note);
        else if (said.failed) failed(said.failed);
        else if (said.files) {
          end();
          kabumiLoader.made = { makingMs: said.madeMs, checkingMs: said.checkedMs, totalMs: performance.now() - started };
          resolve(said.files);
        }
      };
      worker.onerror = function (event) {
        event.preventDefault();
        failed(event.message || 'the generator could not start');
      };
      worker.postMessage({ program: both[0], index: generator.index, sha256: generator.sha256 });
    });
  });
}

// Downloads the program and the data once per page, with the progress bar, and has the generator make its files
// meanwhile; a game started again reuses them.
function kabumiDownload(files) {
  if (kabumiLoader.downloads) return kabumiLoader.downloads;
  kabumiLoader.stop = new AbortController();
  var generator = files.generator;
  var total = files.program.size + files.data.size + (generator ? generator.program.size + generator.script.size : 0);
  var done = 0;
  // The generator's step is a fifth of the bar.
  var progress = kabumiProgress(total, generator ? total / 4 : 0);
  progress.show(0);
  // A download that stalls says so after a few seconds, and goes on waiting: the data may still come.
  var lastArrival = performance.now();
  var counted = function (bytes) { done += bytes; lastArrival = performance.now(); progress.show(done); };
  var watch = setInterval(function () {
    var quiet = Math.floor((performance.now() - lastArrival) / 1000);
    var status = document.getElementById('status');
    if (quiet >= 5 && status && !kabumiLoader.failed) {
      progress.stalled = true;
      status.textContent = 'Loading the game: nothing has arrived for ' + quiet + ' s (' + kabumiMegabytes(done) +
        ' of ' + kabumiMegabytes(total) + '). The server or the connection is slow; the download goes on by itself.';
    }
  }, 1000);
  var program = kabumiFetch('its program', files.program, counted).then(function (bytes) {
    return WebAssembly.compile(bytes);
  });
  var data = kabumiFetch('its data', files.data, counted);
  var made = generator ? kabumiGenerate(generator, counted, function (share) { progress.show(done, share); })
                       : Promise.resolve([]);
  kabumiLoader.downloads = Promise.all([program, data, made]).then(function (all) {
    clearInterval(watch);
    progress.done();
    return { program: all[0], data: all[1], made: all[2] };
  }, function (error) {
    clearInterval(watch);
    throw error;
  });
  return kabumiLoader.downloads;
}

function kabumiDownloadFailed(error) {
  if (error.making) {
    kabumiFailure('The game could not be loaded: making its models, pictures and sounds failed.', [
      error.message,
      'Reload the page to try again. If it fails again, open the page in another browser or update this one.',
    ]);
    return;
  }
  kabumiFailure('The game could not be loaded: downloading ' + (error.what || 'it') + ' failed.', [
    error.message,
    'Reload the page to try again. If it fails again, the site is missing files or is being updated: try later.',
  ]);
}

// A fault in the running game: the page says it stopped, instead of freezing on its last frame.
function kabumiCrashed(what) {
  kabumiLoader.crashed = true;
  kabumiFailure('The game stopped because of a fault in it.', [
    String(what),
    'Reload the page to play again. The browser\'s console (F12) has the details.',
  ]);
}

// A sound packed as one side in steps (tools/web_site/publish.py), made the 16-bit stereo file it was: its
// header, then every sample twice, each the one before plus its step (the low bytes first, then the high).
function kabumiBothSides(packed, head) {
  var frames = (packed.length - head) >> 1;
  var file = new Uint8Array(head + frames * 4);
  file.set(packed.subarray(0, head));
  var low = head, high = head + frames, sample = 0;
  for (var i = 0, at = head; i < frames; i++, at += 4) {
    sample = (sample + (packed[low + i] | packed[high + i] << 8)) & 0xffff;
    file[at] = file[at + 2] = sample & 0xff;
    file[at + 1] = file[at + 3] = sample >> 8;
  }
  return file;
}

// A program that must not start: its instance never comes.
function kabumiNever() {
  return {};
}

// Hooks a program's Module to the downloads: its compiled program, its files written before main runs, and
// every failure said on the page. Called for every Module a page makes.
function kabumiLoad(Module) {
  // A game started again after a fault: the fault's word goes with the program that had it.
  if (kabumiLoader.crashed) {
    kabumiLoader.crashed = kabumiLoader.failed = false;
    document.getElementById('failure').remove();
    document.documentElement.classList.remove('failed');
  }
  if (location.protocol === 'file:') {
    kabumiFailure('This page was opened as a file, and browsers do not let such a page load the game.', [
      'Serve the folder instead, for example with "python3 -m http.server 8000" in it (or "scripts/web.sh serve" ' +
      'in the game\'s source), then open http://127.0.0.1:8000/ in the browser.',
    ]);
    Module.instantiateWasm = kabumiNever;
    return;
  }
  var files = window.kabumiFiles;
  var downloads = kabumiDownload(files);
  downloads.catch(kabumiDownloadFailed);
  // Asked once the downloads are under way: the browser's first WebGL context takes a while to make, and the
  // download hides it (the game's own context is then quick).
  if (kabumiLoader.webgl === undefined) kabumiLoader.webgl = kabumiWebglWorks();
  if (!kabumiLoader.webgl) {
    kabumiLoader.stop.abort();
    kabumiFailure('Your browser could not start WebGL, which the game needs to draw.', [
      'Try: turn on hardware acceleration (graphics acceleration) in the browser\'s settings and restart it; ' +
      'update the browser and the graphics driver; or open the page in another browser.',
    ]);
    Module.instantiateWasm = kabumiNever;
    return;
  }

  var abort = Module.onAbort;
  Module.onAbort = function (what) {
    if (abort) abort(what);
    kabumiCrashed(what);
  };
  // A fault out of a frame ends the program with status 1 (exit.js): the page names the fault, not an end.
  Module.onCrash = function (error) { kabumiCrashed(error && error.message ? error.message : error); };
  var exit = Module.onExit;
  Module.onExit = function (code) {
    if (exit) exit(code);
    var failure = document.querySelector('#failure strong');
    var status = document.getElementById('status');
    if (failure && status) status.textContent = failure.textContent;
  };
  // The program, compiled once, made a fresh instance for each Module.
  Module.instantiateWasm = function (imports, receive) {
    downloads.then(function (loaded) {
      return WebAssembly.instantiate(loaded.program, imports);
    }).then(function (instance) {
      receive(instance);
    }, function () {});
    return {};
  };
  // The game's files, where the desktop game's run folder has them, before main runs.
  Module.preRun = (Module.preRun || []).concat([function () {
    addRunDependency('game data');
    downloads.then(function (loaded) {
      // The files keep the downloaded bytes: nothing writes to them, so every game shares them.
      files.index.forEach(function (file) {
        var path = file[0], folder = path.slice(0, path.lastIndexOf('/'));
        FS.mkdirTree(folder);
        var bytes = file.length > 3 ? kabumiBothSides(loaded.data.subarray(file[1], file[2]), file[3])
                                    : loaded.data.subarray(file[1], file[2]);
        FS.createDataFile(folder, path.slice(folder.length + 1), bytes, true, false, true);
      });
      if (files.generator) {
        files.generator.index.forEach(function (file, at) {
          var path = file[0], folder = path.slice(0, path.lastIndexOf('/'));
          FS.mkdirTree(folder);
          FS.createDataFile(folder, path.slice(folder.length + 1), loaded.made[at], true, false, true);
        });
      }
      removeRunDependency('game data');
    }, function () {});
  }]);
  kabumiKeepOffline();
}

// The service worker keeps this build's files, so a later visit starts without the network.
function kabumiKeepOffline() {
  if (kabumiLoader.worker || !('serviceWorker' in navigator)) return;
  kabumiLoader.worker = true;
  kabumiLoader.downloads.then(function () {
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('kabumi: no offline play: ' + error.message);
    });
  }, function () {});
}

// Faults that no program reported: an exception out of a frame, a promise nobody waited on.
window.addEventListener('error', function (event) {
  if (event.error && event.error.name === 'ExitStatus') return;
  // The browser's note that a ResizeObserver's news waits for the next frame: no script failed, the game runs on.
  if (!event.error && /^ResizeObserver loop/.test(event.message || '')) return;
  kabumiCrashed(event.message || event.error);
});
window.addEventListener('unhandledrejection', function (event) {
  var reason = event.reason;
  if (reason && (reason.name === 'ExitStatus' || reason.what)) return;
  kabumiCrashed(reason && reason.message ? reason.message : reason);
});
