// browser.js — what the page tests share (not a test itself: scripts/web.sh runs *_test.js):
// their arguments, the checks' tally, Debian's headless Chromium started as they need it, a page
// of the game with its console kept, its probe (window.morvalon.probe()) and waiting on it, a
// finger's tap on a button, a key, several fingers through the DevTools protocol, and the save's
// records read straight from IndexedDB.
'use strict';
const fs = require('fs');
const path = require('path');

// --url URL --work DIR [--browser PATH] [--only NAME], and whatever else the test `needs`
// (--scenarios DIR, --site DIR); the work folder is made.
function options(usage, needs = ['url', 'work']) {
  const opts = { browser: process.env.MORVALON_WEB_BROWSER || '/usr/bin/chromium', only: null };
  for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
  for (const need of needs) {
    if (!opts[need]) {
      console.error(`${path.basename(process.argv[1])}: --${need} is missing\nusage: ${usage}`);
      process.exit(2);
    }
  }
  fs.mkdirSync(opts.work, { recursive: true });
  return opts;
}

// One line per check, as TAP has it; the tally decides the exit status.
const results = [];
function check(name, ok, detail) {
  results.push({ name, ok: !!ok });
  console.log(`${ok ? 'ok' : 'not ok'} - ${name}${detail ? ` (${detail})` : ''}`);
  return !!ok;
}
// The closing line web.sh and CI read; the exit status.
function finish() {
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  return failed ? 1 : 0;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- the browser ---------------------------------------------------------------------------------

// Chromium without a GPU (WebGL through SwiftShader), sound allowed without a gesture, never
// throttled in the background; no sandbox only where it runs as root. The profile is kept as it
// is: a browser started again on it finds the player's save (IndexedDB) there.
function launch(browserPath, profile) {
  const puppeteer = require('puppeteer-core');  // here: a wrong argument is told without it
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: browserPath, headless: true, args,
    userDataDir: profile,
    env: { ...process.env, HOME: profile, XDG_CONFIG_HOME: profile, XDG_CACHE_HOME: profile },
  });
}

// An empty profile folder in the work folder: `profile`, or `profile-NAME`.
function freshProfile(work, name) {
  const profile = path.join(work, name ? `profile-${name}` : 'profile');
  fs.rmSync(profile, { recursive: true, force: true });
  return profile;
}

// The screens the tests play on, CSS pixels: a phone (touch only), and a tall window with a
// touch screen, the game's own 9:16.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const PORTRAIT = { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: false };

// `page` on a screen `viewport` (PORTRAIT when not given), its console kept in page.consoleLines.
async function keepConsole(page, viewport) {
  await page.setViewport(viewport || PORTRAIT);
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.consoleLines.push(`pageerror: ${e.message}`));
  return page;
}

// A new page of `context` (a browser or a browser context), not loaded yet.
async function newPage(context, viewport) {
  return keepConsole(await context.newPage(), viewport);
}

// A page of `context` at `url`, loaded; `prepare(page)`, when given, runs before it loads
// (evaluateOnNewDocument and the like).
async function openPage(context, url, viewport, prepare) {
  const page = await newPage(context, viewport);
  if (prepare) await prepare(page);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// The page at `url` in a new window of the same browser (the same profile): unlike a second tab
// it leaves the first one visible, playing beside it.
async function openWindow(browser, url, viewport) {
  const cdp = await browser.target().createCDPSession();
  const { targetId } = await cdp.send('Target.createTarget', { url: 'about:blank', newWindow: true });
  await cdp.detach();
  const target = await browser.waitForTarget((t) => t._targetId === targetId);
  const page = await keepConsole(await target.page(), viewport);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// --- the game in the page ------------------------------------------------------------------------

const probe = (page, keys, labels) => page.evaluate((k, l) => window.morvalon.probe(k, l), keys || '', labels || '');

// Waits until `test(probe)` holds; the last probe, or null after `ms`. A probe that fails (the
// page is loading again) is tried again.
async function until(page, test, ms, keys, labels) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const p = await probe(page, keys, labels).catch(() => null);
    if (p && test(p)) return p;
    await sleep(30);
  }
  return null;
}

// The game shows its first frame and plays on the browser's storage (or knows it has none):
// the first frame's time from the navigation's start (window.morvalon.bootMs). Throws after `ms`.
async function booted(page, ms) {
  await page.waitForFunction('window.morvalon && window.morvalon.bootMs !== null && window.morvalon.storage !== "pending"',
                             { timeout: ms || 30000 });
  return page.evaluate('window.morvalon.bootMs');
}

// `input()`, then two frames once the page has seen its `event` (the finger's lift, the key's
// release), so that what it did is in the next probe (the browser hands input on a little later
// than the DevTools protocol returns); no frames to wait for once the game has ended.
async function afterTheInput(page, event, input) {
  await page.evaluate((e) => {
    window.testInputDone = new Promise((seen) => window.addEventListener(e, () => seen(), { once: true, capture: true }));
  }, event);
  await input();
  await page.evaluate(() => window.testInputDone);
  const after = (await probe(page)).frames;
  await until(page, (q) => !q.running || q.frames >= after + 2, 2000);
}

// A finger on the button `name` (its box from the probe), lifted after a short while; two
// frames after the page has seen it lift.
async function tap(page, name) {
  const p = await probe(page);
  const at = p.buttons && p.buttons[name];
  if (!at) throw new Error(`no button ${name} shows (showing: ${Object.keys(p.buttons || {}).join(', ')})`);
  await tapAt(page, at[0], at[1]);
}
async function tapAt(page, x, y) {
  await afterTheInput(page, 'touchend', () => page.touchscreen.tap(x, y));
}
// A key pressed and let go; two frames after the page has seen it go up.
async function press(page, key) {
  await afterTheInput(page, 'keyup', () => page.keyboard.press(key));
}

// Taps `name` until the probe says `done` (a press can land while a panel is still coming).
async function tapUntil(page, name, done, ms, keys, labels) {
  const end = Date.now() + (ms || 3000);
  while (Date.now() < end) {
    await tap(page, name);
    const p = await until(page, done, 400, keys, labels);
    if (p) return p;
  }
  return null;
}

// Several fingers through the DevTools protocol: 'touchStart' and 'touchMove' give the fingers
// now down (finger k is the k-th point); 'touchEnd' gives the fingers that lift, by number
// (`ids`), or none for all of them.
async function fingers(cdp, type, points, ids) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], k) => ({ x, y, id: ids ? ids[k] : k, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

// --- the save in IndexedDB -----------------------------------------------------------------------

const HOME = '/home/web_user';
const SAVE = `${HOME}/.local/share/morvalon/save.db`;

// Every record of IndexedDB's database `name` (IDBFS's: key -> {timestamp, mode, contents}) whose
// key starts with `prefix`, read with a connection of its own: {key: {ts, size, hex (of the
// contents), owner}}; null when there is no such database.
function records(page, name, prefix) {
  return page.evaluate((db, from) => new Promise((resolve, reject) => {
    const open = indexedDB.open(db);
    open.onupgradeneeded = () => { open.transaction.abort(); };  // none there: do not make one
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      const conn = open.result;
      if (!conn.objectStoreNames.contains('FILE_DATA')) { conn.close(); resolve({}); return; }
      const files = conn.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
      const out = {};
      const cursor = files.openCursor();
      cursor.onerror = () => { conn.close(); reject(cursor.error); };
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { conn.close(); resolve(out); return; }
        const key = String(c.key);
        if (!from || key.startsWith(from)) {
          const v = c.value || {};
          const bytes = v.contents ? new Uint8Array(v.contents) : null;
          let hex = '';
          if (bytes) for (let i = 0; i < bytes.length; i++) hex += (bytes[i] < 16 ? '0' : '') + bytes[i].toString(16);
          out[key] = { ts: v.timestamp ? v.timestamp.getTime() : null, size: bytes ? bytes.length : null, hex, owner: v.tab || null };
        }
        c.continue();
      };
    };
  }), name, prefix || '');
}

// Whether the save's records (save.db and its log) hold the text `t` somewhere: a key written
// there is in one of their pages.
async function saveHolds(page, t) {
  const r = await records(page, HOME, SAVE);
  if (!r) return false;
  const needle = Buffer.from(t).toString('hex');
  const holds = (hex) => {
    for (let i = hex.indexOf(needle); i >= 0; i = hex.indexOf(needle, i + 1)) if (i % 2 === 0) return true;
    return false;
  };
  return Object.values(r).some((f) => f.hex && holds(f.hex));
}

module.exports = {
  options, check, finish, sleep,
  launch, freshProfile, PHONE, PORTRAIT, newPage, openPage, openWindow,
  probe, until, booted, tap, tapAt, press, tapUntil, fingers,
  HOME, SAVE, records, saveHolds,
};
