// app_test.js — the browser game as an installable, offline, fast web app, in headless Chromium
// through puppeteer-core:
//   site       the site's folder (nothing else in it, hashed names, .br and .gz), serve.js's
//              answers (encodings, validators, caching), the fonts' check (fonts.py)
//   downloads  each of the program's files cut off, stalled, short, refused, damaged: a German
//              message naming it, "Erneut versuchen" that brings the game up; the runner's page
//              ending; one progress bar over all three files
//   app        the manifest and its icons, the favicon and touch icon, Chromium's installability;
//              the first and second visit on a 1.5 Mbit/s line with 150 ms latency (bytes on the
//              wire, the first menu frame), a start without a connection, a new version at the
//              next start; cold and warm boots, the phone's run frame with and without 4x CPU
//   phone      fullscreen on a phone's first tap (not a desktop's click), the hint for a phone held
//              sideways (not a desktop window), a flight paused by turning the phone
//
//   node tests/web/app_test.js --url URL --site DIR --work DIR [--browser PATH] [--only GROUP]
//
// URL serves the site in DIR (scripts/web.sh test: build-web/game); the groups that stop the
// server or change the site start serve.js of their own on a copy. --work gets the browser
// profiles, the pictures (app-*.png) and figures.json. Exit status 0 when every check passed.
'use strict';
const fs = require('fs');
const path = require('path');

const { options, check, finish, launch, freshProfile } = require('./browser');
const { figures } = require('./app/harness');
const site = require('./app/site_checks');
const downloads = require('./app/downloads');
const webapp = require('./app/webapp');

const opts = options('node tests/web/app_test.js --url URL --site DIR --work DIR [--browser PATH] [--only site|downloads|app|phone]',
                     ['url', 'site', 'work']);

(async () => {
  figures.work = opts.work;
  const want = (group) => !opts.only || opts.only === group;
  const t0 = Date.now();
  const step = async (name, fn) => {
    console.log(`# ${name} (at ${((Date.now() - t0) / 1000).toFixed(0)} s)`);
    await fn();
  };
  let browser = null;
  try {
    if (want('site')) {
      await step('the site\'s folder', () => site.folder(opts.site));
      await step('serve.js', () => site.serving(opts.site));
      await step('the fonts\' check', () => site.fonts(opts.work));
    }
    browser = await launch(opts.browser, freshProfile(opts.work));
    if (want('downloads')) {
      await step('the progress bar', () => downloads.progress(browser, opts.url));
      await step('failed downloads', () => downloads.failures(browser, opts.url));
    }
    if (want('app')) {
      await step('the manifest', () => webapp.manifest(browser, opts.url));
      await step('the visits', () => webapp.visits(opts.browser, opts.site, opts.work));
      await step('boots', () => webapp.boots(browser, opts.url));
      await step('the phone\'s run frame', () => webapp.phoneFrames(browser, opts.url));
    }
    if (want('phone')) await step('a phone', () => webapp.phone(browser, opts.url));
  } catch (e) {
    check('the web app tests ran to their end', false, e.stack);
  } finally {
    if (browser) await browser.close();
  }
  delete figures.work;
  fs.writeFileSync(path.join(opts.work, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  process.exit(finish());
})();
