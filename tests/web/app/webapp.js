// webapp.js — app_test.js's web app: the manifest, its icons, the favicon and the touch icon, and
// Chromium's installability check; the visits on the slow line (bytes on the wire, the first
// menu frame) and without a connection; a new version taken at the next start; cold and warm
// boots, the phone's run frame with and without a slower CPU; a phone's first tap going
// fullscreen, and the hint when it is held sideways.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { check, sleep, launch, freshProfile, PHONE, PORTRAIT, newPage, probe, until, tap } = require('../browser');
const { figures, SLOW_LINE, startServer, firstFrame, throttle, controlled, siteTable } = require('./harness');
const { ROOT } = require('./site_checks');

const MB = 1e6;

// A PNG's width and height (its IHDR).
const pngSize = (bytes) => (bytes.length > 24 && bytes.toString('latin1', 12, 16) === 'IHDR' ? [bytes.readUInt32BE(16), bytes.readUInt32BE(20)] : null);

async function manifest(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await newPage(context);
  await page.goto(url, { waitUntil: 'load' });
  await firstFrame(page);
  const links = await page.evaluate(() => Object.fromEntries(['manifest', 'icon', 'apple-touch-icon']
    .map((rel) => [rel, document.querySelector(`link[rel="${rel}"]`) && document.querySelector(`link[rel="${rel}"]`).href])));
  const bytesOf = async (u) => {
    const r = await fetch(u);
    return { type: r.headers.get('content-type'), bytes: Buffer.from(await r.arrayBuffer()) };
  };
  const m = JSON.parse((await bytesOf(links.manifest)).bytes.toString('utf8'));
  const icons = {};
  for (const icon of m.icons || []) {
    const got = await bytesOf(new URL(icon.src, links.manifest).href);
    icons[icon.sizes] = pngSize(got.bytes) && pngSize(got.bytes).join('x');
  }
  check('the manifest: "Morvalon", a German description, portrait, fullscreen or standalone, colours',
        m.name === 'Morvalon' && m.lang === 'de' && /Planeten/.test(m.description || '') && m.orientation === 'portrait' &&
        ['fullscreen', 'standalone'].includes(m.display) && /^#[0-9a-f]{6}$/.test(m.theme_color) && /^#[0-9a-f]{6}$/.test(m.background_color) &&
        m.start_url && m.scope, `display ${m.display}, orientation ${m.orientation}, "${m.description}"`);
  check('its icons are PNGs of 192 and 512 pixels', icons['192x192'] === '192x192' && icons['512x512'] === '512x512', JSON.stringify(icons));
  const favicon = await bytesOf(links.icon);
  const touch = await bytesOf(links['apple-touch-icon']);
  check('a favicon and a touch icon, PNGs of 32 and 180 pixels',
        favicon.type === 'image/png' && String(pngSize(favicon.bytes)) === '32,32' && String(pngSize(touch.bytes)) === '180,180',
        `${links.icon}: ${pngSize(favicon.bytes)}; ${links['apple-touch-icon']}: ${pngSize(touch.bytes)}`);
  fs.writeFileSync(path.join(figures.work, 'app-icon-192.png'), (await bytesOf(new URL(m.icons[0].src, links.manifest).href)).bytes);
  await context.close();
}

// Chromium's own check, in a profile's context (one without a profile is never installable).
async function installable(page) {
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check('Chromium finds the page installable (no installability errors)', installabilityErrors.length === 0,
        installabilityErrors.map((e) => e.errorId).join(', '));
}

// --- the visits ------------------------------------------------------------------------------------

// One visit of the site in `context`: the first menu frame's time and what went on the wire,
// counted by the server until the service worker (when there is one) has what it keeps.
async function visit(browser, context, server, line, viewport) {
  const page = await newPage(context, viewport);
  const slow = await throttle(browser, page, line);
  const before = server.requests.length;
  const went = await page.goto(server.url, { waitUntil: 'domcontentloaded', timeout: 60000 }).then(() => null, (e) => e.message);
  const bootMs = went ? null : await firstFrame(page, 60000);
  if (went) page.consoleLines.unshift(`the page did not load: ${went}`);
  // the worker keeps the site after the first frame: its downloads count as this visit's
  const worker = await controlled(page, 30000);
  await sleep(300);
  await slow.done();
  const requests = server.requests.slice(before);
  const bytes = requests.reduce((n, r) => n + r.bytes, 0);
  return { page, bootMs, bytes, requests, worker };
}

// A copy of the site with something changed (the page's style): a new version, as a new build
// would make it, through site.js.
function newVersion(site, dir) {
  const page = path.join(dir, 'page');
  fs.cpSync(path.join(ROOT, 'src/app/web/page'), page, { recursive: true });
  fs.appendFileSync(path.join(page, 'morvalon-page.css'), '\n/* a new version */\n');
  const out = path.join(dir, 'site');
  fs.cpSync(site, out, { recursive: true });
  const files = [];
  for (const [name, f] of Object.entries(siteTable(site).files)) files.push('--file', `${name}=${path.join(site, f.url)}`);
  for (const e of fs.readdirSync(site)) {
    const m = /^(favicon|apple-touch-icon|icon-192|icon-512)\.[0-9a-f]{16}\.png$/.exec(e);
    if (m) files.push('--file', `${m[1]}.png=${path.join(site, e)}`);
  }
  const r = spawnSync(process.execPath, [path.join(ROOT, 'src/app/web/site/site.js'), '--out', out, '--page', page, ...files], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`site.js: ${r.stderr}`);
  return out;
}

async function visits(browserPath, site, work) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'morvalon-app-'));
  let server = await startServer(site, 0);
  const port = server.port;
  const browser = await launch(browserPath, freshProfile(work, 'visits'));
  try {
    const context = browser.defaultBrowserContext();
    const first = await visit(browser, context, server, SLOW_LINE);
    const wire = first.requests.map((r) => `${r.file.replace(/\.[0-9a-f]{16}\./, '.')} ${r.encoding} ${r.bytes}`);
    figures.firstVisit = { bootMs: first.bootMs, bytes: first.bytes, requests: wire };
    console.log(`# first visit, 1.5 Mbit/s and 150 ms: first menu frame ${(first.bootMs / 1000).toFixed(1)} s, ` +
                `${(first.bytes / MB).toFixed(2)} MB on the wire (${wire.join(', ')})`);
    check('the first visit: at most 2.5 MB on the wire', first.bytes <= 2.5 * MB, `${(first.bytes / MB).toFixed(2)} MB`);
    check('the first visit: the first menu frame within 15 s at 1.5 Mbit/s and 150 ms', first.bootMs !== null && first.bootMs <= 15000,
          first.bootMs === null ? 'no first frame' : `${(first.bootMs / 1000).toFixed(1)} s`);
    check('after the first frame a service worker keeps the site', !!first.worker, first.worker || 'none');
    await installable(first.page);
    await first.page.close();

    const second = await visit(browser, context, server, SLOW_LINE);
    figures.secondVisit = { bootMs: second.bootMs, bytes: second.bytes };
    console.log(`# second visit, same line: first menu frame ${second.bootMs.toFixed(0)} ms, ${second.bytes} bytes on the wire`);
    check('the second visit: the first menu frame within 1.5 s on the same line', second.bootMs !== null && second.bootMs <= 1500,
          `${second.bootMs === null ? 'none' : second.bootMs.toFixed(0) + ' ms'}, ${second.bytes} bytes`);
    await second.page.close();

    // no connection at all: the server is gone
    await server.stop();
    const offline = await visit(browser, context, server, null);
    const p = offline.bootMs !== null ? await probe(offline.page) : null;
    figures.offlineVisit = { bootMs: offline.bootMs };
    console.log(`# without a connection: first menu frame ${offline.bootMs === null ? '-' : offline.bootMs.toFixed(0)} ms`);
    check('without a connection the game starts after the first visit, its first frame within 1.5 s',
          p && p.scene === 'Mainmenu' && offline.bootMs <= 1500,
          offline.bootMs === null ? `no first frame: ${offline.page.consoleLines.slice(0, 3).join(' | ')}` : `${offline.bootMs.toFixed(0)} ms`);
    await offline.page.screenshot({ path: path.join(work, 'app-offline.png') });
    await offline.page.close();

    // a new version on the server: the next start takes it, and keeps it for the next one offline
    const v1 = siteTable(site).version;
    const v2site = newVersion(site, dir);
    const v2 = siteTable(v2site).version;
    server = await startServer(v2site, port);
    const next = await visit(browser, context, server, null);
    const took = next.bootMs !== null ? await next.page.evaluate('window.morvalon.version') : null;
    // the new version's worker has all it keeps before the connection goes
    const settled = await next.page.waitForFunction(async (v) => {
      const r = await navigator.serviceWorker.getRegistration();
      return r && r.active && !r.installing && !r.waiting && await caches.has('morvalon-pages-' + v);
    }, { timeout: 30000, polling: 200 }, v2).then(() => true, () => false);
    await next.page.close();
    await server.stop();
    const after = await visit(browser, context, server, null);
    const kept = after.bootMs !== null ? await after.page.evaluate('window.morvalon.version') : null;
    check('a new version is taken at the next start, and starts without a connection after it',
          v1 !== v2 && took === v2 && settled && kept === v2,
          `was ${v1}, the server's ${v2}: started ${took}, its worker ${settled ? 'ready' : 'not ready after 30 s'}, then offline ${kept}`);
    await after.page.close();
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// --- boots and frames --------------------------------------------------------------------------------

async function boots(browser, url) {
  const cold = [];
  const warm = [];
  for (let i = 0; i < 3; i++) {
    const context = await browser.createBrowserContext();
    let page = await newPage(context);
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    cold.push(await firstFrame(page));
    await controlled(page, 10000);
    await page.close();
    page = await newPage(context);
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    warm.push(await firstFrame(page));
    await context.close();
  }
  figures.boot = { coldMs: cold, warmMs: warm };
  console.log(`# boot to the first menu frame: cold ${cold.map((t) => t.toFixed(0)).join(' / ')} ms, ` +
              `warm (the service worker's) ${warm.map((t) => t.toFixed(0)).join(' / ')} ms`);
}

async function phoneFrames(browser, url) {
  figures.phoneRunFrame = {};
  for (const rate of [1, 4]) {
    const context = await browser.createBrowserContext();
    const page = await newPage(context, PHONE);
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await firstFrame(page);
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await tap(page, 'PlayButton');
    await until(page, (q) => q.buttons.EndlessSpaceButton, 3000);
    await tap(page, 'EndlessSpaceButton');
    await until(page, (q) => q.scene === 'EndlessSpace' && q.player, 5000);
    await sleep(5000);
    const f = (await probe(page)).frameMs;
    figures.phoneRunFrame[`cpu${rate}x`] = f;
    console.log(`# run frame, phone 390x844 at 3x, CPU ${rate}x slower: median ${f.p50.toFixed(2)} ms, p95 ${f.p95.toFixed(2)} ms over ${f.count} frames`);
    await context.close();
  }
}

// --- a phone --------------------------------------------------------------------------------------------

async function phone(browser, url) {
  const screens = [
    { what: 'a phone upright', viewport: PHONE, hint: false, fullscreen: true },
    { what: 'a phone held sideways', viewport: { ...PHONE, width: 844, height: 390 }, hint: true, fullscreen: true },
    { what: 'a desktop window', viewport: { width: 1920, height: 1080, deviceScaleFactor: 1, hasTouch: false, isMobile: false }, hint: false, fullscreen: false },
    { what: 'a desktop window with a touch screen', viewport: { width: 1920, height: 1080, deviceScaleFactor: 1, hasTouch: true, isMobile: false }, hint: false, fullscreen: false },
    { what: 'a small window with a touch screen', viewport: PORTRAIT, hint: false, fullscreen: false },
  ];
  for (const s of screens) {
    const context = await browser.createBrowserContext();
    const page = await newPage(context, s.viewport);
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await firstFrame(page);
    const hint = await page.evaluate(() => ({ shows: !document.getElementById('turn').hidden, text: document.getElementById('turn').innerText }));
    check(`${s.what}: ${s.hint ? 'the hint "Bitte drehe dein Gerät"' : 'no hint to turn it'}`,
          hint.shows === s.hint && (!s.hint || /Bitte drehe dein Gerät/.test(hint.text)), hint.shows ? hint.text.replace(/\n+/g, ' / ') : 'no hint');
    if (s.hint) await page.screenshot({ path: path.join(figures.work, 'app-turn.png') });
    // the first press is on "Spielen" (the hint covers the game: anywhere), and it is the game's too
    const before = await page.evaluate(() => !!document.fullscreenElement);
    const play = (await probe(page)).buttons.PlayButton;
    const at = s.hint ? [s.viewport.width / 2, s.viewport.height / 2] : play;
    if (s.viewport.hasTouch) await page.touchscreen.tap(at[0], at[1]);
    else await page.mouse.click(at[0], at[1]);
    const flights = s.hint ? null : await until(page, (q) => q.buttons.EndlessSpaceButton, 2000);
    await sleep(300);
    const after = await page.evaluate(() => !!document.fullscreenElement);
    check(`${s.what}: ${s.fullscreen ? 'the first tap goes fullscreen' : 'the first press leaves the window as it is'}${s.hint ? '' : ', and "Spielen" shows the flights'}`,
          !before && after === s.fullscreen && (s.hint || flights), `fullscreen ${before} -> ${after}${s.hint ? '' : flights ? ', the flights show' : ', no flights'}`);
    await context.close();
  }

  // turned sideways in a flight: the hint covers the game and the run pauses; upright again,
  // it stays paused until "Fortsetzen"
  const context = await browser.createBrowserContext();
  const page = await newPage(context, PHONE);
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await firstFrame(page);
  await tap(page, 'PlayButton');
  await until(page, (q) => q.buttons.EndlessSpaceButton, 3000);
  await tap(page, 'EndlessSpaceButton');
  let p = await until(page, (q) => q.scene === 'EndlessSpace' && q.player && q.buttons.PauseButton, 5000);
  await sleep(1500);  // a score to stand still
  await page.setViewport({ ...PHONE, width: 844, height: 390 });
  const sideways = await until(page, (q) => q.buttons.FortsetzenButton, 2000);
  const hint = await page.evaluate(() => !document.getElementById('turn').hidden);
  await page.setViewport(PHONE);
  await sleep(300);
  const upright = await page.evaluate(() => !document.getElementById('turn').hidden);
  const held = await probe(page, '', 'ScoreAnzeige');
  await sleep(1000);
  const later = await probe(page, '', 'ScoreAnzeige');
  check('a phone turned sideways in a flight: the hint shows and the run pauses until "Fortsetzen"',
        p && sideways && hint && !upright && later.buttons.FortsetzenButton && later.labels.ScoreAnzeige === held.labels.ScoreAnzeige,
        `${p ? '' : 'no flight; '}paused ${!!sideways}, hint ${hint}, upright again: hint ${upright}, score ${held.labels.ScoreAnzeige} -> ${later.labels.ScoreAnzeige}`);
  await context.close();
}

module.exports = { manifest, visits, boots, phoneFrames, phone };
