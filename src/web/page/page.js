// What both pages share: the Module the programs run in, their console lines in the browser's console and in
// the panel, and the keys kept from the browser.
'use strict';

function kabumiPage(settings) {
  var canvas = document.getElementById('canvas');
  var panel = document.getElementById('console');
  var lines = document.getElementById('console-lines');
  var status = document.getElementById('status');
  var params = new URLSearchParams(location.search);
  if (params.has('console')) panel.open = true;

  // The panel keeps the last lines only, so a long game never fills the page; a game played again adds to them.
  var kept = kabumiPage.kept || (kabumiPage.kept = []);
  function show(line) {
    kept.push(line);
    if (kept.length > 400) kept.shift();
    if (panel.open) refresh();
  }
  function refresh() {
    lines.textContent = kept.join('\n');
    lines.scrollTop = lines.scrollHeight;
  }

  var Module = {
    canvas: canvas,
    arguments: settings.arguments || [],
    fastFrames: !!settings.fastFrames,
    preRun: settings.preRun || [],
    print: function (line) { console.log(line); show(line); },
    // The programs' notes.
    printErr: function (line) {
      console.warn(line);
      show(line);
    },
    onAbort: function (what) {
      console.error('kabumi stopped: ' + what);
      status.textContent = 'The game stopped: ' + what;
      if (window.kabumiEnded) kabumiEnded();
    },
    onExit: function (code) {
      Module.exitCode = code;
      status.textContent = settings.ended ? settings.ended(code) : 'The program ended (status ' + code + ').';
      if (window.kabumiEnded) kabumiEnded();
    },
    ready: function (text) { status.textContent = text; },
  };

  if (!kabumiPage.wired) wirePage(panel, refresh);
  kabumiPage.wired = true;
  // The program's downloads and checks, and the page's word on every failure (loader.js).
  kabumiLoad(Module);
  return Module;
}

// What the page does for every program it starts, wired once: a fresh program after "Play again" finds it there.
function wirePage(panel, refresh) {
  panel.addEventListener('toggle', refresh);
  // A key held while the page loses the focus never sends its release: the page sends it then, to the game's
  // own release callbacks (so a recording holds it too), as the desktop game lets go of keys no longer down.
  var held = {};
  window.addEventListener('keydown', function (event) { held[event.keyCode] = event; }, true);
  window.addEventListener('keyup', function (event) { delete held[event.keyCode]; }, true);
  window.addEventListener('blur', function () {
    Object.keys(held).forEach(function (keyCode) {
      var release = new KeyboardEvent('keyup', { key: held[keyCode].key, code: held[keyCode].code });
      Object.defineProperty(release, 'keyCode', { value: Number(keyCode) });
      window.dispatchEvent(release);
    });
    held = {};
  });

  // Held keys give one press: the game has its own repeat where it wants one (glutIgnoreKeyRepeat). The game
  // hears every key on the page, so keys it uses, Tab and Backspace among them, never move the page.
  window.addEventListener('keydown', function (event) {
    if (event.repeat && Module.ignoreKeyRepeat) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  }, true);
}
