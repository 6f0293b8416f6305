// morvalon-page.js — the page around the game (morvalon.js + .wasm + .data, the Emscripten build).
//
//   index.html                     the game in the canvas
//   index.html?script=TEXT         a scenario script (URL-encoded) run headless on the simulated
//        [&save=NAME] [&seed=N]    clock; its output goes to the console and to
//                                  <pre id="runner-output">, and document.title becomes "done"
//                                  when it ends (window.morvalon.exitCode holds its status).
//                                  NAME is a save slot kept in the browser (letters, digits,
//                                  '-' and '_', up to 64), N a number.
//
// The home folder (/home/web_user) is the browser's IndexedDB through Emscripten's IDBFS: the
// save store, the reminders and the remembered mute switch live there as on the desktop. It is
// read before the program starts and written back (FS.syncfs) when the game asks (after a
// purchase or a reward at once, otherwise every few seconds), when the page is hidden or left,
// and when the game ends. See docs/reliability.md for what survives a closed tab.
(function () {
  'use strict';

  var HOME = '/home/web_user';
  var SLOTS = HOME + '/.local/share/morvalon/slots';
  var SCRIPT_FILE = '/tmp/scenario.txt';

  var params = new URLSearchParams(window.location.search);
  var script = params.get('script');
  var runner = script !== null;
  var el = function (id) { return document.getElementById(id); };

  // What the page's tests read (and a player's console can).
  var state = window.morvalon = {
    mode: runner ? 'runner' : 'game',
    bootMs: null,        // from the navigation's start to the first menu frame shown
    exitCode: null,      // the runner's exit status
    storage: 'pending',  // 'indexeddb', 'memory' (not kept) or 'pending'
    syncs: 0,            // syncs that reached the storage
    syncErrors: 0,
    notificationsAsked: 0,  // times the browser was asked for notifications (at most once ever)
    reminders: function () { return Object.keys(reminderTimers).length; },  // waiting in this tab
    notices: [],         // every message the page showed
    version: null,       // the site's (site.js): a new site is a new version
    probe: function (keys, labels) {
      return JSON.parse(Module.ccall('morvalon_page_probe', 'string', ['string', 'string'], [keys || '', labels || '']));
    }
  };

  // --- messages -------------------------------------------------------------------------------

  // A message the player must read: shown in the page and on the console's error stream. A
  // blocking one (the game cannot run) stands alone in the middle, without a close button.
  function notice(text, blocking) {
    state.notices.push(text);
    console.error('morvalon: ' + text);
    var box = el('notice');
    el('notice-text').textContent = text;
    box.classList.toggle('blocking', !!blocking);
    el('notice-close').hidden = !!blocking;
    box.hidden = false;
    if (blocking) el('loading').hidden = true;
  }
  el('notice-close').addEventListener('click', function () {
    el('notice').hidden = true;
    el('canvas').focus();
  });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    notice('Dieser Browser kann Morvalon nicht ausführen: ihm fehlt WebAssembly. ' +
           'Bitte öffne das Spiel in einem aktuellen Browser (Firefox, Chrome, Safari oder Edge).', true);
    return;
  }

  // --- the runner's arguments, checked before they reach the program ------------------------

  var args = [];
  if (runner) {
    var slot = params.get('save');
    var seed = params.get('seed');
    var bad = null;
    if (slot !== null && !/^[A-Za-z0-9_-]{1,64}$/.test(slot)) {
      bad = 'save=' + JSON.stringify(slot) + ' is no save slot name (letters, digits, - and _, up to 64)';
    } else if (seed !== null && !/^[0-9]{1,20}$/.test(seed)) {
      bad = 'seed=' + JSON.stringify(seed) + ' is not a number';
    }
    el('canvas').hidden = true;
    el('loading').hidden = true;
    var pre = el('runner-output');
    pre.hidden = false;
    var out = function (line) {
      console.log(line);
      pre.textContent += line + '\n';
    };
    if (bad) {
      out('ERROR: ' + bad);
      out('0 passed, 0 failed');
      state.exitCode = 2;
      document.title = 'done';
      return;
    }
    args = ['--headless', '--script', SCRIPT_FILE];
    if (slot !== null) args.push('--save', SLOTS + '/' + slot + '.db');
    if (seed !== null) args.push('--seed', seed);
  }

  // --- the browser's storage ----------------------------------------------------------------

  var syncing = false;
  var syncAgain = false;
  var syncWaiters = [];
  var saveProblemSaid = false;

  function mountStorage() {
    var FS = Module.FS;
    var idb = null;
    try { idb = window.indexedDB; } catch (e) { idb = null; }
    if (!idb) {
      storageMissing('this browser gives the page no IndexedDB');
      return;
    }
    FS.mount(Module.IDBFS, {}, HOME);
    Module.addRunDependency('morvalon-storage');
    FS.syncfs(true, function (err) {
      if (err) {
        // the folder stays a mounted one, but nothing reaches the storage from now on
        storageMissing(String(err && err.message || err));
      } else {
        state.storage = 'indexeddb';
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
      }
      try { FS.mkdirTree(SLOTS); } catch (e) { /* there already */ }
      Module.removeRunDependency('morvalon-storage');
    });
  }

  function storageMissing(why) {
    state.storage = 'memory';
    console.error('morvalon: no storage: ' + why);
    notice('Dein Browser erlaubt dieser Seite keinen dauerhaften Speicher (zum Beispiel im privaten Modus). ' +
           'Du kannst spielen, aber dein Fortschritt geht verloren, wenn du die Seite schließt.');
  }

  // Writes the home folder to IndexedDB; calls overlapping a running one make one more after it.
  function sync(why, done) {
    if (done) syncWaiters.push(done);
    if (state.storage !== 'indexeddb') {
      var waiting = syncWaiters.splice(0);
      waiting.forEach(function (f) { f(); });
      return;
    }
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    var waiters = syncWaiters.splice(0);
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        state.syncErrors++;
        console.error('morvalon: the save could not be written to the browser\'s storage (' + why + '): ' + err);
        if (!saveProblemSaid) {
          saveProblemSaid = true;
          notice('Dein Spielstand konnte nicht im Browser gespeichert werden (' + (err && err.message || err) + '). ' +
                 'Ist der Speicher voll? Dein Fortschritt seit dem letzten Speichern geht sonst beim Schließen verloren.');
        }
      } else {
        state.syncs++;
        if (saveProblemSaid) {
          saveProblemSaid = false;
          notice('Dein Spielstand wird wieder gespeichert.');
        }
      }
      waiters.forEach(function (f) { f(); });
      if (syncAgain) {
        syncAgain = false;
        sync('again');
      }
    });
  }

  // --- reminders through the browser's notifications ---------------------------------------

  var reminderTimers = {};
  var ASKED = 'morvalon.notifications.asked';
  function permitted() {
    return 'Notification' in window && Notification.permission === 'granted';
  }
  function showNotification(title, text) {
    try {
      new Notification(title, { body: text, lang: 'de', tag: 'morvalon-' + title });
      return 1;
    } catch (e) {
      return -1;  // phones show notifications only through a service worker
    }
  }
  var notifications = {
    show: function (id, title, text) {
      if (reminderTimers[id]) {
        clearTimeout(reminderTimers[id]);
        delete reminderTimers[id];
      }
      if (!('Notification' in window)) return -1;
      if (!permitted()) return 0;
      return showNotification(title, text);
    },
    later: function (id, title, text, ms) {
      // kept while the tab stays open, after the game ended too; the game's own delivery
      // (show) cancels it
      reminderTimers[id] = setTimeout(function () {
        delete reminderTimers[id];
        if (permitted()) showNotification(title, text);
      }, Math.min(ms, 2147483647));
    }
  };
  function askNotifications() {
    if (!('Notification' in window) || Notification.permission !== 'default') return;
    try {
      if (window.localStorage.getItem(ASKED)) return;
      window.localStorage.setItem(ASKED, '1');
    } catch (e) {
      return;  // no storage to remember the answer in: never asked rather than asked again
    }
    state.notificationsAsked++;
    try {
      var asked = Notification.requestPermission();
      if (asked && asked.catch) asked.catch(function () {});
    } catch (e) { /* an old browser's callback form: nothing to wait for */ }
  }

  // --- the program --------------------------------------------------------------------------

  // The bar counts the bytes of all three of the program's files (morvalon-load.js); once they
  // are all here, the program starts.
  function setLoading(done, total) {
    var share = total > 0 ? Math.max(0, Math.min(1, done / total)) : 1;
    el('loading-fill').style.width = (share * 100).toFixed(1) + '%';
    el('loading-text').textContent = share < 1
      ? 'Wird geladen … ' + Math.floor(share * 100) + ' %'
      : 'Wird gestartet …';
  }

  var Module = window.Module = {
    arguments: args,
    canvas: el('canvas'),
    notifications: notifications,
    print: runner ? out : function (line) { console.log(line); },
    printErr: function (line) {
      console.error(line);
      // what the game must tell the player it says on its screen too; a save problem while
      // it starts is said here as well, in case the game never shows a frame
      if (!runner && /^morvalon: (cannot start|the page cannot)/.test(line)) notice('Morvalon kann nicht starten: ' + line.replace(/^morvalon: /, ''), true);
    },
    preRun: [function () {
      if (runner) Module.FS.writeFile(SCRIPT_FILE, script);
      if (!runner || params.get('save') !== null) mountStorage();
    }],
    onRuntimeInitialized: function () {
      setLoading(1, 1);
    },
    onExit: function (code) {
      state.exitCode = code;
      if (!runner) return;
      sync('the end of the script', function () { document.title = 'done'; });
    },
    onAbort: function (what) {
      if (runner) {
        out('ERROR: the program stopped: ' + what);
        state.exitCode = 3;
        document.title = 'done';
      } else {
        notice('Morvalon ist abgestürzt (' + what + '). Lade die Seite neu, um weiterzuspielen; ' +
               'dein Fortschritt bis zum letzten Speichern ist erhalten.', true);
      }
    },
    // the game's calls into the page (WebPlay.cpp)
    page: {
      sync: function (why) { sync(why); },
      firstFrame: function () {
        state.bootMs = performance.now();
        el('loading').hidden = true;
        el('canvas').focus();
        if (window.morvalonApp) window.morvalonApp.firstFrame(Module);
      },
      ended: function () {
        el('ended').hidden = false;
        el('ended-again').focus();
      },
      askNotifications: askNotifications
    }
  };

  if (!runner) {
    // The browser's back (a phone's back gesture): the game's own way back while there is one;
    // on the main panel the browser's back is the browser's.
    window.history.pushState({ morvalon: true }, '');
    window.addEventListener('popstate', function () {
      if (!Module._morvalon_page_back) return;
      if (Module._morvalon_page_back()) window.history.pushState({ morvalon: true }, '');
      else window.history.back();
    });
    // Hidden (another tab, the home screen, closing): the run pauses and the save is written.
    var hidden = function (yes) {
      if (Module._morvalon_page_hidden) Module._morvalon_page_hidden(yes ? 1 : 0);
    };
    document.addEventListener('visibilitychange', function () { hidden(document.hidden); });
    window.addEventListener('pagehide', function () { hidden(true); });
    // Sound starts with the first press or key: browsers keep audio silent until then.
    var unlock = function () {
      var sdl = Module.SDL2;
      var ctx = sdl && sdl.audioContext;
      if (ctx && ctx.state === 'suspended') ctx.resume();
      if (ctx && ctx.state !== 'suspended') {
        ['pointerdown', 'touchend', 'keydown'].forEach(function (t) { window.removeEventListener(t, unlock, true); });
      }
    };
    ['pointerdown', 'touchend', 'keydown'].forEach(function (t) { window.addEventListener(t, unlock, true); });
    el('ended-again').addEventListener('click', function () { window.location.reload(); });
    typingWithAPhonesKeyboard();
    el('canvas').addEventListener('contextmenu', function (e) { e.preventDefault(); });
  }

  // A phone has no keys: a finger on the game's text entry (the reward code) opens the phone's
  // keyboard on a hidden field, within that same touch (browsers open it only then), and
  // whatever the field holds is the entry's text. While the field has the keys, the game's own
  // key handling does not see them (this listener is the window's first), so nothing is typed
  // twice; Enter closes the keyboard, Escape goes back as it always does.
  function typingWithAPhonesKeyboard() {
    var field = el('typing');
    var typing = function () { return document.activeElement === field; };
    el('canvas').addEventListener('touchend', function (e) {
      if (!Module._morvalon_page_entry_at) return;
      var t = e.changedTouches[0];
      var box = el('canvas').getBoundingClientRect();
      var at = JSON.parse(Module.ccall('morvalon_page_entry_at', 'string', ['number', 'number'],
                                       [t.clientX - box.left, t.clientY - box.top]));
      if (at.entry) {
        field.value = at.text;
        field.focus({ preventScroll: true });
      } else if (typing()) {
        field.blur();
      }
    });
    field.addEventListener('input', function () {
      Module.ccall('morvalon_page_entry_text', null, ['string'], [field.value]);
    });
    ['keydown', 'keypress', 'keyup'].forEach(function (type) {
      window.addEventListener(type, function (e) {
        if (!typing()) return;
        e.stopImmediatePropagation();
        if (type !== 'keydown') return;
        if (e.key === 'Enter' || e.key === 'Tab') {
          e.preventDefault();
          field.blur();
        } else if (e.key === 'Escape') {
          e.preventDefault();
          field.blur();
          if (Module._morvalon_page_back) Module._morvalon_page_back();
        }
      }, true);
    });
  }

  // The program's files, with their hashed names and sizes (index.html, written by site.js).
  var site = null;
  try {
    site = JSON.parse(el('morvalon-files').textContent);
  } catch (e) { site = null; }
  if (!site || !site.files || !window.morvalonLoad) {
    // without the loader, the page's own guard (index.html) has said so already
    if (window.morvalonLoad) {
      notice('Morvalon kann nicht starten: dieser Seite fehlt das Verzeichnis ihrer Dateien ' +
             '(sie wurde nicht mit scripts/web.sh gebaut).', true);
    }
    if (runner) {
      out('ERROR: the page names no program files');
      out('0 passed, 0 failed');
      state.exitCode = 3;
      document.title = 'done';
    }
    return;
  }
  state.version = site.version;
  window.morvalonLoad.start({
    files: site.files,
    module: Module,
    quiet: runner,
    progress: setLoading,
    failed: function (text) {
      state.notices.push(text);
      if (runner && state.exitCode === null) {
        out('ERROR: ' + text);
        out('0 passed, 0 failed');
        state.exitCode = 3;
        document.title = 'done';
      }
    },
  });
})();
