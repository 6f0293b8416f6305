// browser.js — what the page tests share (not a test itself: scripts/web.sh runs *_test.js):
// their arguments, Debian's headless Chromium started as they need it, the page and its probe
// (window.morvalon.probe()), a finger's tap on a button, several fingers through the DevTools
// protocol, and the checks' tally.
'use strict';
const puppeteer = require('puppeteer-core');

// --url URL --scenarios DIR --work DIR [--browser PATH] [--only NAME]
function options(usage) {
  const opts = { browser: process.env.MORVALON_WEB_BROWSER || '/usr/bin/chromium', only: null };
  for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
  for (const need of ['url', 'work']) {
    if (!opts[need]) {
      console.error(`--${need} is missing\nusage: ${usage}`);
      process.exit(2);
    }
  }
  return opts;
}

// One line per check, as TAP has it; the tally decides the exit status.
function checks() {
  const results = [];
  return {
    check(name, ok, detail) {
      results.push({ name, ok: !!ok });
      console.log(`${ok ? 'ok' : 'not ok'} - ${name}${detail ? ` (${detail})` : ''}`);
      return !!ok;
    },
    finish() {
      const failed = results.filter((r) => !r.ok).length;
      console.log(`${results.length - failed} passed, ${failed} failed`);
      return failed ? 1 : 0;
    },
  };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Chromium without a GPU (WebGL through SwiftShader), sound allowed without a gesture, never
// throttled in the background; no sandbox only where it runs as root.
function launch(browserPath, profile) {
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

// A page of the game at `url` on a screen `viewport`, its console kept in page.consoleLines;
// `prepare(page)`, when given, runs before the page loads (evaluateOnNewDocument and the like).
async function openPage(browser, url, viewport, prepare) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (prepare) await prepare(page);
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.consoleLines.push(`pageerror: ${e.message}`));
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

const probe = (page, keys, labels) => page.evaluate((k, l) => window.morvalon.probe(k, l), keys || '', labels || '');

// Waits until `test(probe)` holds; the last probe, or null after `ms`.
async function until(page, test, ms, keys, labels) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const p = await probe(page, keys, labels);
    if (test(p)) return p;
    await sleep(30);
  }
  return null;
}

async function booted(page) {
  await page.waitForFunction('window.morvalon && window.morvalon.bootMs !== null', { timeout: 30000 });
}

// A finger on the button `name` (its box from the probe), lifted after a short while; once the
// page has seen it lift, two frames, so that what the tap did is in the next probe (the browser
// hands touches on a little later than the DevTools protocol returns).
async function tap(page, name) {
  const p = await probe(page);
  const at = p.buttons[name];
  if (!at) throw new Error(`no button ${name} shows (showing: ${Object.keys(p.buttons).join(', ')})`);
  await tapAt(page, at[0], at[1]);
}
async function tapAt(page, x, y) {
  await page.evaluate(() => {
    window.testLifted = new Promise((seen) => window.addEventListener('touchend', () => seen(), { once: true, capture: true }));
  });
  await page.touchscreen.tap(x, y);
  await page.evaluate(() => window.testLifted);
  const after = (await probe(page)).frames;
  await until(page, (q) => !q.running || q.frames >= after + 2, 2000);
}
// A key pressed and let go; once the page has seen it go up, two frames.
async function press(page, key) {
  await page.evaluate(() => {
    window.testKeyUp = new Promise((seen) => window.addEventListener('keyup', () => seen(), { once: true, capture: true }));
  });
  await page.keyboard.press(key);
  await page.evaluate(() => window.testKeyUp);
  const after = (await probe(page)).frames;
  await until(page, (q) => !q.running || q.frames >= after + 2, 2000);
}

// Several fingers through the DevTools protocol: 'touchStart' and 'touchMove' give the fingers
// now down (finger k is the k-th point); 'touchEnd' gives the fingers that lift, by number
// (`ids`), or none for all of them.
async function fingers(cdp, type, points, ids) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], k) => ({ x, y, id: ids ? ids[k] : k, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

module.exports = { options, checks, sleep, launch, openPage, probe, until, booted, tap, tapAt, press, fingers };
