// harness.js — what app_test.js's groups share: checks and figures, a server of their own
// (tests/web/serve.js on a folder, stopped and started again on the same port: the site's origin,
// and so its service worker, stays the same), Chromium, and the slow line.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');
const puppeteer = require('puppeteer-core');

const results = [];
const figures = {};
function check(name, ok, detail) {
  results.push({ name, ok: !!ok });
  console.log(`${ok ? 'ok' : 'not ok'} - ${name}${detail ? ` (${detail})` : ''}`);
  return !!ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The phone's line of the targets: 1.5 Mbit/s down, 150 ms latency.
const SLOW_LINE = { offline: false, latency: 150, downloadThroughput: 1.5e6 / 8, uploadThroughput: 0.75e6 / 8 };

// --- a server of the test's own --------------------------------------------------------------

// serve.js on `folder`; `port` 0 takes a free one. Every request is logged (method, path,
// status, encoding, bytes): `requests` holds them, parsed.
async function startServer(folder, port) {
  const child = spawn(process.execPath, [path.join(__dirname, '..', 'serve.js'), folder, String(port || 0)], {
    env: { ...process.env, MORVALON_SERVE_LOG: '1' }, stdio: ['ignore', 'pipe', 'pipe'],
  });
  const server = { child, requests: [], url: null };
  let err = '';
  child.stderr.on('data', (d) => {
    err += d;
    let nl;
    while ((nl = err.indexOf('\n')) >= 0) {
      const [method, file, status, encoding, bytes] = err.slice(0, nl).split(' ');
      err = err.slice(nl + 1);
      server.requests.push({ method, file, status: Number(status), encoding, bytes: Number(bytes) });
    }
  });
  server.url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^(http:\/\/\S+)\n/.exec(out);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error(`serve.js ended (${code}): ${err}`)));
  });
  server.port = Number(new URL(server.url).port);
  server.bytes = () => server.requests.reduce((n, r) => n + r.bytes, 0);
  server.stop = () => new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) return resolve();  // stopped already
    child.on('exit', () => resolve());
    child.kill();
  });
  return server;
}

// --- the browser --------------------------------------------------------------------------------

async function launch(browserPath, profile) {
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',  // WebGL without a GPU
    '--autoplay-policy=no-user-gesture-required',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  fs.rmSync(profile, { recursive: true, force: true });
  return puppeteer.launch({
    executablePath: browserPath, headless: true, args, userDataDir: profile,
    env: { ...process.env, HOME: profile, XDG_CONFIG_HOME: profile, XDG_CACHE_HOME: profile },
  });
}

const PORTRAIT = { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: false };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// A new page of `context` (a browser or a browser context): its console kept, on `viewport`.
async function newPage(context, viewport) {
  const page = await context.newPage();
  await page.setViewport(viewport || PORTRAIT);
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.consoleLines.push(`pageerror: ${e.message}`));
  return page;
}

// The first menu frame's time from the navigation's start (window.morvalon.bootMs), or null.
async function booted(page, ms) {
  try {
    await page.waitForFunction('window.morvalon && window.morvalon.bootMs !== null', { timeout: ms || 30000, polling: 50 });
    return await page.evaluate('window.morvalon.bootMs');
  } catch (e) {
    return null;
  }
}

const probe = (page, keys, labels) => page.evaluate((k, l) => window.morvalon.probe(k, l), keys || '', labels || '');

async function until(page, test, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const p = await probe(page);
    if (test(p)) return p;
    await sleep(50);
  }
  return null;
}

async function tap(page, name) {
  const p = await probe(page);
  const at = p.buttons[name];
  if (!at) throw new Error(`no button ${name} shows (showing: ${Object.keys(p.buttons).join(', ')})`);
  await page.touchscreen.tap(at[0], at[1]);
  await sleep(80);
}

// The slow line for the page and for every service worker of the browser, now and later: the
// worker's own fetches (index.html, network first) go over it too. `done()` ends it for the
// workers (their sessions go); `conditions` null is no line at all.
async function throttle(browser, page, conditions) {
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  if (conditions) await cdp.send('Network.emulateNetworkConditions', conditions);
  const sessions = [];
  const worker = async (target) => {
    if (!conditions || target.type() !== 'service_worker') return;
    try {
      const s = await target.createCDPSession();
      sessions.push(s);
      await s.send('Network.enable');
      await s.send('Network.emulateNetworkConditions', conditions);
    } catch (e) { /* the worker stopped meanwhile */ }
  };
  await Promise.all(browser.targets().map(worker));
  browser.on('targetcreated', worker);
  return {
    cdp,
    done: async () => {
      browser.off('targetcreated', worker);
      await Promise.all(sessions.map((s) => s.detach().catch(() => {})));
    },
  };
}

// The service worker's script URL once it is active with all it keeps and controls `page`, or
// null after `ms`.
async function controlled(page, ms) {
  try {
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller &&
                                      navigator.serviceWorker.controller.state === 'activated', { timeout: ms, polling: 100 });
    return await page.evaluate('navigator.serviceWorker.controller.scriptURL');
  } catch (e) {
    return null;
  }
}

// index.html's table of the program's files and the site's version (written by site.js).
function siteTable(folder) {
  const html = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
  const m = /<script type="application\/json" id="morvalon-files">([^<]*)<\/script>/.exec(html);
  if (!m) throw new Error(`${folder}/index.html has no table of files`);
  return JSON.parse(m[1]);
}

module.exports = {
  results, figures, check, sleep, SLOW_LINE, PORTRAIT, PHONE,
  startServer, launch, newPage, booted, probe, until, tap, throttle, controlled, siteTable,
};
