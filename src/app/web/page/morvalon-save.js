// morvalon-save.js — the player's save in the browser: one game per browser profile at a time,
// and the home folder written to IndexedDB in the very call that asks for it.
//
// One game at a time: a tab holds the Web Lock "morvalon-game" for as long as its game lives.
// A second tab of the game (or window) finds it held, says so and offers "Hier spielen"; taking
// over asks the first tab (BroadcastChannel "morvalon-game") to save and let go, and only when it
// does not answer in time (a frozen or a dying tab) is the lock stolen. The second tab reads the
// storage only once it holds the lock, so it starts from what the first one last wrote; the first
// stops writing and says so, with a way to take the game back. A tab that is only reloading or
// closing lets go within moments: then the next one starts without a word.
//
// The writes: Emscripten's IDBFS reads the home folder in (FS.syncfs(true)), but its writing
// (FS.syncfs(false)) first reads every key back from IndexedDB and only then opens its
// transaction — too late for a tab being closed. This writer knows what IndexedDB holds (what it
// read and what it wrote since), so a sync takes the files that changed since, opens one
// IndexedDB transaction and puts them, all before it returns: the copy is the files of that
// moment, and it is under way before the page can go. Records are IDBFS's own (key: the full
// path; {timestamp, mode, contents}), in IDBFS's database, so the next start reads them as ever.
// A record of this writer's own, without a timestamp (so IDBFS's index never lists it), names the
// tab that owns the save: a tab that lost the save while it was frozen finds another tab's name
// there, drops its write and stops.
//
// Storage that goes (the player clears the site's data, another page deletes the database) takes
// the connection with it; the writer opens a new one, writes the whole home folder again and the
// page says so in one line.
(function () {
  'use strict';

  var LOCK = 'morvalon-game';
  var STORE = 'FILE_DATA';   // IDBFS's object store
  var VERSION = 21;          // IDBFS's database version (IDBFS.DB_VERSION in Emscripten 3.1.6)
  var OWNER = 'morvalon:owner';
  var STEAL_AFTER_MS = 3000; // a tab asked to let go that has not in this time is frozen or gone
  var SILENT_WAIT_MS = 700;  // a reloading or closing tab lets go within this

  // --- one game per profile ---------------------------------------------------------------

  // new Claim({ui, handOver, me, log}).start(granted): granted() once this tab holds the game.
  // ui.elsewhere(play) shows that another tab plays (play(): the player chose "Hier spielen");
  // ui.waiting() while that tab is asked; ui.granted() when the lock came; ui.lost() when another
  // tab took the game from this one. handOver(done) is called when another tab asks for the
  // game: stop, write everything, then done(). me names this tab, log(line) is the console's.
  function Claim(options) {
    this.ui = options.ui;
    this.handOver = options.handOver;
    this.me = options.me;
    this.holding = false;
    this.release = null;
    this.channel = null;
    this.log = options.log;
  }

  Claim.prototype.start = function (granted) {
    var self = this;
    if (!navigator.locks || typeof BroadcastChannel !== 'function') {
      // no way to see other tabs: this one plays, as before there were locks
      self.log('no Web Locks or BroadcastChannel in this browser: another tab of the game may write over this one');
      granted();
      return;
    }
    self.channel = new BroadcastChannel(LOCK);
    self.channel.onmessage = function (e) { self.heard(e.data || {}); };
    var takeBack = false;
    try {
      takeBack = window.sessionStorage.getItem(LOCK + '.take') === '1';
      window.sessionStorage.removeItem(LOCK + '.take');
    } catch (e) { /* no session storage: ask as usual */ }

    var got = function () {
      if (self.holding) return;
      self.holding = true;
      clearTimeout(self.silence);
      clearTimeout(self.stealing);
      self.ui.granted();
      granted();
    };
    var hold = function (lock) {
      if (!lock) return 'busy';
      got();
      return new Promise(function (resolve) { self.release = resolve; });
    };
    var whenTaken = function (e) {
      // stolen (AbortError) while this tab held it: another tab plays now
      if (self.holding && !self.released) {
        self.holding = false;
        self.log('the game was taken by another tab (' + (e && e.name || e) + ')');
        self.ui.lost();
      }
    };
    navigator.locks.request(LOCK, { ifAvailable: true }, hold).then(function (result) {
      if (result !== 'busy') return;
      // Held: a tab that is only reloading or closing lets go in a moment; one that plays does
      // not, and the player is asked (at once when they asked to take the game back).
      self.queue = new AbortController();
      navigator.locks.request(LOCK, { signal: self.queue.signal }, hold).catch(function (e) {
        if (e && e.name === 'AbortError' && !self.holding) return;  // given up for a steal
        whenTaken(e);
      });
      var ask = function () { self.ask(hold, whenTaken); };
      if (takeBack) ask();
      else self.silence = setTimeout(function () { if (!self.holding) self.ui.elsewhere(ask); }, SILENT_WAIT_MS);
    }, whenTaken);
  };

  // Asks the tab that plays to save and let go; after STEAL_AFTER_MS without the lock, steals it.
  Claim.prototype.ask = function (hold, whenTaken) {
    var self = this;
    if (self.holding) return;
    self.ui.waiting();
    self.channel.postMessage({ type: 'let-go', from: self.me });
    clearTimeout(self.stealing);
    self.stealing = setTimeout(function () {
      if (self.holding) return;
      self.log('the tab that played did not let go in ' + STEAL_AFTER_MS + ' ms: taking the game from it');
      if (self.queue) self.queue.abort();
      navigator.locks.request(LOCK, { steal: true }, hold).catch(whenTaken);
    }, STEAL_AFTER_MS);
  };

  Claim.prototype.heard = function (m) {
    var self = this;
    if (m.type !== 'let-go' || !self.holding || m.from === self.me) return;
    self.log('another tab asks for the game: saving, then letting go');
    self.handOver(function () {
      self.letGo();
      self.ui.lost();
    });
  };

  // Lets go of the game (handed over, or the game ended): another tab may take it at once.
  Claim.prototype.letGo = function () {
    if (!this.holding) return;
    this.holding = false;
    this.released = true;
    if (this.release) this.release();
  };

  // Asks to take the game back after a reload (the tab that lost it offers it).
  Claim.takeBackAfterReload = function () {
    try { window.sessionStorage.setItem(LOCK + '.take', '1'); } catch (e) { /* asked again instead */ }
    window.location.reload();
  };

  // --- the writer ----------------------------------------------------------------------------

  // options: FS, home (the mount point, also the database's name), me (this tab's name),
  // say(kind, detail) for what the player must know ('back': the storage came back, 'failed': a
  // write failed, 'working': writes work again), lost() when another tab owns the save,
  // log(line).
  function Writer(options) {
    this.FS = options.FS;
    this.home = options.home;
    this.me = options.me;
    this.say = options.say;
    this.lost = options.lost;
    this.log = options.log;
    this.db = null;
    this.opening = false;
    this.known = {};         // path -> {ts, size, dir, fresh}: what IndexedDB holds as far as known
    this.rewrite = false;    // the next write clears the database and writes everything
    this.stopped = false;    // handed over or lost: never writes again
    this.failing = false;    // the last write failed (said once)
    this.cameBack = false;   // the storage went and a rewrite is under way
    this.inFlight = 0;
    this.waiting = [];       // done() callbacks until nothing is in flight
    this.pending = null;     // a sync asked for while no connection was open
    this.log_ = [];          // the last writes, for the page's tests: {why, at, done, commits, files, bytes, cost, ok}
  }

  // Before the files are read: this tab's name goes into the database as the save's owner, so a
  // tab that had it and was frozen meanwhile can no longer write there. done() in any case.
  Writer.prototype.prepare = function (done) {
    var self = this;
    self.open(function () { self.claimOwnership(done); }, done);
  };

  // The files IDBFS read in are what IndexedDB holds; from now on this writer alone writes there.
  Writer.prototype.begin = function (idbfs) {
    var self = this;
    var cached = idbfs && idbfs.dbs && idbfs.dbs[self.home];
    if (cached) {
      cached.close();  // IDBFS's own connection: it would hold up a deletion and never reopen
      delete idbfs.dbs[self.home];
    }
    var now = self.snapshot();
    Object.keys(now).forEach(function (p) {
      var f = now[p];
      self.known[p] = { ts: f.ts, size: f.size, dir: f.dir };
    });
  };

  Writer.prototype.open = function (then, orElse) {
    var self = this;
    if (self.opening) return;
    self.opening = true;
    var req;
    try {
      req = window.indexedDB.open(self.home, VERSION);
    } catch (e) {
      self.opening = false;
      self.failed('open', e);
      if (orElse) orElse();
      return;
    }
    req.onupgradeneeded = function () {
      // a fresh database (the old one was deleted): made as IDBFS makes it
      var db = req.result;
      var files = db.objectStoreNames.contains(STORE) ? req.transaction.objectStore(STORE) : db.createObjectStore(STORE);
      if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onsuccess = function () {
      self.opening = false;
      self.tries = 0;
      var db = self.db = req.result;
      db.onclose = function () {
        // forced: the site's data was cleared, or the browser shut the storage
        if (self.db === db) self.gone('the browser closed the connection to IndexedDB');
      };
      db.onversionchange = function () {
        // a deletion (or an upgrade) waits for this connection: it goes, a new one follows
        db.close();
        if (self.db === db) self.gone('the database is being deleted or changed');
      };
      if (then) then();
      if (self.pending) {
        var p = self.pending;
        self.pending = null;
        self.sync(p.why, null, p.options);
      }
    };
    req.onerror = function (e) {
      self.opening = false;
      e.preventDefault();
      if (orElse) {
        self.failed('open', req.error);
        orElse();
        return;
      }
      // the storage is still being cleared: tried again soon, then less often; said only when it
      // does not come back within a second or two
      var tries = self.tries = (self.tries || 0) + 1;
      if (tries > 4) self.failed('open', req.error);
      else self.log('IndexedDB cannot be opened yet (' + (req.error && req.error.message) + '): trying again');
      setTimeout(function () { if (!self.db && !self.stopped) self.open(); }, Math.min(2000, 100 * Math.pow(2, tries)));
    };
    req.onblocked = function () {
      self.log('opening IndexedDB waits for another connection to close');
    };
  };

  // The connection went with the storage: open a new one and write everything again there.
  Writer.prototype.gone = function (why) {
    if (this.stopped) return;
    this.log('the save\'s storage went (' + why + '); writing the whole save again');
    this.db = null;
    this.rewrite = true;
    this.cameBack = true;
    this.pending = this.pending || { why: 'the storage came back', options: { urgent: true } };
    var self = this;
    // a storage that goes again right after it came back is not opened in a tight loop
    var wait = this.lastGone && Date.now() - this.lastGone < 2000 ? 2000 : 0;
    this.lastGone = Date.now();
    setTimeout(function () { if (!self.db && !self.stopped) self.open(); }, wait);
  };

  Writer.prototype.claimOwnership = function (done) {
    var self = this;
    try {
      var tx = self.db.transaction(STORE, 'readwrite', { durability: 'strict' });
      tx.objectStore(STORE).put({ tab: self.me, since: Date.now() }, OWNER);
      tx.oncomplete = tx.onabort = function () {
        if (tx.error) self.failed('claiming the save', tx.error);
        done();
      };
      if (tx.commit) tx.commit();
    } catch (e) {
      self.failed('claiming the save', e);
      done();
    }
  };

  // Every file and folder below the home folder: path -> {ts, size, dir, mode, node}.
  Writer.prototype.snapshot = function () {
    var FS = this.FS, out = {};
    var walk = function (dir) {
      var names;
      try { names = FS.readdir(dir); } catch (e) { return; }
      for (var i = 0; i < names.length; i++) {
        if (names[i] === '.' || names[i] === '..') continue;
        var p = dir + '/' + names[i];
        var node;
        try { node = FS.lookupPath(p, { follow: false }).node; } catch (e) { continue; }
        if (FS.isDir(node.mode)) {
          out[p] = { ts: node.timestamp, size: 0, dir: true, mode: node.mode };
          walk(p);
        } else if (FS.isFile(node.mode)) {
          out[p] = { ts: node.timestamp, size: node.usedBytes || 0, dir: false, mode: node.mode, node: node };
        }
      }
    };
    walk(this.home);
    return out;
  };

  function contentsOf(node) {
    var c = node.contents;
    if (!c) return new Uint8Array(0);
    if (c.subarray) return c.slice(0, node.usedBytes);  // a copy of the used part only
    return new Uint8Array(c);
  }

  // Writes what changed since the last write, in one IndexedDB transaction opened before this
  // returns. options.urgent: IndexedDB is asked to make it durable before it says done;
  // options.closing: the page is going, so the transaction is committed at once (nothing is
  // waited for; the check of who owns the save is left out). done() once it is in IndexedDB (or
  // failed, or there was nothing to write).
  Writer.prototype.sync = function (why, done, options) {
    var self = this;
    options = options || {};
    if (done) self.waiting.push(done);
    if (self.stopped) return self.settle();
    if (!self.db) {
      // one write follows once a connection is open: durable if any of those asked for was
      if (self.pending && self.pending.options.urgent) options.urgent = true;
      self.pending = { why: why, options: options };
      if (!self.opening) self.open();
      return;
    }
    var at = performance.now();
    var now = self.snapshot();
    var stamp = Date.now();
    var puts = [], dels = [];
    Object.keys(now).forEach(function (p) {
      var f = now[p], k = self.known[p];
      if (self.rewrite || !k || k.fresh || k.ts !== f.ts || k.size !== f.size || k.dir !== f.dir) puts.push(p);
    });
    if (!self.rewrite) Object.keys(self.known).forEach(function (p) { if (!now[p]) dels.push(p); });
    if (!puts.length && !dels.length && !self.rewrite) return self.settle();

    var tx, files, bytes = 0;
    try {
      tx = self.db.transaction(STORE, 'readwrite', { durability: options.urgent ? 'strict' : 'default' });
      files = tx.objectStore(STORE);
    } catch (e) {
      // "The database connection is closing": the storage went and its close event is still to come
      self.gone(String(e && e.message || e));
      return;
    }
    var entry = { why: why, at: at, done: null, commits: options.commits, files: puts.length + dels.length, bytes: 0, cost: 0, ok: null };
    self.log_.push(entry);
    if (self.log_.length > 200) self.log_.shift();
    var check = !options.closing && !self.rewrite;
    if (check) {
      var owner = files.get(OWNER);
      owner.onsuccess = function () {
        var o = owner.result;
        if (o && o.tab !== self.me) {
          self.log('another tab owns the save now (' + o.tab + '): this tab\'s write is dropped');
          tx.abort();
          self.stop();
          self.lost();
        } else if (tx.commit) {
          tx.commit();
        }
      };
    }
    if (self.rewrite) {
      files.clear();
      files.put({ tab: self.me, since: Date.now() }, OWNER);
    }
    puts.sort();
    puts.forEach(function (p) {
      var f = now[p];
      var record = f.dir ? { timestamp: new Date(f.ts), mode: f.mode }
                         : { timestamp: new Date(f.ts), mode: f.mode, contents: contentsOf(f.node) };
      if (!f.dir) bytes += record.contents.length;
      files.put(record, p);
      // a file changed in this very millisecond may change again with the same time: sent again
      self.known[p] = { ts: f.ts, size: f.size, dir: f.dir, fresh: f.ts >= stamp };
    });
    dels.sort().reverse().forEach(function (p) {
      files.delete(p);
      delete self.known[p];
    });
    if (self.rewrite) {
      Object.keys(self.known).forEach(function (p) { if (!now[p]) delete self.known[p]; });
      self.rewrite = false;
    }
    entry.bytes = bytes;
    entry.cost = performance.now() - entry.at;  // the page's own time: the copies and the requests
    if (!check && tx.commit) tx.commit();
    self.inFlight++;
    var cameBack = self.cameBack;
    self.cameBack = false;
    tx.oncomplete = function () {
      entry.done = performance.now();
      entry.ok = true;
      self.inFlight--;
      if (cameBack) self.say('back');
      else if (self.failing) self.say('working');
      self.failing = false;
      self.settle();
    };
    tx.onabort = function () {
      entry.done = performance.now();
      entry.ok = false;
      self.inFlight--;
      if (!self.stopped) {
        var err = tx.error;
        // what this write carried is sent again with the next one, whole
        self.rewrite = true;
        if (cameBack) self.cameBack = true;
        if (!self.db || !err || err.name === 'InvalidStateError' || err.name === 'UnknownError') {
          self.gone(String(err && err.message || err));
        } else {
          self.failed('write (' + why + ')', err);
        }
      }
      self.settle();
    };
  };

  Writer.prototype.failed = function (what, err) {
    var detail = (err && (err.name ? err.name + ': ' : '') + (err.message || '')) || String(err);
    this.log('IndexedDB ' + what + ' failed: ' + detail);
    if (!this.failing) {
      this.failing = true;
      this.say('failed', detail);
    }
  };

  // The done() callbacks run once nothing is in flight any more.
  Writer.prototype.settle = function () {
    if (this.inFlight > 0 && !this.stopped) return;
    var w = this.waiting.splice(0);
    for (var i = 0; i < w.length; i++) w[i]();
  };

  // Never writes again (the save was handed to another tab, or taken by one).
  Writer.prototype.stop = function () {
    this.stopped = true;
    this.settle();
  };

  window.MorvalonSave = { Claim: Claim, Writer: Writer, LOCK: LOCK, OWNER: OWNER };
})();
