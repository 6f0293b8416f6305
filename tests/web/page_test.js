// page_test.js — the web build in headless Chromium, driven through puppeteer-core as a player
// and a tester would: every scenario script through the page's runner (?script=), then the
// game itself — boot to the menu, its picture against the headless renderer's, a tap on
// "Spielen" and on a flight, steering and firing with two fingers at once, a hidden tab pausing
// the run, a game over and its retry panel, Escape and the browser's back, and a skin bought with
// free Monde that is still owned after a reload and after a restart of the browser.
//
//   node tests/web/page_test.js --url URL --scenarios DIR --work DIR [--browser PATH] [--only NAME]
//
// URL serves the build (tests/web/serve.js). --work gets the browser profiles, the pictures
// (page-*.png) and figures.json (boot and frame times). --only runs one group: scenarios, page,
// saves. Exit status 0 when every check passed.
'use strict';
const fs = require('fs');
const path = require('path');

const {
  options, check, finish, sleep, launch, freshProfile, PHONE, openPage, probe, until, booted, tap, fingers, HOME, SAVE, saveHolds,
} = require('./browser');

const opts = options('node tests/web/page_test.js --url URL --scenarios DIR --work DIR [--browser PATH] [--only scenarios|page|saves]',
                     ['url', 'scenarios', 'work']);
const figures = {};

// --- scenario scripts through ?script= -------------------------------------------------------

async function scenarios(browser) {
  const files = fs.readdirSync(opts.scenarios).filter((f) => f.endsWith('.txt')).sort();
  let total = 0;
  for (const f of files) {
    const text = fs.readFileSync(path.join(opts.scenarios, f), 'utf8');
    const t0 = Date.now();
    const page = await openPage(browser, `${opts.url}?script=${encodeURIComponent(text)}`);
    let out = '';
    try {
      await page.waitForFunction('document.title === "done"', { timeout: 180000 });
      out = await page.$eval('#runner-output', (e) => e.textContent);
    } catch (e) {
      out = `(no end: ${e.message})`;
    }
    const code = await page.evaluate('window.morvalon && window.morvalon.exitCode');
    const last = out.trim().split('\n').pop();
    const ms = Date.now() - t0;
    total += ms;
    const passed = /^\d+ passed, 0 failed$/.test(last) && code === 0;
    check(`scenario ${f}`, passed, `${last}; ${ms} ms`);
    if (!passed) {
      fs.writeFileSync(path.join(opts.work, `scenario-${f}.out`), out + '\n--- console\n' + page.consoleLines.join('\n'));
    }
    await page.close();
  }
  figures.scenarios = { scripts: files.length, wallMs: total };

  // A save slot keeps what one script saved for the next.
  const run = async (text, slot) => {
    const pg = await openPage(browser, `${opts.url}?script=${encodeURIComponent(text)}&save=${slot}&seed=7`);
    await pg.waitForFunction('document.title === "done"', { timeout: 60000 });
    const o = await pg.$eval('#runner-output', (e) => e.textContent);
    await pg.close();
    return o.trim().split('\n').pop();
  };
  await run('boot\nset MoneyUI MoneyUI Monde 42\nframes 1\nquit\n', 'slot-1');
  const kept = await run('boot\nframes 1\nexpect label MondAnzeige = "42"\nquit\n', 'slot-1');
  const fresh = await run('boot\nframes 1\nexpect label MondAnzeige = "0"\nquit\n', 'slot-2');
  check('a save slot (&save=) keeps its store from one script to the next', kept === '1 passed, 0 failed' && fresh === '1 passed, 0 failed',
        `${kept}; other slot: ${fresh}`);

  // A slot name that could leave the slots' folder is refused before the program sees it.
  const page = await openPage(browser, `${opts.url}?script=${encodeURIComponent('boot\nquit\n')}&save=..%2Fescape`);
  await page.waitForFunction('document.title === "done"', { timeout: 30000 });
  const out = await page.$eval('#runner-output', (e) => e.textContent);
  check('a save slot name with a path in it is refused', /^ERROR: save=.*no save slot name/.test(out) && /0 passed, 0 failed\n$/.test(out), out.trim());
  await page.close();
}

// --- the game in the page ---------------------------------------------------------------------

// The share of pixels that differ by more than `tolerance` (summed over r, g, b) between two
// PNGs of the same size, compared inside the page.
async function difference(page, pngA, pngB, tolerance) {
  return page.evaluate(async (a, b, tol) => {
    const read = async (b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bmp = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const c = new OffscreenCanvas(bmp.width, bmp.height);
      const g = c.getContext('2d');
      g.drawImage(bmp, 0, 0);
      return g.getImageData(0, 0, bmp.width, bmp.height);
    };
    const x = await read(a), y = await read(b);
    if (x.width !== y.width || x.height !== y.height) return { size: `${x.width}x${x.height} vs ${y.width}x${y.height}`, share: 1 };
    let off = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      const d = Math.abs(x.data[i] - y.data[i]) + Math.abs(x.data[i + 1] - y.data[i + 1]) + Math.abs(x.data[i + 2] - y.data[i + 2]);
      if (d > tol) off++;
    }
    return { share: off / (x.width * x.height) };
  }, pngA, pngB, tolerance);
}

async function game(browser) {
  // the headless renderer's picture of the menu, from the page's own runner
  const shotPage = await openPage(browser, `${opts.url}?script=${encodeURIComponent('boot\nframes 2\nshot menu.png\nquit\n')}`);
  await shotPage.waitForFunction('document.title === "done"', { timeout: 60000 });
  const reference = await shotPage.evaluate(() => {
    const bytes = Module.FS.readFile('/shots/menu.png');  // the runner's pictures' folder
    let s = '';
    for (let i = 0; i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
    return btoa(s);
  });
  fs.writeFileSync(path.join(opts.work, 'page-menu-reference.png'), Buffer.from(reference, 'base64'));
  await shotPage.close();

  // boot, from a cold cache (a fresh context: no cache, no storage)
  const context = await browser.createBrowserContext();
  const page = await openPage(context, opts.url);
  const bootMs = await booted(page);
  figures.bootMs = bootMs;
  console.log(`# boot to the first menu frame, cold cache: ${bootMs.toFixed(0)} ms`);
  check('the page boots to the main menu', (await probe(page)).scene === 'Mainmenu');
  await sleep(300);
  const shot = await page.screenshot({ path: path.join(opts.work, 'page-menu.png'), encoding: 'base64' });
  const diff = await difference(page, shot, reference, 24);
  check('the page shows the menu as the headless renderer draws it', diff.share < 0.01,
        diff.size || `${(diff.share * 100).toFixed(2)} % of the pixels differ`);
  // the menu left alone: the page's main thread busy how much of the time (a figure)
  const m0 = await page.metrics();
  const w0 = Date.now();
  await sleep(5000);
  const m1 = await page.metrics();
  const idle = (m1.TaskDuration - m0.TaskDuration) / ((Date.now() - w0) / 1000);
  figures.idleMenuMainThread = idle;
  // and an empty page's frames beside it, for what the browser's own frame loop costs
  const blank = await context.newPage();
  await blank.evaluate(() => { const f = () => requestAnimationFrame(f); f(); });
  const b0 = await blank.metrics();
  await sleep(3000);
  const b1 = await blank.metrics();
  const loop = (b1.TaskDuration - b0.TaskDuration) / 3;
  await blank.close();
  figures.idleEmptyPageMainThread = loop;
  console.log(`# the menu left alone: the page's main thread busy ${(idle * 100).toFixed(1)} % of the time ` +
              `(an empty page's frame loop: ${(loop * 100).toFixed(1)} %)`);
  const storage = await page.evaluate('window.morvalon.storage');
  check('the save lives on IndexedDB', storage === 'indexeddb', storage);

  // the browser's back on the main panel stays in the game's history entry; in a panel it goes back
  const shopShows = (q) => !q.buttons.PlayButton && q.buttons.ShowShopPanel && q.buttons.Munition1Kaufen;
  await tap(page, 'ShowShopSelectorPanel');
  let p = await until(page, shopShows, 2000);
  check('the shop opens with a tap', p !== null, p ? '' : `showing: ${Object.keys((await probe(page)).buttons).join(', ')}`);
  await page.goBack();
  p = await until(page, (q) => q.buttons.PlayButton, 2000);
  check('the browser\'s back leaves the shop for the main panel', p !== null && page.url().startsWith(opts.url));
  await tap(page, 'ShowShopSelectorPanel');
  const opened = await until(page, shopShows, 2000);
  await page.keyboard.press('Escape');
  p = await until(page, (q) => q.buttons.PlayButton && !q.buttons.ShowShopPanel, 2000);
  check('Escape goes back from the shop as on the desktop', opened !== null && p !== null,
        opened ? '' : 'the shop did not open');

  // "Spielen", then a flight
  await tap(page, 'PlayButton');
  p = await until(page, (q) => q.buttons.EndlessSpaceButton, 2000);
  check('a tap on "Spielen" shows the flights', p !== null);
  await tap(page, 'EndlessSpaceButton');
  p = await until(page, (q) => q.scene === 'EndlessSpace' && q.player && q.pads, 5000, '', 'MunitionsAnzeige');
  check('a tap on a flight starts it', p !== null, p ? `player at ${p.player.map(Math.round)}` : 'no run');
  if (!p) return;
  await sleep(500);

  // two fingers: the right pad held (finger 0) while finger 1 taps the fire button twice and
  // lifts each time; the planet must go on steering under finger 0 the whole time.
  const cdp = await page.createCDPSession();
  p = await probe(page, '', 'MunitionsAnzeige');
  const shotsBefore = Number(p.labels.MunitionsAnzeige);
  const startX = p.player[0];
  const right = p.pads[1], fire = p.buttons.ShootButton;
  const playerX = async () => { const q = await probe(page, '', 'MunitionsAnzeige'); return q.player ? q.player[0] : NaN; };
  // first over to the left, so that the track has room for the steering to the right
  await fingers(cdp, 'touchStart', [p.pads[0]]);
  await sleep(300);
  await fingers(cdp, 'touchEnd', []);
  await sleep(100);
  const x0 = await playerX();
  await fingers(cdp, 'touchStart', [right]);
  await sleep(100);
  const x1 = await playerX();
  await fingers(cdp, 'touchStart', [right, fire]);
  await sleep(100);
  const x2 = await playerX();
  await fingers(cdp, 'touchEnd', [fire], [1]);  // the firing finger lifts
  await sleep(150);
  const x3 = await playerX();
  await fingers(cdp, 'touchStart', [right, fire]);  // and taps again
  await sleep(60);
  await fingers(cdp, 'touchEnd', [fire], [1]);
  await sleep(150);
  const x4 = await playerX();
  p = await probe(page, '', 'MunitionsAnzeige');
  await fingers(cdp, 'touchEnd', []);
  // back to a lane right of the middle, where the first seconds of the track leave the planet be
  await fingers(cdp, 'touchStart', [p.pads[0]]);
  await sleep(Math.max(0, Math.min(600, (x4 - startX - 90) * 2.2)));
  await fingers(cdp, 'touchEnd', []);
  const steps = [x1 - x0, x2 - x1, x3 - x2, x4 - x3].map((d) => d.toFixed(0)).join(', ');
  check('a finger on the right pad steers the planet right', x1 - x0 > 5, `moved ${steps} px`);
  check('it steers on while a second finger presses "Feuer", after that finger lifts, and through a second tap',
        x2 - x1 > 3 && x3 - x2 > 5 && x4 - x3 > 5, `moved ${steps} px`);
  check('each tap of the second finger fires one shot', Number(p.labels.MunitionsAnzeige) === shotsBefore - 2,
        `shots ${shotsBefore} -> ${p.labels.MunitionsAnzeige}`);

  // the frames of a run: simulation and drawing, measured in the page
  await sleep(4000);
  p = await probe(page);
  // a figure, not a check: speed is measured here and judged in docs/performance.md
  figures.runFrameMs = p.frameMs;
  console.log(`# run frame (simulation and drawing, 540x960): median ${p.frameMs.p50.toFixed(2)} ms, ` +
              `mean ${p.frameMs.mean.toFixed(2)} ms, p95 ${p.frameMs.p95.toFixed(2)} ms over ${p.frameMs.count} frames`);

  // hidden, the run pauses; shown again, it stays paused until the player goes on
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  p = await until(page, (q) => q.buttons.FortsetzenButton, 2000);
  check('a hidden tab pauses the run', p !== null);
  if (p) {
    // shown again, nothing moves until "Fortsetzen": the score stands and the panel stays
    const held = await probe(page, '', 'ScoreAnzeige');
    await sleep(1500);
    const later = await probe(page, '', 'ScoreAnzeige');
    check('shown again, the run stays paused until the player goes on',
          later.buttons.FortsetzenButton && later.labels.ScoreAnzeige === held.labels.ScoreAnzeige &&
          later.player && held.player && later.player[1] === held.player[1],
          `score ${held.labels.ScoreAnzeige} -> ${later.labels.ScoreAnzeige}`);
  }
  await tap(page, 'FortsetzenButton');
  p = await until(page, (q) => !q.buttons.FortsetzenButton, 2000);
  check('"Fortsetzen" goes on with the run', p !== null);

  // left alone the planet meets something: the retry panel
  p = await until(page, (q) => q.buttons.RestartButton, 90000);
  check('a game over shows the retry panel', p !== null);
  await page.screenshot({ path: path.join(opts.work, 'page-game-over.png') });

  // back to the menu and "Beenden": a clean quit, the reminders waiting in the tab, a goodbye
  // with a way to play on; the menu's presses never asked the browser for notifications, and
  // "Beenden" asked it once (reminders on, never asked before)
  await tap(page, 'MainMenuButton');
  p = await until(page, (q) => q.scene === 'Mainmenu' && q.buttons.QuitButton, 3000);
  check('"Hauptmenü" leads back to the menu', p !== null);
  const askedBefore = await page.evaluate(() => window.morvalon.notificationsAsked);
  await tap(page, 'QuitButton');
  const ended = await page.waitForSelector('#ended:not([hidden])', { timeout: 5000 }).then(() => true, () => false);
  const after = await page.evaluate(() => ({ asked: window.morvalon.notificationsAsked, reminders: window.morvalon.reminders(), running: window.morvalon.probe().running }));
  check('"Beenden" ends the game cleanly with a goodbye', ended && !after.running);
  check('the quit leaves five reminders for the browser, which the menu\'s presses never asked and "Beenden" asked once',
        after.reminders === 5 && askedBefore === 0 && after.asked === 1,
        `reminders ${after.reminders}, asked ${askedBefore} time(s) before "Beenden", ${after.asked} after`);
  await page.screenshot({ path: path.join(opts.work, 'page-ended.png') });
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#ended-again')]);
  await booted(page);
  check('"Weiterspielen" starts the game again', (await probe(page)).scene === 'Mainmenu');

  const errors = page.consoleLines.filter((l) => /^(error|pageerror)/.test(l));
  check('no errors on the console', errors.length === 0, errors.slice(0, 3).join(' | '));
  await context.close();
}

// --- saves across a reload and a restart of the browser ----------------------------------------

async function saves() {
  const profile = freshProfile(opts.work, 'saves');
  let browser = await launch(opts.browser, profile);
  let page = await openPage(browser, opts.url);
  await booted(page);
  for (let i = 0; i < 15; i++) await tap(page, 'FreeMonde');  // 15 x 5 Monde
  let p = await until(page, (q) => q.labels.MondAnzeige === '75', 3000, '', 'MondAnzeige');
  check('"Gratis Monde" fifteen times makes 75 Monde', p !== null);
  await tap(page, 'ShowShopSelectorPanel');
  await tap(page, 'ShowShopPanel');
  // From here the page's periodic syncs are held back, so only the purchase itself can bring
  // the skin to the storage; the storage is read directly (IDBFS's own database) to see it there.
  await page.evaluate(() => {
    const sync = window.pageSync = Module.page.sync;
    window.heldSyncs = [];
    Module.page.sync = (why, commits) => (why === 'every second' ? window.heldSyncs.push(why) : sync(why, commits));
  });
  const storedBefore = await saveHolds(page, 'Skin2');
  const tapped = Date.now();
  await tap(page, 'Skin2Kaufen');
  p = await until(page, (q) => q.store.Skin2 === 1, 3000, 'Skin2', 'Skin2Kaufen');
  check('the skin is bought', p !== null && p.labels.Skin2Kaufen === '✓ Gekauft');
  let stored = false;
  while (!stored && Date.now() - tapped < 1000) stored = await saveHolds(page, 'Skin2');
  const storedMs = Date.now() - tapped;
  check('the purchase reaches the browser\'s storage at once, not with a periodic sync', !storedBefore && stored,
        `${storedBefore ? 'already stored before the purchase' : stored ? `in IndexedDB after ${storedMs} ms` : 'not in IndexedDB after 1 s'}`);
  await page.evaluate(() => { Module.page.sync = window.pageSync; });
  await page.screenshot({ path: path.join(opts.work, 'page-shop.png') });

  await page.reload({ waitUntil: 'load' });
  await booted(page);
  p = await probe(page, 'Skin2,Monde', '');
  check('after a reload the skin is still owned', p.store.Skin2 === 1, JSON.stringify(p.store));
  await browser.close();

  browser = await launch(opts.browser, profile);
  page = await openPage(browser, opts.url);
  await booted(page);
  await tap(page, 'ShowShopSelectorPanel');
  await tap(page, 'ShowShopPanel');
  p = await probe(page, 'Skin2', 'Skin2Kaufen');
  check('after a restart of the browser the skin is still owned', p.store.Skin2 === 1 && p.labels.Skin2Kaufen === '✓ Gekauft',
        `${JSON.stringify(p.store)} ${p.labels.Skin2Kaufen}`);

  // a stored save that cannot be read is moved aside with a message, and the game plays on; the
  // record is damaged in IndexedDB itself, from a runner's page (which neither plays nor touches
  // the player's storage)
  await browser.close();
  browser = await launch(opts.browser, profile);
  page = await openPage(browser, `${opts.url}?script=${encodeURIComponent('boot\nquit\n')}`);
  await page.waitForFunction('document.title === "done"', { timeout: 30000 });
  await page.evaluate((home, save) => new Promise((done, fail) => {
    const open = indexedDB.open(home);
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('FILE_DATA', 'readwrite');
      const files = tx.objectStore('FILE_DATA');
      const get = files.get(save);
      get.onsuccess = () => {
        files.delete(save + '-wal');
        files.delete(save + '-shm');
        const junk = new TextEncoder().encode('this is no save store, it was damaged'.repeat(200));
        files.put({ timestamp: new Date(), mode: get.result.mode, contents: junk }, save);
      };
      tx.oncomplete = () => { db.close(); done(); };
      tx.onabort = () => { db.close(); fail(tx.error); };
    };
  }), HOME, SAVE);
  await browser.close();
  browser = await launch(opts.browser, profile);
  page = await openPage(browser, opts.url);
  await booted(page);
  await sleep(300);
  const moved = page.consoleLines.find((l) => /save\.db.*nicht lesbar.*verschoben/.test(l));
  const aside = await page.evaluate((dir) => Module.FS.readdir(dir).filter((f) => /^save\.db\./.test(f)), path.posix.dirname(SAVE));
  p = await probe(page, 'Skin2');
  check('a damaged save is moved aside with a message, the game starts afresh', moved && aside.length > 0 && p.scene === 'Mainmenu' && p.store.Skin2 === null,
        `${moved || 'no message: ' + page.consoleLines.join(' | ')}; aside: ${aside.join(', ')}`);
  await page.screenshot({ path: path.join(opts.work, 'page-save-moved-aside.png') });
  await browser.close();
}

// --- what the page says when the browser lacks something ---------------------------------------

async function without(browser) {
  const cases = [
    { what: 'WebAssembly', hide: () => { delete window.WebAssembly; }, says: /ihm fehlt WebAssembly/, plays: false },
    { what: 'IndexedDB', hide: () => { Object.defineProperty(window, 'indexedDB', { get: () => undefined }); }, says: /keinen dauerhaften Speicher/, plays: true },
  ];
  for (const c of cases) {
    const context = await browser.createBrowserContext();
    const page = await openPage(context, opts.url, { width: 540, height: 960, deviceScaleFactor: 1 }, (p) => p.evaluateOnNewDocument(c.hide));
    const said = await page.waitForSelector('#notice:not([hidden])', { timeout: 10000 }).then(
      () => page.$eval('#notice-text', (e) => e.textContent), () => '');
    let plays = false;
    if (c.plays) plays = await booted(page).then(() => true, () => false);
    check(`without ${c.what} the page says so in German${c.plays ? ' and the game plays on' : ''}`,
          c.says.test(said) && plays === c.plays, said || 'nothing said');
    if (c.what === 'IndexedDB') await page.screenshot({ path: path.join(opts.work, 'page-no-storage.png') });
    await context.close();
  }
}

// --- other screens: a phone (small, dense, upright) and a wide desktop window -------------------

const screens = [
  { name: 'phone', ...PHONE },
  { name: 'desktop', width: 1920, height: 1080, deviceScaleFactor: 1, isMobile: false },
];

async function otherScreens(browser) {
  figures.screens = {};
  for (const s of screens) {
    const page = await openPage(browser, opts.url, { width: s.width, height: s.height, deviceScaleFactor: s.deviceScaleFactor, hasTouch: true, isMobile: s.isMobile });
    await booted(page);
    const size = await page.$eval('#canvas', (c) => [c.width, c.height]);
    const want = [s.width * s.deviceScaleFactor, s.height * s.deviceScaleFactor];
    check(`${s.name}: the canvas has a pixel for each of the screen's`, size[0] === want[0] && size[1] === want[1],
          `canvas ${size[0]}x${size[1]} for ${s.width}x${s.height} CSS pixels at ${s.deviceScaleFactor}x`);
    let p = await probe(page);
    check(`${s.name}: the menu sits in the middle of the screen`, Math.abs(p.buttons.PlayButton[0] - s.width / 2) < 2,
          `"Spielen" at x ${p.buttons.PlayButton[0]} of ${s.width}`);
    await page.screenshot({ path: path.join(opts.work, `page-${s.name}.png`) });
    if (s.isMobile) {
      // the reward code on a phone: a finger on the entry opens the phone's keyboard (a field of
      // the page's), and what it types is the entry's text, once
      await tap(page, 'ShowRewardCodePanel');
      const q = await until(page, (r) => r.entries.CodeText, 2000);
      await page.touchscreen.tap(q.entries.CodeText[0], q.entries.CodeText[1]);
      await sleep(100);
      const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
      await page.keyboard.type('MOND42');
      await sleep(100);
      await page.keyboard.press('Backspace');
      await sleep(100);
      const typed = await probe(page, '', 'CodeText');
      check(`${s.name}: a finger on the code's entry opens the keyboard, and what it types shows`,
            focused === 'typing' && typed.labels.CodeText === 'MOND4', `focus on #${focused}, entry "${typed.labels.CodeText}"`);
      await page.keyboard.press('Escape');
      const back = await until(page, (r) => r.buttons.PlayButton, 2000);
      check(`${s.name}: Escape on the phone's keyboard goes back`, back !== null);
    }
    await tap(page, 'PlayButton');
    await tap(page, 'EndlessSpaceButton');
    p = await until(page, (q) => q.scene === 'EndlessSpace' && q.player, 5000);
    check(`${s.name}: a flight starts with taps`, p !== null);
    await sleep(3000);
    p = await probe(page);
    figures.screens[s.name] = { canvas: size, frameMs: p.frameMs };
    console.log(`# run frame, ${s.name} (${size[0]}x${size[1]}): median ${p.frameMs.p50.toFixed(2)} ms, p95 ${p.frameMs.p95.toFixed(2)} ms over ${p.frameMs.count} frames`);
    await page.close();
  }
}

(async () => {
  const browser = await launch(opts.browser, freshProfile(opts.work));
  try {
    if (!opts.only || opts.only === 'scenarios') await scenarios(browser);
    if (!opts.only || opts.only === 'page') {
      await game(browser);
      await otherScreens(browser);
      await without(browser);
    }
  } catch (e) {
    check('the page tests ran to their end', false, e.stack);
  } finally {
    await browser.close();
  }
  try {
    if (!opts.only || opts.only === 'saves') await saves();
  } catch (e) {
    check('the save tests ran to their end', false, e.stack);
  }
  fs.writeFileSync(path.join(opts.work, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  process.exit(finish());
})();
