// touch_test.js — the game in the page on a phone (390×844 CSS pixels at 3×, touch only), played
// by a finger as a player plays it: the reward code typed on the phone's keyboard and redeemed
// with its Enter, the speaker in the corner switching the sound, the steering pads reaching the
// screen's bottom edge through the bar below the 9:16 play area, and every button of every
// panel of the main menu and of the run's screens, reached by taps, big enough for a fingertip
// (36 CSS pixels tall, 6 from the next).
//
//   node tests/web/touch_test.js --url URL --work DIR [--browser PATH] [--only code|speaker|pads|sizes]
//
// --work gets the browser profile, the pictures (touch-*.png) and figures.json (the smallest
// button and gap seen). Exit status 0 when every check passed.
'use strict';
const fs = require('fs');
const path = require('path');
const {
  options, check, finish, sleep, launch, freshProfile, PHONE, openPage, probe, until, booted, tap, tapAt, press, fingers,
} = require('./browser');

const opts = options('node tests/web/touch_test.js --url URL --work DIR [--browser PATH] [--only code|speaker|pads|sizes]');
const figures = {};
const wanted = (group) => !opts.only || opts.only === group;

// The play area's bottom edge on the phone, CSS pixels: the 9:16 picture is as wide as the
// screen and stands in its middle.
const playBottom = (PHONE.height + (PHONE.width * 16) / 9) / 2;

// --- the reward code on the phone's keyboard ----------------------------------------------------

async function code(page) {
  // the page's field for the phone's keyboard types letters as they are: codes are case-sensitive
  const field = await page.$eval('#typing', (f) => ({
    type: f.type, inputMode: f.inputMode, autocapitalize: f.getAttribute('autocapitalize'),
    autocorrect: f.getAttribute('autocorrect'), spellcheck: f.spellcheck, autocomplete: f.getAttribute('autocomplete'),
  }));
  check('the code field neither capitalises nor corrects', field.type === 'text' && field.inputMode === 'text' &&
        field.autocapitalize === 'none' && field.autocorrect === 'off' && field.spellcheck === false && field.autocomplete === 'off',
        JSON.stringify(field));

  await tap(page, 'ShowRewardCodePanel');
  const q = await until(page, (r) => r.entries.CodeText, 2000);
  if (!check('the code panel opens with a tap', q !== null)) return;
  await page.touchscreen.tap(q.entries.CodeText[0], q.entries.CodeText[1]);
  await sleep(100);
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
  await page.keyboard.type('Tirovell');
  const typed = await until(page, (r) => r.labels.CodeText === 'Tirovell', 2000, '', 'CodeText');
  check('"Tirovell" typed on the phone\'s keyboard shows as typed', focused === 'typing' && typed !== null,
        `focus on #${focused}, entry "${(await probe(page, '', 'CodeText')).labels.CodeText}"`);
  await page.keyboard.press('Enter');
  const said = 'Code Tirovell eingelöst! Glückwunsch, du erhählst 100 Monde.';
  const redeemed = await until(page, (r) => r.labels.OutputText === said && r.labels.MondAnzeige === '100', 2000,
                               'Tirovell', 'OutputText,MondAnzeige');
  const r = await probe(page, 'Tirovell', 'OutputText,MondAnzeige,CodeText');
  const keyboard = await page.evaluate(() => document.activeElement && document.activeElement.id);
  check('its Enter redeems the code: 100 Monde, the code counted', redeemed !== null && r.store.Tirovell === 1,
        `"${r.labels.OutputText}", Monde ${r.labels.MondAnzeige}, counted ${r.store.Tirovell}`);
  check('and closes the phone\'s keyboard, the code left in the entry', keyboard !== 'typing' && r.labels.CodeText === 'Tirovell',
        `focus on #${keyboard}`);
  await page.screenshot({ path: path.join(opts.work, 'touch-code.png') });
  await page.keyboard.press('Escape');
  await until(page, (s) => s.buttons.PlayButton, 2000);
}

// --- the speaker in the corner --------------------------------------------------------------------

// The share of pixels inside `box` ([cx, cy, w, h], CSS pixels) that differ between two
// screenshots of the page (PNG, base64).
async function changedIn(page, a, b, box) {
  return page.evaluate(async (pa, pb, bx, dpr) => {
    const read = async (b64) => {
      const bmp = await createImageBitmap(new Blob([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], { type: 'image/png' }));
      const c = new OffscreenCanvas(bmp.width, bmp.height);
      c.getContext('2d').drawImage(bmp, 0, 0);
      return c.getContext('2d').getImageData(0, 0, bmp.width, bmp.height);
    };
    const x = await read(pa), y = await read(pb);
    const x0 = Math.round((bx[0] - bx[2] / 2) * dpr), x1 = Math.round((bx[0] + bx[2] / 2) * dpr);
    const y0 = Math.round((bx[1] - bx[3] / 2) * dpr), y1 = Math.round((bx[1] + bx[3] / 2) * dpr);
    let changed = 0;
    for (let py = y0; py < y1; py++)
      for (let px = x0; px < x1; px++) {
        const i = (py * x.width + px) * 4;
        const d = Math.abs(x.data[i] - y.data[i]) + Math.abs(x.data[i + 1] - y.data[i + 1]) + Math.abs(x.data[i + 2] - y.data[i + 2]);
        if (d > 40) changed++;
      }
    return changed / ((x1 - x0) * (y1 - y0));
  }, a, b, box, PHONE.deviceScaleFactor);
}

async function speaker(page, where) {
  let q = await probe(page);
  const box = q.speaker;
  const shot = () => page.screenshot({ encoding: 'base64' });
  const loud = await shot();
  await tapAt(page, box[0], box[1]);
  q = await probe(page);
  const crossed = await shot();
  const changed = await changedIn(page, loud, crossed, box);
  check(`${where}: a tap on the speaker mutes, and the speaker shows it`, q.muted && changed > 0.02,
        `muted ${q.muted}, ${(changed * 100).toFixed(1)} % of its box changed`);
  await tapAt(page, box[0], box[1]);
  q = await probe(page);
  check(`${where}: a second tap switches the sound on again`, !q.muted);
  return loud;
}

// --- the steering pads at the bottom edge --------------------------------------------------------

async function pads(page, cdp) {
  let q = await probe(page);
  const [left, right] = q.padBoxes;
  const edge = (b) => b[1] + b[3] / 2;
  check('the pads reach the screen\'s bottom edge', Math.abs(edge(left) - PHONE.height) < 1 && Math.abs(edge(right) - PHONE.height) < 1 &&
        left[1] - left[3] / 2 < playBottom,
        `pads ${left.map(Math.round)} and ${right.map(Math.round)}, the play area ends at ${playBottom.toFixed(1)}`);
  const bar = (await page.screenshot({ encoding: 'base64' }));
  fs.writeFileSync(path.join(opts.work, 'touch-pads.png'), Buffer.from(bar, 'base64'));
  // in the bar below the play area: the pad brighter than the gap between the two
  const lit = await page.evaluate(async (b64, pts, dpr) => {
    const bmp = await createImageBitmap(new Blob([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], { type: 'image/png' }));
    const c = new OffscreenCanvas(bmp.width, bmp.height);
    c.getContext('2d').drawImage(bmp, 0, 0);
    return pts.map(([x, y]) => { const d = c.getContext('2d').getImageData(Math.round(x * dpr), Math.round(y * dpr), 1, 1).data; return d[0] + d[1] + d[2]; });
  }, bar, [[left[0] - left[2] * 0.3, PHONE.height - 20], [PHONE.width / 2, PHONE.height - 20]], PHONE.deviceScaleFactor);
  check('the pads are drawn in the bar below the play area', lit[0] > lit[1] + 20, `pad ${lit[0]}, between the pads ${lit[1]}`);

  // a finger 4 pixels above the bottom edge, below each pad, steers that way
  const x = async () => (await probe(page)).player[0];
  const steer = async (at, ms) => {
    const x0 = await x();
    await fingers(cdp, 'touchStart', [at]);
    await sleep(ms);
    const x1 = await x();
    await fingers(cdp, 'touchEnd', []);
    await sleep(60);
    return x1 - x0;
  };
  const toLeft = await steer([left[0], PHONE.height - 4], 250);
  const toRight = await steer([right[0], PHONE.height - 4], 250);
  const between = await steer([PHONE.width / 2, PHONE.height - 4], 250);
  check('a finger at the bottom edge below a pad steers', toLeft < -5 && toRight > 5 && Math.abs(between) < 1,
        `below the left pad ${toLeft.toFixed(0)} px, below the right ${toRight.toFixed(0)} px, between them ${between.toFixed(0)} px`);
}

// --- every button big enough for a fingertip ------------------------------------------------------

const kMinHeight = 36, kMinGap = 6;  // CSS pixels

// The gap between two boxes ([cx, cy, w, h]); 0 when they touch or overlap.
function gapBetween(a, b) {
  const dx = Math.max(0, Math.abs(a[0] - b[0]) - (a[2] + b[2]) / 2);
  const dy = Math.max(0, Math.abs(a[1] - b[1]) - (a[3] + b[3]) / 2);
  return Math.hypot(dx, dy);
}

// Every pressable thing of the screen showing now measured: the buttons a press reaches, the
// sound switch, the pads. Faults go to `faults`, the smallest to `smallest`.
async function measure(page, screen, faults, smallest) {
  const q = await probe(page);
  const things = q.shown.filter((b) => !b.below).map((b) => [b.path, b.box]);
  things.push(['the sound switch', q.speaker]);
  if (q.padBoxes) things.push(['the left pad', q.padBoxes[0]], ['the right pad', q.padBoxes[1]]);
  const r = (b) => `[${b.map((v) => v.toFixed(1)).join(', ')}]`;
  for (let i = 0; i < things.length; i++) {
    const [an, ab] = things[i];
    if (ab[3] < smallest.height) Object.assign(smallest, { height: ab[3], tallest: `${screen}: ${an}` });
    if (ab[3] < kMinHeight) faults.push(`${screen}: ${an} ${r(ab)} is ${ab[3].toFixed(1)} px tall`);
    for (let j = i + 1; j < things.length; j++) {
      const [bn, bb] = things[j];
      const g = gapBetween(ab, bb);
      if (g < smallest.gap) Object.assign(smallest, { gap: g, closest: `${screen}: ${an} and ${bn}` });
      if (g < kMinGap) faults.push(`${screen}: ${an} ${r(ab)} is ${g.toFixed(1)} px from ${bn} ${r(bb)}`);
    }
  }
}

const screenOf = (q) => `${q.scene}:${[...q.panels].sort().join('+')}`;

// Every panel of the main menu reached by taps, depth first: on each screen (the panels that
// show) every button a press reaches is tapped once; a screen not seen before is measured and
// walked in turn, then the walk goes back (Escape, or from the main panel along the taps that
// led there). A button that leaves the menu (a flight, "Beenden") is not walked here.
async function walkMenus(page, faults, smallest) {
  const seen = new Map();  // screen -> the taps that lead there
  const settled = new Set();  // buttons whose tap showed the same screen again: not tapped twice
  const main = screenOf(await probe(page));
  const leaves = new Set(['QuitButton']);  // ends the game: the page test's "Beenden" covers it
  const goTo = async (taps) => {
    for (let i = 0; i < 8 && screenOf(await probe(page)) !== main; i++) await press(page, 'Escape');
    if (screenOf(await probe(page)) !== main) {  // no way back by Escape: the page again, its save kept
      await page.reload({ waitUntil: 'load' });
      await booted(page);
    }
    for (const t of taps) await tap(page, t);
  };
  const visit = async (taps) => {
    const here = screenOf(await probe(page));
    seen.set(here, taps);
    await measure(page, here, faults, smallest);
    const names = (await probe(page)).shown.filter((b) => !b.below && !b.locked).map((b) => b.path.split('/').pop());
    for (const name of names) {
      if (settled.has(name) || leaves.has(name)) continue;
      if (screenOf(await probe(page)) !== here) await goTo(taps);
      const q = await probe(page);
      if (!q.buttons[name]) continue;  // gone with what an earlier tap bought or switched
      await tap(page, name);
      const now = await probe(page);
      if (!now.running || now.scene !== 'Mainmenu') {
        leaves.add(name);
        if (!now.running) throw new Error(`${name} ended the game`);
        await backToMenu(page);
        await goTo(taps);
        continue;
      }
      const there = screenOf(now);
      if (there === here) settled.add(name);
      else if (!seen.has(there)) await visit([...taps, name]);
    }
  };
  await visit([]);
  await goTo([]);
  return seen;
}

// From a run back to the main menu as a player goes: pause, "Hauptmenü".
async function backToMenu(page) {
  let q = await probe(page);
  if (q.scene === 'Mainmenu') return;
  if (!q.buttons.MainMenuButton) {
    await tap(page, 'PauseButton');
    q = await until(page, (r) => r.buttons.MainMenuButton, 2000);
  }
  await tap(page, 'MainMenuButton');
  await until(page, (r) => r.scene === 'Mainmenu' && r.buttons.PlayButton, 5000);
}

// The run's screens by taps: a flight playing and paused, in the winter too, a lost run's
// panel, a level with its caption. (A level's finish is far off by taps; the layout test
// measures its panel with the same code.)
async function walkRuns(page, cdp, faults, smallest) {
  const screens = [];
  const look = async (name) => {
    await measure(page, name, faults, smallest);
    screens.push(name);
  };
  const fly = async (button) => {
    await tap(page, 'PlayButton');
    await until(page, (q) => q.buttons[button], 2000);
    await tap(page, button);
    return until(page, (q) => q.scene !== 'Mainmenu' && q.player && q.buttons.PauseButton, 8000);
  };
  const pauseAndLook = async (name) => {
    await tap(page, 'PauseButton');
    if (await until(page, (q) => q.buttons.FortsetzenButton, 2000)) await look(`${name} paused`);
  };
  if (await fly('EndlessSpaceButton')) {
    await look('EndlessSpace playing');
    await pauseAndLook('EndlessSpace');
    await tap(page, 'FortsetzenButton');
    // steer onto the first enemy planet (at 3.5 units left of the middle) and meet it
    const q = await probe(page);
    const unit = (PHONE.width * 16) / 9 / 18;  // the camera shows 18 units from bottom to top
    const aim = PHONE.width / 2 - 3.5 * unit;
    await fingers(cdp, 'touchStart', [q.pads[0]]);
    await until(page, (r) => !r.player || r.player[0] <= aim, 3000);
    await fingers(cdp, 'touchEnd', []);
    if (await until(page, (r) => r.buttons.RestartButton, 90000)) {
      await page.screenshot({ path: path.join(opts.work, 'touch-game-over.png') });
      await look('EndlessSpace game over');
      await tap(page, 'RestartWinterButton');
      if (await until(page, (r) => r.scene === 'EndlessSpaceWinter' && r.player && r.buttons.PauseButton, 8000)) {
        await look('EndlessSpaceWinter playing');
        await pauseAndLook('EndlessSpaceWinter');
      }
    }
    await backToMenu(page);
  }
  if (await fly('Level1Button')) {
    await look('Level1 with its caption');
    await pauseAndLook('Level1');
    await backToMenu(page);
  }
  return screens;
}

async function sizes(page, cdp) {
  const faults = [];
  const smallest = { height: Infinity, gap: Infinity };
  // a player who owns the season pass, so that the locker shows too: the code's 100 Monde and
  // "Gratis Monde" up to the pass's 400
  let q = await probe(page, 'Season1Pass', 'MondAnzeige');
  for (let i = 0; i < 120 && Number(q.labels.MondAnzeige) < 400; i++) {
    await tap(page, 'FreeMonde');
    q = await probe(page, 'Season1Pass', 'MondAnzeige');
  }
  await tap(page, 'ShowSeasonPanel');
  await tap(page, 'ShowSeason1PassPanel');
  await tap(page, 'Season1PassKaufen');
  q = await until(page, (r) => r.store.Season1Pass === 1, 2000, 'Season1Pass');
  check('the season pass is bought by taps', q !== null);
  await press(page, 'Escape');
  await press(page, 'Escape');
  await until(page, (r) => r.buttons.PlayButton, 2000);

  const t0 = Date.now();
  const menus = await walkMenus(page, faults, smallest);
  const runs = await walkRuns(page, cdp, faults, smallest);
  figures.smallest = smallest;
  figures.walkMs = Date.now() - t0;
  console.log(`# ${menus.size} menu screens and ${runs.length} run screens walked by taps in ${((Date.now() - t0) / 1000).toFixed(0)} s; ` +
              `smallest ${smallest.height.toFixed(1)} px tall (${smallest.tallest}), smallest gap ${smallest.gap.toFixed(1)} px (${smallest.closest})`);
  // the desktop's layout test walks the same eleven by presses
  check('taps reach every panel of the main menu', menus.size >= 11, [...menus.keys()].join(', '));
  check('taps reach the run\'s screens: playing, paused, lost, winter, a level', runs.length >= 6, runs.join(', '));
  check(`every button, the speaker and the pads at least ${kMinHeight} CSS px tall and ${kMinGap} from the next`,
        faults.length === 0, faults.slice(0, 8).join('; '));
}

(async () => {
  const browser = await launch(opts.browser, freshProfile(opts.work));
  try {
    // The phone stays out of fullscreen here: headless Chromium's fullscreen keeps its touch
    // regions at the size of its own 800×600 window, so every finger below 600 CSS px would be
    // one the page may not hold (the browser says "Ignored attempt to cancel a touchstart"), which
    // no phone does. The first tap's fullscreen is app_test.js's.
    const page = await openPage(browser, opts.url, PHONE, (p) => p.evaluateOnNewDocument(() => {
      Element.prototype.requestFullscreen = undefined;
      Element.prototype.webkitRequestFullscreen = undefined;
    }));
    await booted(page);
    const cdp = await page.createCDPSession();
    if (wanted('code')) await code(page);
    if (wanted('speaker')) {
      const menu = await speaker(page, 'the menu');
      fs.writeFileSync(path.join(opts.work, 'touch-menu.png'), Buffer.from(menu, 'base64'));
    }
    if (wanted('pads') || wanted('speaker')) {
      await tap(page, 'PlayButton');
      await until(page, (q) => q.buttons.EndlessSpaceButton, 2000);
      await tap(page, 'EndlessSpaceButton');
      const run = await until(page, (q) => q.scene === 'EndlessSpace' && q.player && q.padBoxes, 8000);
      if (check('a flight starts with taps', run !== null)) {
        if (wanted('speaker')) await speaker(page, 'a flight');
        if (wanted('pads')) await pads(page, cdp);
      }
      await backToMenu(page);
    }
    if (wanted('sizes')) await sizes(page, cdp);
    const errors = page.consoleLines.filter((l) => /^(error|pageerror)/.test(l));
    check('no errors on the console', errors.length === 0, errors.slice(0, 3).join(' | '));
  } catch (e) {
    check('the touch tests ran to their end', false, e.stack);
  } finally {
    await browser.close();
  }
  fs.writeFileSync(path.join(opts.work, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  process.exit(finish());
})();
