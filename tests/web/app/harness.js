// harness.js — what app_test.js's groups share beyond tests/web/browser.js: their figures, a
// server of their own (tests/web/serve.js on a folder, stopped and started again on the same
// port: the site's origin, and so its service worker, stays the same), the first frame's time,
// the slow line, the service worker's control, and the site's table of files.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');
const { booted } = require('../browser');

const figures = {};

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

// The first menu frame's time from the navigation's start (window.morvalon.bootMs), or null when
// the game shows none within `ms`: a figure, and the checks that use it say when it is missing.
const firstFrame = (page, ms) => booted(page, ms).catch(() => null);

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

module.exports = { figures, SLOW_LINE, startServer, firstFrame, throttle, controlled, siteTable };
