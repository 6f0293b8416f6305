// sw.js — the service worker: the game starts without a connection once it has been played, and
// takes a new version at the next start that has one.
//
// Every file of the site but index.html, this worker and the manifest has its content's hash in
// its name (site.js), so a file of that name is always the same: they live in one cache for all
// versions ("morvalon-files"), answered from there and fetched only when missing. index.html and
// the manifest name the version's files; they are asked of the network first (a new version is
// taken at once), and answered from the version's own cache ("morvalon-pages-VERSION") when the
// network fails or is slower than NETWORK_MS. Installing a version fetches what the cache lacks;
// its activation drops what no longer belongs to the site.
'use strict';
// the site's version and files, filled in by site.js
self.MORVALON_SITE = { version: 'unbuilt', files: [] };

var SITE = self.MORVALON_SITE;
var FILES = 'morvalon-files';
var PAGES = 'morvalon-pages-' + SITE.version;
var UNHASHED = ['index.html', 'manifest.webmanifest'];
var NETWORK_MS = 4000;

function url(name) { return new URL(name, self.registration.scope).href; }
var hashed = SITE.files.filter(function (f) { return UNHASHED.indexOf(f) < 0; }).map(url);

self.addEventListener('install', function (event) {
  event.waitUntil(Promise.all([
    caches.open(PAGES).then(function (pages) {
      // the version's own page: revalidated, never an older copy from the browser's cache
      return Promise.all(UNHASHED.map(function (f) {
        return fetch(url(f), { cache: 'no-cache' }).then(function (r) {
          if (!r.ok) throw new Error(f + ': ' + r.status);
          return pages.put(url(f), r);
        });
      }));
    }),
    caches.open(FILES).then(function (files) {
      return Promise.all(hashed.map(function (u) {
        return files.match(u).then(function (have) {
          // the browser's cache may hold it already (the page's own download): that is fine,
          // its name is its content
          return have || fetch(u).then(function (r) {
            if (!r.ok) throw new Error(u + ': ' + r.status);
            return files.put(u, r);
          });
        });
      }));
    }),
  ]).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(Promise.all([
    caches.keys().then(function (names) {
      return Promise.all(names.filter(function (n) { return n.indexOf('morvalon-pages-') === 0 && n !== PAGES; })
        .map(function (n) { return caches.delete(n); }));
    }),
    caches.open(FILES).then(function (files) {
      return files.keys().then(function (requests) {
        return Promise.all(requests.filter(function (r) { return hashed.indexOf(r.url) < 0; })
          .map(function (r) { return files.delete(r); }));
      });
    }),
  ]).then(function () { return self.clients.claim(); }));
});

// The network's answer, unless it fails or takes longer than NETWORK_MS: then the cached one.
function networkFirst(request, cached) {
  return new Promise(function (resolve) {
    var done = false;
    var fallback = function () {
      if (done) return;
      cached().then(function (r) {
        if (done) return;
        if (r) { done = true; resolve(r); }
      });
    };
    var timer = setTimeout(fallback, NETWORK_MS);
    fetch(request).then(function (r) {
      clearTimeout(timer);
      if (done) return;
      done = true;
      resolve(r);
    }, function () {
      clearTimeout(timer);
      cached().then(function (r) {
        if (done) return;
        done = true;
        resolve(r || Response.error());
      });
    });
  });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var u = new URL(request.url);
  if (u.origin !== self.location.origin) return;
  var inScope = u.href.indexOf(self.registration.scope) === 0;
  var name = inScope ? u.pathname.slice(new URL(self.registration.scope).pathname.length) : null;
  if (request.mode === 'navigate' || name === '' || name === 'index.html') {
    // index.html with any query (the runner's ?script=…)
    event.respondWith(networkFirst(request, function () { return caches.match(url('index.html'), { cacheName: PAGES }); }));
  } else if (name === 'manifest.webmanifest') {
    event.respondWith(networkFirst(request, function () { return caches.match(url(name), { cacheName: PAGES }); }));
  } else if (hashed.indexOf(u.origin + u.pathname) >= 0) {
    event.respondWith(caches.open(FILES).then(function (files) {
      return files.match(u.origin + u.pathname).then(function (have) {
        return have || fetch(request).then(function (r) {
          if (r.ok) files.put(u.origin + u.pathname, r.clone());
          return r;
        });
      });
    }));
  }
  // anything else (another version's file, a file outside the site) goes to the network as it would
});
