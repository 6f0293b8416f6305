// morvalon-page.js — the page around the game (morvalon.js + .wasm + .data, the Emscripten build).
//
//   index.html                     the game in the canvas
//   index.html?script=TEXT         a scenario script (URL-encoded) run headless on the simulated
//        [&save=NAME] [&seed=N]    clock; its output goes to the console and to
//                                  <pre id="runner-output">, and document.title becomes "done"
//                                  when it ends (window.morvalon.exitCode holds its status).
//                                  NAME is a save slot kept in the browser (letters, digits,
//                                  '-' and '_', up to 64), N a number. A script runs on storage
//                                  of its own (/runner, its own IndexedDB database), never on
//                                  the player's, and its pictures go to /shots only.
//
// The home folder (/home/web_user) is the browser's IndexedDB through Emscripten's IDBFS: the
// save store, the reminders and the remembered mute switch live there as on the desktop. One
// tab of a browser profile plays at a time (morvalon-save.js); it reads the folder before the
// program starts and writes it back (morvalon-save.js's writer) when the game asks — in the
// frame of a purchase, a reward, a selection, a press, a game over, otherwise every second —,
// when the page is hidden or left, and when the game ends. See docs/reliability.md for what
// survives a closed tab.
(function () {
  'use strict';

  var HOME = '/home/web_user';
  var RUNNER_HOME = '/runner';   // the runner's own storage: its IndexedDB database has this name
  var SLOTS = RUNNER_HOME + '/slots';
  var SHOTS = '/shots';          // the only folder a script's pictures are written to
  var SCRIPT_FILE = '/tmp/scenario.txt';
  var Save = window.MorvalonSave;

  var params = new URLSearchParams(window.location.search);
  var script = params.get('script');
  var runner = script !== null;
  var el = function (id) { return document.getElementById(id); };

  // What the page's tests read (and a player's console can).
  var state = window.morvalon = {
    mode: runner ? 'runner' : 'game',
    tab: Math.random().toString(36).slice(2) + '-' + Date.now().toString(36),  // this tab's name
    bootMs: null,        // from the navigation's start to the first menu frame shown
    exitCode: null,      // the runner's exit status
    storage: 'pending',  // 'indexeddb', 'memory' (not kept) or 'pending'
    plays: 'pending',    // 'here', 'elsewhere' (another tab has the game), 'asking', 'lost' or 'pending'
    syncs: 0,            // syncs that reached the storage
    syncErrors: 0,
    syncLog: function () { return writer ? writer.log_.slice() : []; },  // the last syncs: why, when, how much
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
  // blocking one (the game cannot run) stands alone in the middle, without a close button; the
  // others are a slim bar along the top edge, over the wallet's strip where no button lies, and
  // go after a while (or with their button).
  var noticeTimer = null;
  function notice(text, blocking) {
    state.notices.push(text);
    console.error('morvalon: ' + text);
    var box = el('notice');
    el('notice-text').textContent = text;
    box.classList.toggle('blocking', !!blocking);
    el('notice-close').hidden = !!blocking;
    box.hidden = false;
    clearTimeout(noticeTimer);
    if (blocking) el('loading').hidden = true;
    else noticeTimer = setTimeout(function () { box.hidden = true; }, 12000);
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
    args = ['--headless', '--script', SCRIPT_FILE, '--shots', SHOTS];
    if (slot !== null) args.push('--save', SLOTS + '/' + slot + '.db');
    if (seed !== null) args.push('--seed', seed);
  }

  // --- the browser's storage ----------------------------------------------------------------

  var writer = null;

  function indexedDBOrNull() {
    try { return window.indexedDB || null; } catch (e) { return null; }
  }

  // The player's save: this tab's name goes in as its owner, the files are read in (IDBFS), and
  // from then on the writer keeps them; done() when the program may start.
  function mountHome(done) {
    var FS = Module.FS;
    if (!indexedDBOrNull()) {
      storageMissing('this browser gives the page no IndexedDB');
      done();
      return;
    }
    writer = new Save.Writer({
      FS: FS, home: HOME, me: state.tab,
      log: function (line) { console.warn('morvalon: ' + line); },
      say: function (kind, detail) {
        if (kind === 'failed') {
          state.syncErrors++;
          if (state.storage === 'indexeddb') {
            console.error('morvalon: the save could not be written to the browser\'s storage: ' + detail);
            notice('Dein Spielstand kann gerade nicht im Browser gespeichert werden.');
          }
        } else if (kind === 'back') {
          notice('Speicher geleert – dein Spielstand ist wieder gesichert.');
        } else if (kind === 'working') {
          notice('Dein Spielstand wird wieder gespeichert.');
        }
      },
      lost: function () { lostTheGame(); }
    });
    writer.prepare(function () {
      FS.mount(Module.IDBFS, {}, HOME);
      FS.syncfs(true, function (err) {
        if (err) {
          // the folder stays a mounted one, but nothing reaches the storage from now on
          storageMissing(String(err && err.message || err));
          writer.stop();
        } else {
          state.storage = 'indexeddb';
          writer.begin(Module.IDBFS);
          if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
        }
        done();
      });
    });
  }

  // A script's slot: its own folder and database, read before the script and written at its end.
  function mountRunnerSlots(done) {
    var FS = Module.FS;
    if (!indexedDBOrNull()) {
      storageMissing('this browser gives the page no IndexedDB');
      done();
      return;
    }
    FS.mkdirTree(RUNNER_HOME);
    FS.mount(Module.IDBFS, {}, RUNNER_HOME);
    FS.syncfs(true, function (err) {
      if (err) storageMissing(String(err && err.message || err));
      else state.storage = 'indexeddb';
      try { FS.mkdirTree(SLOTS); } catch (e) { /* there already */ }
      done();
    });
  }

  function storageMissing(why) {
    state.storage = 'memory';
    console.error('morvalon: no storage: ' + why);
    notice('Dieser Browser gibt keinen dauerhaften Speicher (privater Modus?): dein Fortschritt geht beim Schließen verloren.');
  }

  // Writes what changed in the home folder to IndexedDB, the transaction opened before this
  // returns. Hiding and leaving the page commit it at once; a second or more of counts is asked
  // to be quick, everything else to be durable. done() once it is there (or failed).
  function sync(why, done, commits) {
    if (state.storage !== 'indexeddb' || !writer) {
      if (done) done();
      return;
    }
    var closing = why === 'hidden' || why === 'left';
    writer.sync(why, function () {
      state.syncs = writer.log_.filter(function (e) { return e.ok; }).length;
      if (done) done();
    }, { closing: closing, urgent: why !== 'every second', commits: commits });
  }

  // --- one game per browser profile -----------------------------------------------------------

  // The panel of a tab that does not play: another one has the game, or took it from this one.
  var tabsPanel = null;
  function showTabsPanel(title, text, button, press) {
    if (!tabsPanel) {
      tabsPanel = document.createElement('div');
      tabsPanel.id = 'elsewhere';
      tabsPanel.className = 'panel';
      tabsPanel.setAttribute('role', 'alertdialog');
      tabsPanel.innerHTML = '<p class="big"></p><p class="text"></p><button type="button"></button>';
      document.body.appendChild(tabsPanel);
    }
    tabsPanel.querySelector('.big').textContent = title;
    tabsPanel.querySelector('.text').textContent = text;
    var b = tabsPanel.querySelector('button');
    b.hidden = !button;
    b.textContent = button || '';
    b.onclick = press || null;
    tabsPanel.hidden = false;
    if (button) b.focus();
  }

  var stopped = false;  // another tab plays: nothing from here reaches the game or the storage
  function stopTheGame() {
    if (stopped) return;
    stopped = true;
    if (Module._morvalon_page_stop) Module._morvalon_page_stop();
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.suspend) ctx.suspend().catch(function () {});
  }

  function lostTheGame() {
    stopTheGame();
    if (writer) writer.stop();
    state.plays = 'lost';
    console.error('morvalon: the game is played in another tab now; this one saves nothing any more');
    showTabsPanel('Morvalon läuft jetzt woanders',
                  'Das Spiel wird jetzt in einem anderen Tab oder Fenster gespielt und dort gespeichert. ' +
                  'Hier wird nichts mehr gespeichert.',
                  'Hier weiterspielen', function () { Save.Claim.takeBackAfterReload(); });
  }

  var claim = null;
  var claimed = false;
  var whenClaimed = [];
  if (!runner) {
    claim = new Save.Claim({
      me: state.tab,
      log: function (line) { console.warn('morvalon: ' + line); },
      ui: {
        elsewhere: function (play) {
          state.plays = 'elsewhere';
          console.error('morvalon: the game is open in another tab of this browser');
          showTabsPanel('Morvalon läuft schon',
                        'Das Spiel ist schon in einem anderen Tab oder Fenster offen. Gespielt wird immer ' +
                        'nur an einer Stelle, damit kein Fortschritt verloren geht.',
                        'Hier spielen', play);
        },
        waiting: function () {
          state.plays = 'asking';
          showTabsPanel('Einen Moment …', 'Der andere Tab speichert und gibt das Spiel ab.', null, null);
        },
        granted: function () {
          state.plays = 'here';
          if (tabsPanel) tabsPanel.hidden = true;
        },
        lost: lostTheGame
      },
      // another tab asks for the game: this one stops, writes everything, then lets go
      handOver: function (done) {
        stopTheGame();
        if (!writer || state.storage !== 'indexeddb') return done();
        writer.sync('handed over', function () {
          writer.stop();
          done();
        }, { urgent: true });
      }
    });
    claim.start(function () {
      claimed = true;
      whenClaimed.splice(0).forEach(function (f) { f(); });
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
      var FS = Module.FS;
      Module.addRunDependency('morvalon-storage');
      var ready = function () { Module.removeRunDependency('morvalon-storage'); };
      if (runner) {
        FS.writeFile(SCRIPT_FILE, script);
        FS.mkdirTree(SHOTS);
        if (params.get('save') !== null) mountRunnerSlots(ready);
        else ready();
        return;
      }
      // the player's save is read only once this tab has the game
      var go = function () { mountHome(ready); };
      if (claimed) go();
      else whenClaimed.push(go);
    }],
    onRuntimeInitialized: function () {
      setLoading(1, 1);
    },
    onExit: function (code) {
      state.exitCode = code;
      if (!runner) return;
      if (state.storage !== 'indexeddb') {
        document.title = 'done';
        return;
      }
      Module.FS.syncfs(false, function (err) {
        if (err) out('ERROR: the save slot could not be kept: ' + (err && err.message || err));
        document.title = 'done';
      });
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
      sync: function (why, commits) { sync(why, null, commits); },
      firstFrame: function () {
        state.bootMs = performance.now();
        el('loading').hidden = true;
        el('canvas').focus();
        if (window.morvalonApp) window.morvalonApp.firstFrame(Module);
      },
      ended: function () {
        el('ended').hidden = false;
        el('ended-again').focus();
        // the game has quit and its last write was asked for: once it is there, this tab writes
        // no more and another one may play ("Weiterspielen" reloads and asks for the game again)
        sync('the game ended', function () {
          if (writer) writer.stop();
          if (claim) claim.letGo();
        });
      },
      askNotifications: askNotifications
    }
  };

  if (!runner) {
    // The browser's back (a phone's back gesture): the game's own way back while there is one;
    // on the main panel the browser's back is the browser's.
    // Only on the main panel, where the game has no way back, does the browser's back leave
    // the page (and where the game does not play here: loading, another tab has it).
    window.history.pushState({ morvalon: true }, '');
    window.addEventListener('popstate', function () {
      if (!Module._morvalon_page_back) return;
      if (!stopped && Module._morvalon_page_back()) window.history.pushState({ morvalon: true }, '');
      else window.history.back();
    });
    // Hidden (another tab, the home screen, closing): the run pauses and the save is written,
    // its IndexedDB transaction under way before the handler returns.
    var hidden = function (yes, why) {
      if (stopped || !Module._morvalon_page_hidden) return;
      Module._morvalon_page_hidden(yes ? 1 : 0);
      if (yes) sync(why);  // what the game's own call left out (it writes only what changed)
    };
    document.addEventListener('visibilitychange', function () { hidden(document.hidden, 'hidden'); });
    window.addEventListener('pagehide', function () { hidden(true, 'left'); });
    // Sound starts with the first press or key: browsers keep audio silent until then.
    var unlock = function () {
      if (stopped) return;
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
  // whatever the field holds is the entry's text, letters as typed (codes are case-sensitive:
  // the field neither capitalises nor corrects). While the field has the keys, the game's own
  // key handling does not see them (this listener is the window's first), so nothing is typed
  // twice; Enter does what Enter does in the entry on the desktop (the entry's own button, the
  // code's "Einlösen") and closes the keyboard, Escape goes back as it always does.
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
        if (e.key === 'Enter') {
          e.preventDefault();
          Module.ccall('morvalon_page_entry_text', null, ['string'], [field.value]);  // all of it, first
          Module.ccall('morvalon_page_entry_submit', null, [], []);
          field.blur();
        } else if (e.key === 'Tab') {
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
