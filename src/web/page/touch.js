// The on-screen controls: a direction pad, the bomb and detonate buttons and the start screen's choices, sent
// to the game as the keyboard's own key events, so the game hears no difference between a finger and a key.
'use strict';

// The keys the controls press: what a KeyboardEvent carries for each (emscripten's GLUT reads keyCode).
var TOUCH_KEYS = {
  ArrowLeft: [37, 'ArrowLeft'], ArrowUp: [38, 'ArrowUp'], ArrowRight: [39, 'ArrowRight'], ArrowDown: [40, 'ArrowDown'],
  Enter: [13, 'Enter'], Backspace: [8, 'Backspace'], ' ': [32, 'Space'], Escape: [27, 'Escape'], F1: [112, 'F1'],
  '1': [49, 'Digit1'], '2': [50, 'Digit2'], '3': [51, 'Digit3'], '4': [52, 'Digit4'],
};

// How many controls hold each key: two fingers on one key press it once and let go once.
var touchHolds = {};

function sendKey(key, down) {
  var event = new KeyboardEvent(down ? 'keydown' : 'keyup', { key: key, code: TOUCH_KEYS[key][1], bubbles: true, cancelable: true });
  Object.defineProperty(event, 'keyCode', { value: TOUCH_KEYS[key][0] });
  Object.defineProperty(event, 'which', { value: TOUCH_KEYS[key][0] });
  window.dispatchEvent(event);
}

function holdKey(key, down) {
  var before = touchHolds[key] || 0;
  var after = Math.max(0, before + (down ? 1 : -1));
  touchHolds[key] = after;
  if ((before === 0) !== (after === 0)) sendKey(key, down);
}

// A button with data-key holds its key while any finger (or the mouse) is on it.
function wireKeyButton(button) {
  var key = button.dataset.key;
  var pointers = {};
  button.addEventListener('pointerdown', function (event) {
    // No focus, no text selection, no mouse events after the touch: the key is all the game should hear.
    event.preventDefault();
    if (pointers[event.pointerId]) return;
    pointers[event.pointerId] = true;
    button.setPointerCapture(event.pointerId);
    button.classList.add('held');
    holdKey(key, true);
  });
  var release = function (event) {
    if (!pointers[event.pointerId]) return;
    delete pointers[event.pointerId];
    if (Object.keys(pointers).length === 0) button.classList.remove('held');
    holdKey(key, false);
  };
  ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function (type) { button.addEventListener(type, release); });
}

// The direction pad: where a finger rests from the pad's middle picks the arrow, and a finger that slides round
// the pad changes direction without lifting. Near a diagonal both of its arrows are held, as two keys would be.
function wireDirectionPad(pad) {
  var fingers = {};
  var arrows = {};
  pad.querySelectorAll('[data-arrow]').forEach(function (arrow) { arrows[arrow.dataset.arrow] = arrow; });
  function arrowsAt(event) {
    var box = pad.getBoundingClientRect();
    var x = event.clientX - (box.left + box.width / 2);
    var y = event.clientY - (box.top + box.height / 2);
    if (Math.hypot(x, y) < box.width * 0.1) return [];
    var turn = Math.atan2(y, x) / (Math.PI / 4);  // in eighths of a turn, 0 to the right, 2 down
    var eighth = Math.round(turn);
    var names = ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp'];
    var nearest = ((eighth % 8) + 8) % 8;
    // A diagonal holds two arrows only within a narrow band: most of the pad walks one way.
    if (nearest % 2 === 1 && Math.abs(turn - eighth) < 0.3) return [names[(nearest - 1) / 2], names[((nearest + 1) / 2) % 4]];
    return [names[((Math.round(turn / 2) % 4) + 4) % 4]];
  }
  function show() {
    Object.keys(arrows).forEach(function (name) {
      var held = Object.keys(fingers).some(function (id) { return fingers[id].indexOf(name) >= 0; });
      arrows[name].classList.toggle('held', held);
    });
  }
  function follow(id, now) {
    var before = fingers[id] || [];
    before.forEach(function (key) { if (now.indexOf(key) < 0) holdKey(key, false); });
    now.forEach(function (key) { if (before.indexOf(key) < 0) holdKey(key, true); });
    fingers[id] = now;
    show();
  }
  pad.addEventListener('pointerdown', function (event) {
    event.preventDefault();
    pad.setPointerCapture(event.pointerId);
    follow(event.pointerId, arrowsAt(event));
  });
  pad.addEventListener('pointermove', function (event) {
    if (event.pointerId in fingers) follow(event.pointerId, arrowsAt(event));
  });
  var lift = function (event) {
    if (!(event.pointerId in fingers)) return;
    follow(event.pointerId, []);
    delete fingers[event.pointerId];
    show();
  };
  ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function (type) { pad.addEventListener(type, lift); });
}

// A touch device, or ?touch in the address: the controls show and the layout makes room for them.
function kabumiTouch() {
  var params = new URLSearchParams(location.search);
  var touch = params.has('touch') || navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
  document.documentElement.classList.toggle('touch', touch);
  document.querySelectorAll('[data-key]').forEach(wireKeyButton);
  var pad = document.getElementById('pad');
  if (pad) wireDirectionPad(pad);
  return touch;
}
