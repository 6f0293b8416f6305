// driver.js — what the page tests share: their arguments, their checks, Chromium as the tests
// start it, the game's page and its probe, a player's taps, and the save's records read
// straight from IndexedDB. Not a test itself (scripts/web.sh runs only *_test.js).
'use strict';
const fs = require('fs');
const path = require('path');

// --url URL --scenarios DIR --work DIR [--browser PATH] [--only NAME]
function readOptions(usage) {
  const opts = { browser: process.env.MORVALON_WEB_BROWSER || '/usr/bin/chromium', only: null };
  for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
  for (const need of ['url', 'work']) {
    if (!opts[need]) {
      console.error(`--${need} is missing\nusage: ${usage}`);
      process.exit(2);
    }
  }
  fs.mkdirSync(opts.work, { recursive: true });
  return opts;
}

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

// Chromium as every page test starts it: WebGL without a GPU, sound without a press, no
// throttled timers in hidden tabs; a profile of its own (its IndexedDB is the player's save).
async function launch(opts, profile) {
  const puppeteer = require('puppeteer-core');
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: opts.browser, headless: true, args,
    userDataDir: profile,
    env: { ...process.env, HOME: profile, XDG_CONFIG_HOME: profile, XDG_CACHE_HOME: profile },
  });
}

// A fresh profile folder below the work folder.
function freshProfile(opts, name) {
  const profile = path.join(opts.work, `profile-${name}`);
  fs.rmSync(profile, { recursive: true, force: true });
  return profile;
}

const phone = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const tall = { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: false };

async function openPage(opts, browser, query, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport || tall);
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.consoleLines.push(`pageerror: ${e.message}`));
  await page.goto(opts.url + (query || ''), { waitUntil: 'load' });
  return page;
}

// The game in a new window of the same browser (the same profile): unlike a second tab it
// leaves the first one visible, playing beside it.
async function openWindow(opts, browser, query, viewport) {
  const cdp = await browser.target().createCDPSession();
  const { targetId } = await cdp.send('Target.createTarget', { url: 'about:blank', newWindow: true });
  await cdp.detach();
  const target = await browser.waitForTarget((t) => t._targetId === targetId);
  const page = await target.page();
  await page.setViewport(viewport || tall);
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.consoleLines.push(`pageerror: ${e.message}`));
  await page.goto(opts.url + (query || ''), { waitUntil: 'load' });
  return page;
}

const probe = (page, keys, labels) => page.evaluate((k, l) => window.morvalon.probe(k, l), keys || '', labels || '');

// Waits until `test(probe)` holds; the last probe, or null after `ms`.
async function until(page, test, ms, keys, labels) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const p = await probe(page, keys, labels).catch(() => null);
    if (p && test(p)) return p;
    await sleep(40);
  }
  return null;
}

// The game shows its first frame and plays on the browser's storage.
async function booted(page, ms) {
  await page.waitForFunction('window.morvalon && window.morvalon.bootMs !== null && window.morvalon.storage !== "pending"',
                             { timeout: ms || 30000 });
}

// A finger on the button `name` (from the probe), lifted at once.
async function tap(page, name) {
  const p = await probe(page);
  const at = p.buttons && p.buttons[name];
  if (!at) throw new Error(`no button ${name} shows (showing: ${Object.keys(p.buttons || {}).join(', ')})`);
  await page.touchscreen.tap(at[0], at[1]);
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

const HOME = '/home/web_user';
const SAVE = `${HOME}/.local/share/morvalon/save.db`;

// Every record of IndexedDB's database `name` (IDBFS's: key -> {timestamp, mode, contents}),
// read with a connection of its own: {key: {ts, bytes (hex of the contents), size}}.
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
  readOptions, check, finish, sleep, launch, freshProfile, openPage, openWindow, probe, until, booted, tap, tapUntil,
  records, saveHolds, phone, tall, HOME, SAVE, results,
};
