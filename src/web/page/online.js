// The online page: a room of the server this page came from, created or joined by its code (?room=CODE joins at
// once); the network layer's lines shown in words, the room's link to share, and the game's recording to keep.
'use strict';

// The program's arguments: the server is this page's own (its port, or the scheme's), the recording in memory.
function kabumiOnlineArguments(params) {
  var secure = location.protocol === 'https:';
  var host = location.hostname.indexOf(':') >= 0 ? '[' + location.hostname + ']' : location.hostname;
  var args = ['--server', host + ':' + (location.port || (secure ? '443' : '80'))];
  if (params.get('room')) args.push('--room', params.get('room'));
  // A watcher plays no seat: the game from its first frame, at full speed until it is caught up.
  if (params.get('room') && params.has('watch')) args.push('--watch');
  args.push('--record', '/kabumi-online.rec');
  // The network program's own test options, as its command line has them: random keys, a frame to leave at and
  // the game's figures at the end.
  if (params.get('script')) args.push('--script', params.get('script'));
  if (params.get('quit-after')) args.push('--quit-after', params.get('quit-after'));
  if (params.has('stats')) args.push('--stats');
  return args;
}

// Why the program ended, by the network program's exit statuses.
function kabumiOnlineEnded(code) {
  switch (code) {
    case 0: return 'The game has ended.';
    case 3: return 'The game ended: the other player or the server was lost.';
    case 4: return 'The game ended: the two games differed.';
    case 5: return 'The game was refused.';
    case 6: return 'The game has ended, but the recording is incomplete.';
    default: return 'The game ended (status ' + code + ').';
  }
}

function kabumiOnline() {
  var params = new URLSearchParams(location.search);
  var form = document.getElementById('online');
  var status = document.getElementById('status');
  var chosen = params.has('room') || params.has('create');
  var Module = kabumiPage({ arguments: kabumiOnlineArguments(params), ended: kabumiOnlineEnded });
  // Nothing starts until the player says which room: the downloads go on meanwhile.
  if (!chosen) {
    Module.noInitialRun = true;
    form.hidden = false;
    Module.postRun = [function () { Module.ready('Create a room, or type the code the other player gave you.'); }];
    document.getElementById('create').addEventListener('click', function () { location.search = '?create'; });
    var open = function (watch) {
      var code = document.getElementById('code').value.trim();
      if (code) location.search = '?room=' + encodeURIComponent(code) + (watch ? '&watch' : '');
    };
    form.addEventListener('submit', function (event) { event.preventDefault(); open(false); });
    document.getElementById('watch').addEventListener('click', function () { open(true); });
    return Module;
  }
  // The network layer's lines say what happens: the last one stands in the status line.
  var print = Module.print;
  Module.print = function (line) {
    print(line);
    // The room's creator gets its code and link; one who joined by the code sees them too, to pass on.
    var room = /^net: room (\S+) (\S+)/.exec(line) || /^net: in room (\S+) /.exec(line);
    if (room) {
      document.getElementById('room-code').textContent = room[1];
      document.getElementById('room-link').value = room[2] || location.href.replace(/[^\/]*$/, '') + '?room=' + room[1];
      document.getElementById('room-bar').hidden = false;
    }
    if (/^net: /.test(line)) status.textContent = lastSaid = line.slice(5);
    roomFull = roomFull || /^net: the server refused: that room has all its players/.test(line);
  };
  var lastSaid = '';
  var roomFull = false;
  document.getElementById('copy').addEventListener('click', function () {
    var link = document.getElementById('room-link');
    link.select();
    if (navigator.clipboard) navigator.clipboard.writeText(link.value).catch(function () {});
  });
  Module.postRun = [function () { status.textContent = 'Calling the server...'; }];
  // The recording as soon as the game is over: a link to keep it, and the game's end in words.
  Module.gameEnded = function (code) {
    Module.endedWith = code;
    // The network layer's last line says why, in its words: a refusal's reason, the other player's going.
    status.textContent = kabumiOnlineEnded(code) + (lastSaid ? ' (' + lastSaid + ')' : '') + ' A key closes the game.';
    var bytes;
    try { bytes = Module.FS.readFile('/kabumi-online.rec'); } catch (e) { return; }
    var link = document.getElementById('recording');
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.hidden = false;
    Module.recording = bytes;
  };
  // Too late to play: the same room can still be watched.
  var ended = Module.gameEnded;
  Module.gameEnded = function (code) {
    if (roomFull && !params.has('watch')) {
      var watch = document.getElementById('watch-instead');
      watch.href = '?room=' + encodeURIComponent(params.get('room')) + '&watch';
      watch.hidden = false;
    }
    ended(code);
  };
  return Module;
}
