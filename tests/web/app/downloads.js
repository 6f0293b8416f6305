// downloads.js — app_test.js's downloads: each of the program's files (and the page's own script)
// cut off, stalled, short, refused or damaged (puppeteer's request interception) gives a German
// message naming it with "Erneut versuchen", which then brings the game up; the runner's page
// ends with the message; and one progress bar over all three files on the slow line.
'use strict';
const { check, newPage } = require('../browser');
const { SLOW_LINE, firstFrame, throttle } = require('./harness');

const FILE = {
  'morvalon.js': /\/morvalon\.[0-9a-f]{16}\.js$/,
  'morvalon.wasm': /\/morvalon\.[0-9a-f]{16}\.wasm$/,
  'morvalon.data': /\/morvalon\.[0-9a-f]{16}\.data$/,
  'morvalon-page.js': /\/morvalon-page\.[0-9a-f]{16}\.js$/,
};

// What the interception does to the first request of the file, until `pass` is set.
const HOW = {
  abort: (req) => req.abort('connectionreset'),
  stall: () => {},  // never answered
  status: (req) => req.respond({ status: 404, contentType: 'text/plain', body: 'not found\n' }),
  short: async (req) => {
    const r = await fetch(req.url());
    const body = Buffer.from(await r.arrayBuffer());
    req.respond({ status: 200, contentType: r.headers.get('content-type'), body: body.subarray(0, body.length >> 1) });
  },
  damaged: async (req) => {
    const r = await fetch(req.url());
    const body = Buffer.from(await r.arrayBuffer());
    for (let i = 0; i < body.length; i += 97) body[i] ^= 0x5a;
    req.respond({ status: 200, contentType: r.headers.get('content-type'), body });
  },
};

const CASES = [
  { file: 'morvalon.js', how: 'abort', says: /abgebrochen: „morvalon\.js“ \(der Programmstart\) kam nicht vollständig an/ },
  { file: 'morvalon.wasm', how: 'abort', says: /abgebrochen: „morvalon\.wasm“ \(das Spiel selbst\) kam nicht vollständig an/ },
  { file: 'morvalon.data', how: 'abort', says: /abgebrochen: „morvalon\.data“ \(die Bilder, Texte und Schriften des Spiels\)/ },
  { file: 'morvalon.js', how: 'stall', says: /steht still: von „morvalon\.js“ .* seit 3 Sekunden/ },
  { file: 'morvalon.wasm', how: 'stall', says: /steht still: von „morvalon\.wasm“ .* seit 3 Sekunden/ },
  // the one with the page's own stall time, unshortened
  { file: 'morvalon.data', how: 'stall', realTime: true, says: /steht still: von „morvalon\.data“ .* seit 15 Sekunden/ },
  { file: 'morvalon.wasm', how: 'short', says: /„morvalon\.wasm“ .* kam unvollständig an \(\d+ von \d+ Bytes\)/ },
  { file: 'morvalon.data', how: 'status', says: /Der Server hat „morvalon\.data“ .* nicht geliefert \(Antwort 404\)/ },
  { file: 'morvalon.wasm', how: 'damaged', says: /„morvalon\.wasm“ .* kam beschädigt an und lässt sich nicht starten/ },
  { file: 'morvalon-page.js', how: 'abort', says: /abgebrochen: „morvalon-page\.js“ \(ein Teil der Seite\) kam nicht an/ },
];

async function failures(browser, url) {
  for (const c of CASES) {
    const context = await browser.createBrowserContext();
    const page = await newPage(context);
    if (!c.realTime) await page.evaluateOnNewDocument(() => { window.morvalonStallMs = 3000; });
    let pass = false;
    let hit = 0;
    await page.setRequestInterception(true);
    page.on('request', (req) => {
      if (!pass && FILE[c.file].test(new URL(req.url()).pathname)) {
        hit++;
        HOW[c.how](req);
      } else {
        req.continue();
      }
    });
    const t0 = Date.now();
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    const limit = c.realTime ? 25000 : 12000;
    const shown = await page.waitForSelector('#load-failed:not([hidden])', { timeout: limit }).then(() => true, () => false);
    const ms = Date.now() - t0;
    const said = shown ? await page.$eval('#load-failed-text', (e) => e.textContent) : '';
    const button = shown ? await page.$eval('#load-retry', (e) => e.textContent) : '';
    const loading = await page.$eval('#loading', (e) => !e.hidden);
    const onConsole = page.consoleLines.some((l) => /^error: morvalon: /.test(l));
    check(`${c.file} ${c.how === 'status' ? 'refused (404)' : c.how}: a German message names it, with "Erneut versuchen"`,
          hit > 0 && c.says.test(said) && button === 'Erneut versuchen' && !loading && onConsole,
          `${shown ? `after ${(ms / 1000).toFixed(1)} s: ${said}` : `nothing said within ${limit / 1000} s`}${onConsole ? '' : '; not on the console'}`);
    if (c.how === 'stall' && c.realTime) {
      check('a stalled file is said after the page\'s 15 s without a byte', shown && ms >= 14500 && ms < 20000, `${(ms / 1000).toFixed(1)} s`);
    }
    // the button, with the connection back
    pass = true;
    let up = null;
    if (shown) {
      await page.click('#load-retry');
      up = await firstFrame(page, 20000);
    }
    const p = up !== null ? await page.evaluate(() => window.morvalon.probe()) : null;
    check(`... and "Erneut versuchen" brings the game up`, p && p.scene === 'Mainmenu', up !== null ? `first frame ${up.toFixed(0)} ms after the page's start` : 'no first frame');
    await context.close();
  }

  // the runner's page has no button: it ends, saying why
  const context = await browser.createBrowserContext();
  const page = await newPage(context);
  await page.setRequestInterception(true);
  page.on('request', (req) => (FILE['morvalon.wasm'].test(new URL(req.url()).pathname) ? req.abort('failed') : req.continue()));
  await page.goto(url + `?script=${encodeURIComponent('boot\nquit\n')}`, { waitUntil: 'domcontentloaded' });
  const done = await page.waitForFunction('document.title === "done"', { timeout: 20000 }).then(() => true, () => false);
  const out = await page.$eval('#runner-output', (e) => e.textContent);
  const code = await page.evaluate('window.morvalon.exitCode');
  check('the runner\'s page ends when a file fails, with its message and a failing status',
        done && /^ERROR: Das Laden ist abgebrochen: „morvalon\.wasm“/m.test(out) && /0 passed, 0 failed\n$/.test(out) && code === 3,
        `${out.trim().split('\n').join(' | ')}; exit ${code}`);
  await context.close();
}

// The bar on the slow line: every step it shows, with the time; each file's last byte (the
// page's resource timing) against them.
async function progress(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await newPage(context);
  await page.evaluateOnNewDocument(() => {
    window.barSteps = [];
    new MutationObserver(() => {
      const t = document.getElementById('loading-text');
      if (t) window.barSteps.push([performance.now(), t.textContent]);
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
  const line = await throttle(browser, page, SLOW_LINE);
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await firstFrame(page, 60000);
  await line.done();
  const seen = await page.evaluate(() => ({
    steps: window.barSteps,
    ends: Object.fromEntries(performance.getEntriesByType('resource')
      .filter((e) => /\/morvalon\.[0-9a-f]{16}\.(js|wasm|data)$/.test(e.name))
      .map((e) => [e.name.replace(/^.*\/morvalon\.[0-9a-f]{16}\./, 'morvalon.'), e.responseEnd])),
  }));
  await context.close();
  const percent = (text) => (/(\d+) %/.exec(text) ? Number(/(\d+) %/.exec(text)[1]) : /gestartet/.test(text) ? 100 : null);
  const steps = seen.steps.map(([t, text]) => [t, percent(text)]).filter(([, p]) => p !== null);
  const rising = steps.every(([, p], i) => i === 0 || p >= steps[i - 1][1]);
  const last = Math.max(...Object.values(seen.ends));
  const full = steps.find(([, p]) => p === 100);
  const at = (t) => { let p = 0; for (const [ts, v] of steps) if (ts <= t) p = v; return p; };
  const first = Math.min(...Object.values(seen.ends));
  check('one bar over all three files: it only rises, and is full only when the last file is in',
        Object.keys(seen.ends).length === 3 && rising && steps.length > 10 && full && full[0] >= last - 20 && at(first) < 100,
        `${steps.length} steps; files in at ${Object.entries(seen.ends).map(([n, t]) => `${n} ${(t / 1000).toFixed(1)} s`).join(', ')}; ` +
        `the bar at ${at(first)} % when the first was in, full at ${full ? (full[0] / 1000).toFixed(1) : '-'} s`);
}

module.exports = { failures, progress };
