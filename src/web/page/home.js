// The page around the game: the canvas fitted to the window with its controls, the full-screen, sound and
// help buttons, and "Play again", which starts a fresh program once the last one has ended.
'use strict';

// The canvas as the largest square that fits the window beside its controls: at most 600 px unless Bigger is
// ticked. The shown size lives in a style rule, since emscripten drops the canvas's own style as it sizes it.
function fitCanvas() {
  var root = document.documentElement;
  var play = document.getElementById('play');
  var bigger = document.getElementById('bigger');
  var margin = 16;
  var width = root.clientWidth - margin, height = window.innerHeight - margin;
  // The bars under the canvas take the window's width up to 600 px whatever the canvas's size, so that their
  // wrapping never depends on it.
  var set = function (size) {
    root.style.setProperty('--size', Math.floor(size) + 'px');
    root.style.setProperty('--bar', Math.floor(Math.min(width, Math.max(size, 600))) + 'px');
  };
  var room = function () { return play.getBoundingClientRect(); };
  // Everything but the canvas keeps its size as the canvas grows: two trial sizes tell what the rest takes.
  set(1000);
  var a = room();
  set(1100);
  var b = room();
  var limits = [bigger && bigger.checked ? 4096 : 600];
  var grows = function (from, to) { return (to - from) / 100; };
  if (grows(a.width, b.width) > 0.5) limits.push((width - (a.width - 1000 * grows(a.width, b.width))) / grows(a.width, b.width));
  if (grows(a.height, b.height) > 0.5) limits.push((height - (a.height - 1000 * grows(a.height, b.height))) / grows(a.height, b.height));
  var size = Math.max(120, Math.min.apply(null, limits));
  set(size);
  // Should anything still overflow (text that wraps at the new size), shrink by what does.
  for (var i = 0; i < 3; i++) {
    var now = room();
    var over = Math.max(now.height - height, now.width - width);
    if (over <= 0.5 || size <= 120) break;
    size = Math.max(120, size - over);
    set(size);
  }
}

function soundContext() {
  return window.SDL && SDL.audioContext ? SDL.audioContext : null;
}

// newModule makes the Module of a fresh program; "Play again" runs the page's game scripts once more into it.
function kabumiHome(newModule) {
  var params = new URLSearchParams(location.search);
  var bigger = document.getElementById('bigger');
  if (params.has('bigger')) bigger.checked = true;
  bigger.addEventListener('change', function () { bigger.blur(); fitCanvas(); });
  window.addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  kabumiTouch();
  fitCanvas();
  // A status line that wraps anew, or a button that shows, takes room from the canvas.
  if (window.ResizeObserver) {
    // Fitted at the next frame: sizes changed inside the observer's call would leave its news undelivered.
    var fitting = false;
    var observer = new ResizeObserver(function () {
      if (fitting) return;
      fitting = true;
      requestAnimationFrame(function () { fitting = false; fitCanvas(); });
    });
    document.querySelectorAll('#status-bar, .tools').forEach(function (bar) { observer.observe(bar); });
  }

  // The page's own buttons never keep the focus: every key goes on reaching the game.
  document.querySelectorAll('.tools button, summary').forEach(function (element) {
    element.addEventListener('mousedown', function (event) { event.preventDefault(); });
  });
  var summary = document.querySelector('#console summary');
  if (summary) summary.addEventListener('click', function () { setTimeout(function () { summary.blur(); fitCanvas(); }); });

  // Full screen: the page's game with its controls, not the canvas alone.
  var full = document.getElementById('fullscreen');
  var game = document.getElementById('game');
  if (!document.fullscreenEnabled) full.hidden = true;
  full.addEventListener('click', function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else game.requestFullscreen().catch(function () {});
  });
  document.addEventListener('fullscreenchange', function () {
    full.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
  });

  // Sound on or off: the browser's sound output held or let go; the game and its volume do not change. The
  // choice is this browser's, kept for the next visit.
  var sound = document.getElementById('sound');
  var muted = false;
  try { muted = localStorage.getItem('kabumi.sound') === 'off'; } catch (e) {}
  var applySound = function () {
    sound.textContent = muted ? 'Sound: off' : 'Sound: on';
    sound.setAttribute('aria-pressed', String(!muted));
    var context = soundContext();
    if (!context || context.state === 'closed') return;
    // Whatever else wakes the output (emscripten's own listeners do at a key press), off stays off.
    if (!context.kabumiWatched) {
      context.kabumiWatched = true;
      context.addEventListener('statechange', function () {
        if (muted && context.state === 'running') context.suspend();
      });
    }
    if (muted && context.state === 'running') context.suspend();
    // Browsers let sound start only inside a player's gesture: a touch's end is one, its start is not.
    if (!muted && context.state === 'suspended') context.resume();
  };
  sound.addEventListener('click', function () {
    muted = !muted;
    try { localStorage.setItem('kabumi.sound', muted ? 'off' : 'on'); } catch (e) {}
    applySound();
  });
  // After the game's own listeners, which open the sound device at the first key, click or touch.
  ['keydown', 'pointerup', 'touchend', 'click'].forEach(function (type) { window.addEventListener(type, applySound); });
  applySound();

  // Play again: the ended program's sound and drawing go with it, and a fresh program starts on a fresh canvas.
  var again = document.getElementById('again');
  window.kabumiEnded = function () { again.hidden = false; };
  again.addEventListener('click', function () {
    again.hidden = true;
    var context = soundContext();
    if (context && context.state !== 'closed') context.close();
    var old = document.getElementById('canvas');
    var lose = old.getContext('webgl') && old.getContext('webgl').getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    old.replaceWith(old.cloneNode(false));
    // The programs' scripts declare their state at the page's top level, and a declaration without a value
    // keeps the last program's: the one that says the program has already run above all.
    ['calledRun', 'EXITSTATUS', 'GLctx', 'wasmTable', 'wasmMemory'].forEach(function (name) { window[name] = undefined; });
    window.Module = newModule();
    document.querySelectorAll('script.game').forEach(function (script) {
      var fresh = document.createElement('script');
      fresh.className = 'game';
      fresh.async = false;  // in the page's order, as the first time
      fresh.src = script.src;
      script.replaceWith(fresh);
    });
    fitCanvas();
  });
}
