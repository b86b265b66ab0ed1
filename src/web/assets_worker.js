// Put after the page's generator program: run as a worker of the page (loader.js), it makes the game's models,
// pictures and sounds off the page's thread, checks them against the sizes and hash the page expects, and hands
// them over. Elsewhere (Node.js, for the tests) the program is only a factory, kabumiAssets.
if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
  self.onmessage = function (message) {
    var ask = message.data;
    var started = performance.now();
    var failed = function (what) { self.postMessage({ failed: String(what && what.message ? what.message : what) }); };
    var root = '/made', program = null;
    var expected = ask.index.reduce(function (sum, entry) { return sum + entry[1]; }, 0);
    // After each part: the share of the expected bytes that are made.
    var madeShare = function () {
      var bytes = 0;
      ask.index.forEach(function (entry) {
        var found = program.FS.analyzePath(root + entry[0]);
        if (found.exists) bytes += Math.min(entry[1], program.FS.stat(root + entry[0]).size);
      });
      return expected > 0 ? bytes / expected : 1;
    };
    kabumiAssets({
      instantiateWasm: function (imports, receive) {
        WebAssembly.instantiate(ask.program, imports).then(function (made) { receive(made.instance); }, failed);
        return {};
      },
      print: function (line) {
        if (/^made \w+$/.test(line) && program) self.postMessage({ made: madeShare() });
      },
      printErr: function (line) { self.postMessage({ note: line }); },
      onAbort: failed,
    }).then(function (made) {
      program = made;
      if (program.callMain([root]) !== 0) throw new Error('The generator ended with a fault.');
      // Exactly the files the page expects, with their sizes, in its order: one hash covers them all.
      var files = [], buffers = [], whole = 0;
      ask.index.forEach(function (entry) {
        var bytes;
        try {
          bytes = program.FS.readFile(root + entry[0]);
        } catch (e) {
          throw new Error(entry[0] + ' was not made.');
        }
        if (bytes.length !== entry[1]) {
          throw new Error(entry[0] + ' came out ' + bytes.length + ' bytes long, not ' + entry[1] + '.');
        }
        files.push(bytes);
        buffers.push(bytes.buffer);
        whole += bytes.length;
      });
      var made = performance.now() - started;
      var hand = function () {
        self.postMessage({ files: files, madeMs: made, checkedMs: performance.now() - started - made }, buffers);
      };
      // Pages served from another machine without HTTPS have no hash at hand; the sizes were checked.
      if (!(self.crypto && crypto.subtle)) return hand();
      var all = new Uint8Array(whole), at = 0;
      files.forEach(function (bytes) { all.set(bytes, at); at += bytes.length; });
      return crypto.subtle.digest('SHA-256', all).then(function (digest) {
        var hex = Array.from(new Uint8Array(digest), function (b) { return (b < 16 ? '0' : '') + b.toString(16); }).join('');
        if (hex !== ask.sha256) throw new Error('What this browser made differs from the files this page was built with.');
        hand();
      });
    }).catch(failed);
  };
}
