// morvalon-load.js — the program's three files (morvalon.js, .wasm, .data) downloaded at once,
// their bytes counted as they arrive into one progress bar, and handed to Emscripten:
// Module.locateFile (their hashed names), Module.getPreloadedPackage (the data, already here),
// Module.instantiateWasm (the program, compiled while it downloads).
//
// A file that fails (the connection lost, an answer that is no file, fewer or more bytes than it
// has, a program that does not compile) or stalls (no byte for STALL_MS) is said in German,
// naming it, with a button "Erneut versuchen": it downloads again what failed, where it stands;
// a program that arrived damaged is started afresh (the page is loaded again). There is never an
// endless "Wird geladen".
//
//   morvalonLoad.start({ files, module, progress(done, total), failed(text) })
//     files: { 'morvalon.js': { url, size }, 'morvalon.wasm': …, 'morvalon.data': … } (index.html's
//     #morvalon-files, written by site.js); failed(text) is told each time the message changes;
//     the message box itself (#load-failed) is shown here, unless `quiet` (the runner's page).
(function () {
  'use strict';

  var STALL_MS = 15000;
  var WHAT = {
    'morvalon.js': 'der Programmstart',
    'morvalon.wasm': 'das Spiel selbst',
    'morvalon.data': 'die Bilder, Texte und Schriften des Spiels',
  };
  var el = function (id) { return document.getElementById(id); };

  function Failure(kind, detail) {
    this.kind = kind;      // 'stalled', 'network', 'status', 'size', 'damaged'
    this.detail = detail;  // the status, the bytes that came, the compiler's words
  }

  // „morvalon.wasm“ (das Spiel selbst) und „morvalon.data“ (…)
  function named(files) {
    var parts = files.map(function (f) { return '„' + f.name + '“ (' + WHAT[f.name] + ')'; });
    return parts.length > 1 ? parts.slice(0, -1).join(', ') + ' und ' + parts[parts.length - 1] : parts[0];
  }

  // The message for every file that failed, grouped by how.
  function describe(failed, stallMs) {
    var by = {};
    failed.forEach(function (f) { (by[f.error.kind] = by[f.error.kind] || []).push(f); });
    var s = [];
    var one = function (list, singular, plural) { return list.length > 1 ? plural : singular; };
    if (by.network) {
      s.push('Das Laden ist abgebrochen: ' + named(by.network) + ' ' +
             one(by.network, 'kam', 'kamen') + ' nicht vollständig an.');
    }
    if (by.stalled) {
      s.push('Das Laden steht still: von ' + named(by.stalled) + ' kam seit ' + Math.round(stallMs / 1000) +
             ' Sekunden nichts mehr an.');
    }
    if (by.status) {
      s.push('Der Server hat ' + named(by.status) + ' nicht geliefert (Antwort ' +
             by.status.map(function (f) { return f.error.detail; }).join(', ') + ').');
    }
    if (by.size) {
      by.size.forEach(function (f) {
        s.push(named([f]) + ' kam unvollständig an (' + f.error.detail + ' von ' + f.size + ' Bytes).');
      });
    }
    if (by.damaged) {
      s.push(named(by.damaged) + ' ' + one(by.damaged, 'kam', 'kamen') + ' beschädigt an und ' +
             one(by.damaged, 'lässt', 'lassen') + ' sich nicht starten.');
    }
    s.push(by.damaged ? 'Versuche es erneut: die Seite wird dann neu geladen.'
                      : 'Prüfe deine Verbindung und versuche es erneut.');
    return s.join(' ');
  }

  function start(options) {
    var stallMs = window.morvalonStallMs || STALL_MS;  // the tests shorten it
    var Module = options.module;
    var files = Object.keys(WHAT).map(function (name) {
      var f = options.files && options.files[name];
      if (!f || typeof f.url !== 'string' || !(f.size > 0)) throw new Error('the page names no file ' + name);
      return { name: name, url: f.url, size: f.size, bytes: 0, result: null, error: null, attempts: 0 };
    });
    var byName = {};
    files.forEach(function (f) { byName[f.name] = f; });
    var total = files.reduce(function (n, f) { return n + f.size; }, 0);
    var report = function () {
      options.progress(files.reduce(function (n, f) { return n + (f.result ? f.size : f.bytes); }, 0), total);
    };

    // Emscripten asks for its files by their plain names
    Module.locateFile = function (name) { return byName[name] ? byName[name].url : name; };
    Module.getPreloadedPackage = function () {
      var data = byName['morvalon.data'].result;
      return data ? data.buffer : null;
    };
    var compiled = null;       // the wasm module, once here
    var instantiate = null;    // Emscripten's wait for it: [imports, receive]
    Module.instantiateWasm = function (imports, receive) {
      instantiate = [imports, receive];
      if (compiled) begin();
      return {};  // the exports come later, through receive
    };
    var begun = false;
    function begin() {
      if (begun || !compiled || !instantiate) return;
      begun = true;
      WebAssembly.instantiate(compiled, instantiate[0]).then(function (instance) {
        instantiate[1](instance, compiled);
      }, function (e) {
        byName['morvalon.wasm'].error = new Failure('damaged', String(e));
        fail();
      });
    }

    // --- the downloads ---------------------------------------------------------------------

    // Fetches f, counting its bytes into the bar; resolves with its bytes (a Uint8Array of
    // exactly its size), rejects with a Failure. `alongside(response)` may read the same answer
    // too (the wasm compiler).
    function download(f, alongside) {
      var controller = new AbortController();
      var stalled = false;
      var timer = 0;
      var watch = function () {
        clearTimeout(timer);
        timer = setTimeout(function () { stalled = true; controller.abort(); }, stallMs);
      };
      var lost = function (e) {
        clearTimeout(timer);
        if (e instanceof Failure) throw e;
        throw new Failure(stalled ? 'stalled' : 'network', String(e && e.message || e));
      };
      f.bytes = 0;
      f.attempts++;
      watch();
      return fetch(f.url, { signal: controller.signal, credentials: 'same-origin' }).then(function (response) {
        if (!response.ok) throw new Failure('status', response.status);
        watch();
        var also = alongside ? alongside(response.clone()) : null;
        var reader = response.body.getReader();
        var bytes = new Uint8Array(f.size);
        var at = 0;
        var pump = function () {
          return reader.read().then(function (r) {
            if (r.done) return;
            watch();
            if (at + r.value.length > f.size) {
              controller.abort();
              throw new Failure('size', at + r.value.length);
            }
            bytes.set(r.value, at);
            at += r.value.length;
            f.bytes = at;
            report();
            return pump();
          });
        };
        return pump().then(function () {
          clearTimeout(timer);
          if (at !== f.size) throw new Failure('size', at);
          return also ? also.then(function (v) { return [bytes, v]; }) : bytes;
        });
      }).catch(lost);
    }

    // The wasm is compiled from the same answer while it arrives (where the browser can).
    function compileAlongside(response) {
      if (!WebAssembly.compileStreaming) return Promise.resolve(null);
      // a wrong content type from a server makes the streaming compiler refuse: the bytes counted
      // are compiled instead, below
      return WebAssembly.compileStreaming(response).catch(function (e) { return e; });
    }

    function fetchFile(f) {
      f.error = null;
      var done = f.name === 'morvalon.wasm'
        ? download(f, compileAlongside).then(function (both) {
          var m = both[1];
          if (m instanceof WebAssembly.Module) return m;
          if (m instanceof WebAssembly.CompileError) throw new Failure('damaged', String(m));
          return WebAssembly.compile(both[0]).catch(function (e) { throw new Failure('damaged', String(e)); });
        })
        : download(f);
      done.then(function (result) {
        f.result = result;
        report();
        if (f.name === 'morvalon.wasm') {
          compiled = result;
          begin();
        } else {
          run();
        }
      }, function (e) {
        f.error = e instanceof Failure ? e : new Failure('network', String(e));
        f.bytes = 0;
        report();
        fail();
      });
    }

    // The program runs once morvalon.js and the data are here; the wasm may still be on its way
    // (Emscripten waits for it in instantiateWasm).
    var ran = false;
    function run() {
      var js = byName['morvalon.js'];
      if (ran || !js.result || !byName['morvalon.data'].result) return;
      ran = true;
      var blob = new Blob([js.result, '\n//# sourceURL=' + js.url + '\n'], { type: 'text/javascript' });
      var tag = document.createElement('script');
      tag.src = URL.createObjectURL(blob);
      var broken = function (e) {
        if (e.filename !== tag.src && !(e.filename && e.filename.indexOf(js.url) >= 0)) return;
        js.error = new Failure('damaged', e.message);
        fail();
      };
      window.addEventListener('error', broken);
      tag.onload = function () {
        window.removeEventListener('error', broken);
        URL.revokeObjectURL(tag.src);
      };
      document.body.appendChild(tag);
    }

    // --- what the player is told -----------------------------------------------------------

    var box = el('load-failed');
    function fail() {
      var failed = files.filter(function (f) { return f.error; });
      var text = describe(failed, stallMs);
      failed.forEach(function (f) {
        console.error('morvalon: ' + f.name + ' (' + f.url + '): ' + f.error.kind +
                      (f.error.detail !== undefined ? ' (' + f.error.detail + ')' : ''));
      });
      options.failed(text);
      if (options.quiet) return;
      el('loading').hidden = true;
      el('load-failed-text').textContent = text;
      box.hidden = false;
      el('load-retry').focus();
    }
    function retry() {
      var failed = files.filter(function (f) { return f.error; });
      if (failed.some(function (f) { return f.error.kind === 'damaged'; })) {
        window.location.reload();
        return;
      }
      box.hidden = true;
      el('loading').hidden = false;
      failed.forEach(fetchFile);
    }
    if (!options.quiet) el('load-retry').onclick = retry;

    state.started = true;
    files.forEach(fetchFile);
    return {
      files: files,
      retry: retry,
    };
  }

  var state = window.morvalonLoad = { start: start, started: false, describe: describe };
})();
