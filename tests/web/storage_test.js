// storage_test.js — a browser save that cannot be lost or wiped, in headless Chromium:
//   kept     each kind of change a player must never lose (a skin and shots bought, free Monde,
//            a skin equipped, a code redeemed, a level finished, a game over's highscore and
//            XP), the page closed 300 ms after it — a reload, the tab closed, the browser closed,
//            one trial each — and the game opened again on the same profile: it is all there.
//            How long each took to reach IndexedDB goes to figures.json. A run's counts whose
//            writes of every second are held back are kept by the page going (hidden or left).
//   tabs     a second tab of the game says so and offers "Hier spielen"; taking over starts from
//            what the first tab last did, the first stops writing and offers the game back; a
//            tab that hangs and cannot answer has the game taken after a while, and writes
//            nothing when it comes to.
//   cleared  the site's data cleared (and the database deleted from the page) while the game
//            runs: the save is written again at once, the page says so in one German line in a
//            bar that covers no button, and nothing is lost.
//   link     a runner link that would draw a picture over the save leaves the save's records
//            byte for byte as they were, and its script says it refused the shot.
//   back     the browser's back on the game-over panel goes to the main menu; on the main
//            panel it leaves the page.
//
//   node tests/web/storage_test.js --url URL --work DIR [--browser PATH] [--only GROUP]
'use strict';
const fs = require('fs');
const path = require('path');
const {
  options, check, finish, sleep, launch, freshProfile, PHONE, PORTRAIT, newPage, openPage, openWindow,
  probe, until, booted, tap, tapUntil, HOME, SAVE, records, saveHolds,
} = require('./browser');

const opts = options('node tests/web/storage_test.js --url URL --work DIR [--browser PATH] [--only kept|tabs|cleared|link|back]');
const figures = { kept: {} };

// --- the player's ways, by taps ------------------------------------------------------------

const shows = (name) => (p) => p.buttons && p.buttons[name];

async function freeMonde(page, times) {
  const before = Number((await probe(page, 'Monde')).store.Monde || 0);
  for (let i = 0; i < times; i++) {
    await tap(page, 'FreeMonde');
    await sleep(60);
  }
  const p = await until(page, (q) => q.store.Monde === before + 5 * times, 3000, 'Monde');
  if (!p) throw new Error(`"Gratis Monde" ${times} times did not make ${before + 5 * times} Monde`);
}

async function toShop(page) {
  await tapUntil(page, 'ShowShopSelectorPanel', shows('ShowShopPanel'));
  await tapUntil(page, 'ShowShopPanel', shows('Skin2Kaufen'));
}

async function toMenu(page) {
  for (let i = 0; i < 4 && !(await probe(page)).buttons.PlayButton; i++) {
    await page.keyboard.press('Escape');
    await until(page, shows('PlayButton'), 500);
  }
}

async function intoLevel1(page) {
  await tapUntil(page, 'PlayButton', shows('Level1Button'));
  await tapUntil(page, 'Level1Button', (q) => q.scene === 'Level1' && q.player, 5000);
}

// Level 1 flown straight on: the enemy in the middle at y 145 is shot down with bought shots
// (fired from the tenth second on, when it comes within reach), and the finish line is reached.
async function flyLevel1ToTheFinish(page) {
  const end = Date.now() + 60000;
  while (Date.now() < end) {
    const p = await probe(page, '', 'ScoreAnzeige');
    if (p.buttons.NextLevelButton) return p;
    if (p.buttons.RestartButton) throw new Error('the run ended before the finish line');
    if (Number(p.labels.ScoreAnzeige) >= 1000 && p.buttons.ShootButton) {
      await page.touchscreen.tap(p.buttons.ShootButton[0], p.buttons.ShootButton[1]);
    }
    await sleep(120);
  }
  throw new Error('no finish line in 60 s');
}

// --- kept: a change, the page closed 300 ms after it, the game opened again -----------------

// Each kind: what comes before the change (not timed), the change, when the probe shows it, and
// the stored keys that must come back as they were then.
const kinds = [
  {
    name: 'a skin bought', keys: 'Skin2,Skin2Sel,Monde',
    before: async (page) => { await freeMonde(page, 15); await toShop(page); },
    change: (page) => tap(page, 'Skin2Kaufen'),
    shows: (p) => p.store.Skin2 === 1 && p.store.Monde === 0,
  },
  {
    name: 'shots bought', keys: 'Munition,Monde',
    before: async (page) => {
      await freeMonde(page, 4);
      await tapUntil(page, 'ShowShopSelectorPanel', shows('Munition1Kaufen'));
    },
    change: (page) => tap(page, 'Munition1Kaufen'),
    shows: (p) => p.store.Munition === 25 && p.store.Monde === 0,
  },
  {
    name: 'free Monde', keys: 'Monde',
    before: async () => {},
    change: async (page) => { for (let i = 0; i < 4; i++) { await sleep(40); await tap(page, 'FreeMonde'); } },
    shows: (p) => p.store.Monde === 20,
  },
  {
    name: 'a skin equipped', keys: 'Skin1Sel,Skin2Sel',
    before: async (page) => {
      await freeMonde(page, 25);
      await toShop(page);
      await tapUntil(page, 'Skin1Kaufen', () => true);
      await until(page, (q) => q.store.Skin1Sel === 1, 2000, 'Skin1Sel');
      await tap(page, 'Skin2Kaufen');
      await until(page, (q) => q.store.Skin2Sel === 1, 2000, 'Skin2Sel');
    },
    change: (page) => tap(page, 'Skin1Select'),
    shows: (p) => p.store.Skin1Sel === 1 && p.store.Skin2Sel === null,
  },
  {
    name: 'a code redeemed', keys: 'Tirovell,Monde',
    before: async (page) => {
      const p = await tapUntil(page, 'ShowRewardCodePanel', (q) => q.entries.CodeText);
      await page.touchscreen.tap(p.entries.CodeText[0], p.entries.CodeText[1]);
      await sleep(100);
      await page.keyboard.type('Tirovell');
      await until(page, (q) => q.labels.CodeText === 'Tirovell', 2000, '', 'CodeText');
    },
    change: (page) => tap(page, 'RewardButton'),
    shows: (p) => p.store.Tirovell === 1 && p.store.Monde === 100,
  },
  {
    name: 'a level finished', keys: 'Level2,Monde,Munition',
    before: async (page) => {
      await freeMonde(page, 4);
      await tapUntil(page, 'ShowShopSelectorPanel', shows('Munition1Kaufen'));
      await tap(page, 'Munition1Kaufen');
      await until(page, (q) => q.store.Munition === 25, 2000, 'Munition');
      await toMenu(page);
      await intoLevel1(page);
    },
    change: (page) => flyLevel1ToTheFinish(page),
    shows: (p) => p.store.Level2 === 1,
    event: 'durable',  // the level's key, a flag
  },
  {
    name: 'a game over (highscore, XP)', keys: 'Highscore,XP,Monde',
    before: intoLevel1,
    change: (page) => until(page, shows('RestartButton'), 40000),
    shows: (p) => p.store.Highscore > 0 && p.store.XP > 0,
    event: 'time stopped',
  },
  {
    // counts alone, their writes of every second held back: only hiding or leaving the page
    // writes them (a closed browser is hidden first: its tab goes to the background)
    name: 'a run\'s counts, written by the page going', keys: 'Highscore,XP', leaving: true,
    before: async (page) => {
      await tapUntil(page, 'PlayButton', shows('EndlessSpaceButton'));
      await tapUntil(page, 'EndlessSpaceButton', (q) => q.scene === 'EndlessSpace' && q.player, 5000);
      await until(page, (q) => q.store.XP >= 1, 3000, 'XP');
      await page.evaluate(() => {
        const sync = Module.page.sync;
        Module.page.sync = (why, commits) => { if (why !== 'every second') sync(why, commits); };
      });
    },
    change: (page) => until(page, (q) => q.store.XP >= 3, 4000, 'XP'),
    shows: (p) => p.store.XP >= 3,
    atLeast: true,
  },
];

const closings = [
  { name: 'reloaded', reopen: async (t) => { await t.page.reload({ waitUntil: 'load' }); } },
  {
    name: 'tab closed',
    reopen: async (t) => {
      await t.page.close({ runBeforeUnload: true });
      t.page = await openPage(t.browser, opts.url);
    },
  },
  {
    name: 'browser closed',
    reopen: async (t, kind) => {
      if (kind.leaving) {
        await (await t.browser.newPage()).bringToFront();  // the player switches away, then closes it all
        await sleep(100);
      }
      await t.browser.close();
      t.browser = await launch(opts.browser, t.profile);
      t.page = await openPage(t.browser, opts.url);
    },
  },
];

// One trial: a fresh profile, the kind's change, 300 ms, the closing, the game again.
async function trial(kind, closing, n) {
  const t = { profile: freshProfile(opts.work, `kept-${n}`) };
  t.browser = await launch(opts.browser, t.profile);
  try {
    t.page = await openPage(t.browser, opts.url);
    await booted(t.page);
    await sleep(200);
    await kind.before(t.page);
    // a press counts when the finger lifts: the page notes when the last one did
    await t.page.evaluate(() => {
      window.addEventListener('touchend', () => { window.lastLift = performance.now(); }, true);
    });
    await kind.change(t.page);
    const started = await t.page.evaluate(() => window.lastLift || performance.now());
    let wall = Date.now() - Math.round(await t.page.evaluate((s) => performance.now() - s, started));
    const at = await until(t.page, kind.shows, kind.event ? 3000 : 290, kind.keys);
    if (!at) return { ok: false, detail: 'the change did not show' };
    if (kind.event) wall = Date.now();  // seen now: the close comes 300 ms after it
    // the write that took the change (its commit): for a press, the first after it; for a
    // game's event, the one its frame started (its reason says so), or an earlier one when
    // nothing was new at the event (a game over right after the second's write)
    let write = null, log = [];
    while (!write && Date.now() - wall < 290) {
      log = await t.page.evaluate(() => window.morvalon.syncLog());
      write = log.find((e) => e.ok && e.commits >= at.commits && (kind.event || e.at >= started));
      if (!write) await sleep(10);
    }
    const ms = !write ? null : !kind.event ? write.done - started : write.why === kind.event ? write.done - write.at : 0;
    if (kind.leaving) write = null;  // written as the page goes, not before
    await sleep(Math.max(0, 300 - (Date.now() - wall)));
    await closing.reopen(t, kind);
    await booted(t.page);
    const again = await probe(t.page, kind.keys);
    const want = {};
    for (const k of kind.keys.split(',')) want[k] = at.store[k];
    const ok = kind.atLeast ? Object.keys(want).every((k) => again.store[k] >= want[k])
                            : JSON.stringify(again.store) === JSON.stringify(want);
    const detail = `${ok ? '' : `had ${JSON.stringify(want)}, found ${JSON.stringify(again.store)}; `}` +
      (kind.leaving ? 'written as the page went' : write ? `in IndexedDB ${ms.toFixed(1)} ms after ${kind.event ? 'its frame' : 'the finger lifted'}, the write ${(write.done - write.at).toFixed(1)} ms ` +
               `(${write.why}, ${write.files} files, ${write.bytes} bytes)`
             : `not in IndexedDB before the close: commit ${at.commits}, writes ${log.map((e) => `${(e.at - started).toFixed(0)} ms ${e.why} ${e.commits}`).join(', ')}`);
    return { ok, ms, write: write && write.done - write.at, why: write && write.why, detail };
  } catch (e) {
    return { ok: false, detail: e.message };
  } finally {
    await t.browser.close().catch(() => {});
  }
}

async function kept() {
  let n = 0;
  for (const kind of kinds) {
    // the three trials of a kind side by side, each in a browser of its own
    const runs = await Promise.all(closings.map((c) => trial(kind, c, n++)));
    runs.forEach((r, i) => check(`${kind.name}, ${kind.leaving && i === 2 ? 'hidden and the browser closed' : `the page ${closings[i].name}`} 300 ms later: kept`,
                                 r.ok, r.detail));
    if (kind.leaving) continue;
    const ms = runs.map((r) => r.ms).filter((x) => x !== null && x !== undefined);
    figures.kept[kind.name] = {
      msToIndexedDB: ms.map((x) => Math.round(x * 10) / 10),
      msOfTheWrite: runs.map((r) => r.write).filter((x) => x !== null && x !== undefined).map((x) => Math.round(x * 10) / 10),
      why: runs.map((r) => r.why),
    };
    console.log(`# ${kind.name}: in IndexedDB ${ms.map((x) => x.toFixed(0)).join(', ')} ms after ${kind.event ? 'its frame' : 'the finger lifted'}`);
  }
}

// --- counts: at most a second behind -----------------------------------------------------

async function counts(browser) {
  const page = await openPage(browser, opts.url);
  await booted(page);
  await intoLevel1(page);  // straight on, it flies some 12 s
  await sleep(8000);
  const log = (await page.evaluate(() => window.morvalon.syncLog())).filter((e) => e.why === 'every second' && e.ok);
  const gaps = log.slice(1).map((e, i) => e.at - log[i].at);
  const longest = Math.max(...gaps);
  const slowest = Math.max(...log.map((e) => e.done - e.at));
  const cost = Math.max(...log.map((e) => e.cost));
  figures.counts = { writes: log.length, longestGapMs: Math.round(longest), slowestWriteMs: Math.round(slowest * 10) / 10,
                     mostPageMs: Math.round(cost * 100) / 100, largestBytes: Math.max(...log.map((e) => e.bytes)) };
  console.log(`# counts in a run: written every ${gaps.map((g) => g.toFixed(0)).join(', ')} ms, each in IndexedDB within ${slowest.toFixed(1)} ms, ` +
              `the page's own part at most ${cost.toFixed(2)} ms (${figures.counts.largestBytes} bytes)`);
  check('a run\'s counts (score, XP) reach IndexedDB at least every second', log.length >= 3 && longest < 1150,
        `${log.length} writes, the longest gap ${longest.toFixed(0)} ms`);
  await page.close();
}

// --- tabs: one game per profile ------------------------------------------------------------

const plays = (page) => page.evaluate(() => window.morvalon.plays);
const panel = (page) => page.evaluate(() => {
  const p = document.getElementById('elsewhere');
  return p && !p.hidden ? { text: p.textContent, button: p.querySelector('button').hidden ? null : p.querySelector('button').textContent } : null;
});
const syncs = (page) => page.evaluate(() => window.morvalon.syncLog().length);

async function tabs() {
  const profile = freshProfile(opts.work, 'tabs');
  const browser = await launch(opts.browser, profile);
  try {
    const a = await openPage(browser, opts.url);
    await booted(a);
    await freeMonde(a, 2);

    // a second window: told, not playing, nothing read yet
    const b = await openWindow(browser, opts.url);
    await b.waitForFunction('window.morvalon.plays === "elsewhere"', { timeout: 5000 }).catch(() => {});
    const told = await panel(b);
    check('a second window of the game says so in German and offers "Hier spielen"',
          told && /Morvalon läuft schon/.test(told.text) && told.button === 'Hier spielen' && (await probe(b)).running === false,
          told ? `"${told.text}" [${told.button}]` : `plays: ${await plays(b)}`);
    await b.screenshot({ path: path.join(opts.work, 'storage-second-tab.png') });

    // the first window plays on beside it, and what it does last is what the second one starts
    // from, even what it has not written yet (its own writes are held back here: only handing
    // the game over writes them)
    await a.evaluate(() => { Module.page.sync = () => {}; });
    await freeMonde(a, 2);
    const handed = Date.now();
    await b.click('#elsewhere button');
    await booted(b, 10000);
    figures.handOverMs = Date.now() - handed;
    console.log(`# "Hier spielen" to the game shown in the second window: ${figures.handOverMs} ms`);
    let pa = await until(a, () => true, 100);
    let pb = await probe(b, 'Monde');
    check('"Hier spielen": the second window starts from what the first one did last, written as it let go', pb.store.Monde === 20,
          `Monde ${pb.store.Monde}`);
    const lost = await panel(a);
    check('the first tab stops and says so, with a way to take the game back',
          (await plays(a)) === 'lost' && lost && /woanders/.test(lost.text) && lost.button === 'Hier weiterspielen',
          lost ? `"${lost.text}" [${lost.button}]` : `plays: ${await plays(a)}`);
    await a.screenshot({ path: path.join(opts.work, 'storage-taken-over.png') });

    // the first window writes nothing from now on, whatever is pressed there, and when it is
    // hidden and left
    const framesA = (await probe(a)).frames, writesA = await syncs(a);
    await a.touchscreen.tap(pa.buttons.FreeMonde[0], pa.buttons.FreeMonde[1]);
    await a.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
      window.dispatchEvent(new Event('pagehide'));
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
    });
    await freeMonde(b, 1);
    await sleep(300);
    check('the first window runs no frame and writes nothing after it let go',
          (await probe(a)).frames === framesA && (await syncs(a)) === writesA,
          `frames ${framesA} -> ${(await probe(a)).frames}, writes ${writesA} -> ${await syncs(a)}`);
    await b.reload({ waitUntil: 'load' });
    await booted(b);
    pb = await probe(b, 'Monde');
    check('what the second window did is kept: the first one never wrote over it', pb.store.Monde === 25, `Monde ${pb.store.Monde}`);

    // the first window takes the game back: from what the second one did
    await Promise.all([a.waitForNavigation({ waitUntil: 'load' }), a.click('#elsewhere button')]);
    await booted(a, 10000);
    pa = await probe(a, 'Monde');
    check('"Hier weiterspielen" takes the game back, from what the other tab saved', pa.store.Monde === 25 && (await plays(b)) === 'lost',
          `Monde ${pa.store.Monde}; the other tab: ${await plays(b)}`);
    await b.close();

    // a tab that hangs cannot answer: after a while the game is taken from it (by a second tab,
    // which hides the first), and when it comes to, it writes nothing
    await freeMonde(a, 1);  // 30
    await sleep(200);
    await a.evaluate(() => { setTimeout(() => { const end = Date.now() + 6000; while (Date.now() < end); }, 50); });
    await sleep(100);
    const c = await openPage(browser, opts.url);
    await c.waitForFunction('window.morvalon.plays === "elsewhere"', { timeout: 5000 });
    const asked = Date.now();
    await c.bringToFront();
    await c.click('#elsewhere button');
    await booted(c, 15000);
    const took = Date.now() - asked;
    figures.takenFromAHungTabMs = took;
    let pc = await probe(c, 'Monde');
    check('a tab that hangs and cannot answer has the game taken after a few seconds, with what it saved',
          pc.store.Monde === 30 && took > 2500 && took < 8000, `after ${took} ms, Monde ${pc.store.Monde}`);
    await freeMonde(c, 1);  // 35
    const beforeThaw = await records(c, HOME, SAVE);
    await a.waitForFunction('window.morvalon.plays === "lost"', { timeout: 10000 }).catch(() => {});
    // come to, it is hidden and left: the ways a page writes
    await a.bringToFront();
    await a.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await sleep(500);
    const afterThaw = await records(c, HOME, SAVE);
    check('come to, the tab it was taken from knows and writes nothing',
          (await plays(a)) === 'lost' && JSON.stringify(afterThaw) === JSON.stringify(beforeThaw),
          `plays: ${await plays(a)}; records ${JSON.stringify(afterThaw) === JSON.stringify(beforeThaw) ? 'as they were' : 'changed'}`);
    await c.bringToFront();
    await c.reload({ waitUntil: 'load' });
    await booted(c);
    pc = await probe(c, 'Monde');
    check('and what the new tab did is kept', pc.store.Monde === 35, `Monde ${pc.store.Monde}`);
    const errors = c.consoleLines.filter((l) => /^pageerror/.test(l));
    check('no page errors in the tabs', errors.length === 0, errors.slice(0, 3).join(' | '));
    await a.close();
    await c.close();

    // a browser without Web Locks cannot tell: the save itself names the tab that owns it, and
    // a tab that finds another one named there writes nothing and stops
    const old = await openPage(browser, opts.url, PORTRAIT, (p) => p.evaluateOnNewDocument(() => {
      Object.defineProperty(navigator, 'locks', { get: () => undefined });
    }));
    await booted(old);
    const now = await openWindow(browser, opts.url);
    await booted(now);
    await freeMonde(now, 1);  // 40
    await tap(old, 'FreeMonde');  // 40 there too: a second press would make 45 over the other's 40
    await sleep(100);
    await tap(old, 'FreeMonde');
    await old.waitForFunction('window.morvalon.plays === "lost"', { timeout: 5000 }).catch(() => {});
    await now.reload({ waitUntil: 'load' });
    await booted(now);
    const pn = await probe(now, 'Monde');
    check('without Web Locks, a tab that no longer owns the save has its write refused and stops',
          (await plays(old)) === 'lost' && pn.store.Monde === 40, `the old tab: ${await plays(old)}; Monde ${pn.store.Monde}`);
  } finally {
    await browser.close();
  }
}

// --- cleared: the storage goes while the game runs, and comes back -----------------------

// The bar's box and font, and the buttons and steering pads it covers (their boxes from the probe).
async function bar(page) {
  const box = await page.evaluate(() => {
    const n = document.getElementById('notice');
    if (!n || n.hidden) return null;
    const r = n.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height, px: parseFloat(getComputedStyle(document.getElementById('notice-text')).fontSize),
             text: document.getElementById('notice-text').textContent };
  });
  if (!box) return null;
  const p = await probe(page);
  const pressable = Object.entries(p.buttons).concat((p.padBoxes || []).map((pad, i) => [i ? 'the right pad' : 'the left pad', pad]))
    .concat(p.speaker ? [['the speaker', p.speaker]] : []);
  box.covers = pressable.filter(([, [x, y, w, h]]) =>
    x + w / 2 > box.x && x - w / 2 < box.x + box.w && y + h / 2 > box.y && y - h / 2 < box.y + box.h).map(([n]) => n);
  return box;
}

async function cleared() {
  const ways = [
    {
      name: 'the site\'s data cleared', viewport: PORTRAIT,
      clear: async (page) => {
        const cdp = await page.createCDPSession();
        await cdp.send('Storage.clearDataForOrigin', { origin: new URL(opts.url).origin, storageTypes: 'indexeddb' });
      },
    },
    {
      name: 'the database deleted from the page', viewport: PHONE,
      clear: (page) => page.evaluate(() => new Promise((done) => {
        const r = indexedDB.deleteDatabase('/home/web_user');
        r.onsuccess = r.onerror = () => done();
      })),
    },
  ];
  for (const way of ways) {
    const profile = freshProfile(opts.work, 'cleared');
    const browser = await launch(opts.browser, profile);
    try {
      const page = await openPage(browser, opts.url, way.viewport);
      await booted(page);
      await freeMonde(page, 2);
      await sleep(200);
      const cleared = Date.now();
      const noticesBefore = (await page.evaluate(() => window.morvalon.notices)).length;
      await way.clear(page);
      const said = await page.waitForFunction(() => /Speicher geleert/.test(document.getElementById('notice-text').textContent) &&
                                             !document.getElementById('notice').hidden, { timeout: 8000 }).then(() => true, () => false);
      const saidMs = Date.now() - cleared;
      const held = await saveHolds(page, 'Monde');
      const rewrite = (await page.evaluate(() => window.morvalon.syncLog())).filter((e) => e.why === 'the storage came back' && e.ok).pop();
      (figures.cleared = figures.cleared || {})[way.name] = { saidMs, rewriteMs: rewrite && Math.round((rewrite.done - rewrite.at) * 10) / 10,
                                                             bytes: rewrite && rewrite.bytes };
      console.log(`# ${way.name}: said ${saidMs} ms after it, the whole save (${rewrite && rewrite.bytes} bytes) written again in ${rewrite && (rewrite.done - rewrite.at).toFixed(1)} ms`);
      const b = await bar(page);
      check(`${way.name}: the save is written again at once and the page says so`, said && held,
            `${said ? `"${b && b.text}"` : 'nothing said'}; ${held ? 'in IndexedDB again' : 'not in IndexedDB'}`);
      await page.screenshot({ path: path.join(opts.work, `storage-cleared-${way.viewport.isMobile ? 'phone' : 'tall'}.png`) });
      const english = /connection|closing|error|exception|database/i;
      const said1 = (await page.evaluate(() => window.morvalon.notices)).slice(noticesBefore);
      check(`${way.name}: one short German line, at least 14 px, covering no button of the menu`,
            b && b.px >= 14 && b.h <= 48 && b.covers.length === 0 && !english.test(b.text) && b.text.length <= 80 && said1.length === 1,
            b ? `${b.px} px, ${Math.round(b.w)}x${Math.round(b.h)} at ${Math.round(b.x)},${Math.round(b.y)}; covers ${b.covers.join(', ') || 'nothing'}; ` +
                `said: ${said1.join(' | ')}` : 'no bar');
      const details = page.consoleLines.filter((l) => /storage went/.test(l));
      check(`${way.name}: the details go to the console`, details.length > 0, details[0]);
      await freeMonde(page, 1);
      // in a run too, the bar covers none of its buttons
      await intoLevel1(page);
      const r = await bar(page);
      check(`${way.name}: in a run the bar covers no button and no steering pad either`, r && r.covers.length === 0,
            r ? `covers ${r.covers.join(', ') || 'nothing'}` : 'no bar');
      await page.screenshot({ path: path.join(opts.work, `storage-cleared-run-${way.viewport.isMobile ? 'phone' : 'tall'}.png`) });
      await page.reload({ waitUntil: 'load' });
      await booted(page);
      const p = await probe(page, 'Monde');
      check(`${way.name}: everything from before and after is kept`, p.store.Monde === 15, `Monde ${p.store.Monde}`);
    } catch (e) {
      check(`${way.name}: ran to its end`, false, e.message);
    } finally {
      await browser.close();
    }
  }
}

// --- link: a runner's script never touches the player's save -----------------------------

async function link() {
  const profile = freshProfile(opts.work, 'link');
  const browser = await launch(opts.browser, profile);
  try {
    let page = await openPage(browser, opts.url);
    await booted(page);
    await freeMonde(page, 2);
    await sleep(300);
    await page.close();
    page = await openPage(browser, `${opts.url}?script=`);  // an empty script: a page of the site to look from
    const before = await records(page, HOME, SAVE);
    const crafted = [
      '?script=boot%0Aframes%201%0Ashot%20/home/web_user/.local/share/morvalon/save.db%0Aquit&save=x',
      `?script=${encodeURIComponent('boot\nframes 1\nshot ../home/web_user/.local/share/morvalon/save.db-wal\nquit\n')}`,
    ];
    for (const q of crafted) {
      const run = await openPage(browser, opts.url + q);
      await run.waitForFunction('document.title === "done"', { timeout: 30000 });
      const out = await run.$eval('#runner-output', (e) => e.textContent);
      check(`the crafted link ${q.slice(0, 70)}… is refused by its script`, /ERROR line 3: shot refused: /.test(out),
            out.trim().split('\n').slice(-2).join(' | '));
      await run.close();
    }
    const after = await records(page, HOME, SAVE);
    check('the player\'s save (save.db and its log in IndexedDB) is byte for byte as it was',
          before && Object.keys(before).length > 0 && JSON.stringify(after) === JSON.stringify(before),
          `${Object.keys(before || {}).map((k) => `${path.basename(k)} ${before[k].size} bytes`).join(', ')}`);
    const everything = await records(page, HOME);
    const slot = await records(page, '/runner');
    check('a script\'s slot (&save=x) lives in the runner\'s own storage, not the player\'s',
          slot && slot['/runner/slots/x.db'] && !Object.keys(everything).some((k) => /slots/.test(k)),
          `runner's: ${Object.keys(slot || {}).join(', ')}`);
    await page.close();
    page = await openPage(browser, opts.url);
    await booted(page);
    const p = await probe(page, 'Monde');
    const moved = page.consoleLines.find((l) => /nicht lesbar/.test(l));
    check('the game starts on the save as it was', p.store.Monde === 10 && !moved, `Monde ${p.store.Monde}${moved ? `; ${moved}` : ''}`);
  } finally {
    await browser.close();
  }
}

// --- back: never out of the game but from the main panel ---------------------------------

async function back() {
  const profile = freshProfile(opts.work, 'back');
  const browser = await launch(opts.browser, profile);
  try {
    const page = await newPage(browser);
    await page.goto(`${opts.url}driver-was-here`, { waitUntil: 'load' }).catch(() => {});
    const before = page.url();
    await page.goto(opts.url, { waitUntil: 'load' });
    await booted(page);
    await intoLevel1(page);
    let p = await until(page, shows('RestartButton'), 40000);
    check('a game over shows its panel', p !== null);
    await page.goBack();
    p = await until(page, (q) => q.scene === 'Mainmenu' && q.buttons.PlayButton, 5000);
    check('the browser\'s back on the game-over panel is "Hauptmenü": the main menu, in the game', p !== null && page.url().startsWith(opts.url),
          `${p ? p.scene : 'not the main menu'}; at ${page.url()}`);
    await sleep(300);
    await page.goBack();
    await page.waitForFunction((u) => window.location.href === u, { timeout: 5000 }, before).catch(() => {});
    check('on the main menu\'s main panel the browser\'s back leaves the page', page.url() === before, `at ${page.url()}`);
  } finally {
    await browser.close();
  }
}

(async () => {
  const groups = { kept, tabs, cleared, link, back };
  try {
    for (const [name, run] of Object.entries(groups)) {
      if (opts.only && opts.only !== name) continue;
      const t0 = Date.now();
      await run();
      if (name === 'kept') {
        const profile = freshProfile(opts.work, 'counts');
        const browser = await launch(opts.browser, profile);
        await counts(browser).finally(() => browser.close());
      }
      console.log(`# ${name}: ${((Date.now() - t0) / 1000).toFixed(0)} s`);
    }
  } catch (e) {
    check('the storage tests ran to their end', false, e.stack);
  }
  fs.writeFileSync(path.join(opts.work, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  process.exit(finish());
})();
