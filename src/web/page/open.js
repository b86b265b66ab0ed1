// Opening a recording from the player's disk in kabumi-demo's page, through the file picker or by dropping the
// file on the page: the program waits for it at start, and a file opened later starts a fresh program.
'use strict';

var lastRecording = null;
var recordingWanted = null;

// The recording the program starting now replays: the one opened last, or the next one the player opens.
function openedRecording() {
  return new Promise(function (resolve) {
    if (lastRecording) resolve(lastRecording);
    else recordingWanted = resolve;
  });
}

function kabumiOpener(command, waiting) {
  var opener = document.getElementById('opener');
  var picker = document.getElementById('file');
  var chosen = document.getElementById('command');
  if (command !== 'record') opener.hidden = false;
  if (['play', 'check', 'timedemo'].indexOf(command) >= 0) chosen.value = command;
  if (waiting) {
    var ask = function () { document.getElementById('status').textContent = 'Open a recording from your disk, or drop one on the page.'; };
    ask();
    // The loader's count of bytes takes the status line while it downloads: the prompt comes back once it is done.
    if (kabumiLoader.downloads) {
      kabumiLoader.downloads.then(function () { if (!lastRecording && !kabumiLoader.failed) ask(); }, function () {});
    }
  }

  var take = function (file) {
    if (!file) return;
    file.arrayBuffer().then(function (bytes) {
      lastRecording = { bytes: new Uint8Array(bytes), name: file.name, command: chosen.value };
      if (recordingWanted) {
        var wanted = recordingWanted;
        recordingWanted = null;
        wanted(lastRecording);
        return;
      }
      // A program still replaying the last file ends first, as its quit key would end it.
      if (window.Module && Module.exitCode === undefined && typeof exit === 'function') {
        try { runtimeKeepaliveCounter = 0; exit(0); } catch (e) {}
      }
      document.getElementById('again').click();
    });
  };
  picker.addEventListener('change', function () { take(picker.files[0]); picker.value = ''; });
  if (command === 'record') return;
  window.addEventListener('dragover', function (event) {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  window.addEventListener('dragleave', function () { document.body.classList.remove('dropping'); });
  window.addEventListener('drop', function (event) {
    event.preventDefault();
    document.body.classList.remove('dropping');
    take(event.dataTransfer.files[0]);
  });
}
