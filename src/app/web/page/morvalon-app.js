// morvalon-app.js — the page as an app: the service worker (sw.js) that lets the game start
// without a connection, fullscreen on a phone's first tap, and the hint to hold a phone upright.
//
// window.morvalonApp (what the page's tests read):
//   serviceWorker  'none' (not asked yet or no worker in this browser), 'registered', 'failed'
//   fullscreen     whether the first tap asked for fullscreen, and it came
//   turnHint       whether "Bitte drehe dein Gerät" shows
(function () {
  'use strict';

  var runner = new URLSearchParams(window.location.search).has('script');
  var el = function (id) { return document.getElementById(id); };
  var app = window.morvalonApp = {
    serviceWorker: 'none',
    fullscreen: false,
    turnHint: false,
    firstFrame: function () {},
  };
  if (runner) return;  // the runner's page is a test's: no worker, no fullscreen, no hint

  // --- the service worker ------------------------------------------------------------------

  // Registered once the game shows its first frame: the worker then keeps what the page has just
  // downloaded (it comes from the browser's cache), and never competes with the first download.
  app.firstFrame = function (Module) {
    app.module = Module;
    if (!('serviceWorker' in navigator)) {
      // plain http on another host than this machine: the game plays, only not offline
      console.info('morvalon: this browser gives the page no service worker: the game needs a connection at every start');
      return;
    }
    navigator.serviceWorker.register('sw.js', { scope: './' }).then(function () {
      app.serviceWorker = 'registered';
    }, function (e) {
      app.serviceWorker = 'failed';
      console.warn('morvalon: the service worker could not be registered (' + (e && e.message || e) +
                   '): the game needs a connection at every start');
    });
  };

  // --- a phone: fullscreen on the first tap, and upright -------------------------------------

  // A phone: a finger is the pointer, and its screen is small (the shorter side at most
  // PHONE_SIDE CSS pixels; a tablet's is 600 and more). The screen, not the window: a small
  // window on a large touch screen is no phone.
  var PHONE_SIDE = 540;
  var coarse = window.matchMedia('(pointer: coarse)');
  var isPhone = function () { return coarse.matches && Math.min(screen.width, screen.height) <= PHONE_SIDE; };
  var installed = window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)');

  // Browsers allow fullscreen only in answer to a press; a finger's press counts when it lifts.
  // The tap is the game's as well (the first "Spielen" plays).
  var asked = false;
  function fullscreenOnFirstTap() {
    if (asked) return;
    asked = true;
    ['pointerup', 'touchend'].forEach(function (t) { window.removeEventListener(t, fullscreenOnFirstTap, true); });
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!isPhone() || installed.matches || !request || document.fullscreenElement) return;
    var asking;
    try {
      asking = request.call(root, { navigationUI: 'hide' });
    } catch (e) {
      return;  // not allowed here: the game plays in the browser's own frame
    }
    Promise.resolve(asking).then(function () {
      app.fullscreen = !!(document.fullscreenElement || document.webkitFullscreenElement);
      // where the browser can, it keeps the phone upright while fullscreen
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(function () {});
    }, function () {});
  }
  ['pointerup', 'touchend'].forEach(function (t) { window.addEventListener(t, fullscreenOnFirstTap, true); });

  // A phone held sideways (its window wider than tall) gets the hint instead of a play area a
  // few fingers wide; a desktop window of any shape does not. While it shows, a run pauses as
  // when the page is hidden, and goes on only with the player's "Fortsetzen".
  var sideways = window.matchMedia('(orientation: landscape)');
  function turn() {
    var show = isPhone() && sideways.matches;
    if (show === app.turnHint) return;
    app.turnHint = show;
    el('turn').hidden = !show;
    var Module = window.Module;
    if (Module && Module._morvalon_page_hidden) Module._morvalon_page_hidden(show ? 1 : 0);
  }
  [sideways, coarse].forEach(function (q) {
    if (q.addEventListener) q.addEventListener('change', turn);
    else q.addListener(turn);
  });
  window.addEventListener('resize', turn);
  turn();
})();
