// The disk offline after one visit: the page and its program's two files
// (named by their content) are kept in a cache of this worker's own. The
// page itself comes from the network first, so the next visit online picks
// up a new version (whose names are new, and whose worker is new too); the
// program's files never change under their names, so they come from the
// cache first. web/build.sh writes the names and the version in.
'use strict';
const kFiles = ['./', 'sports-disk.js', 'sports-disk.wasm'];
const kCache = 'sports-disk-dev';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('sports-disk-') && k !== kCache)
                                     .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).then((response) => {
      if (response.ok && !url.search) {
        const copy = response.clone();
        caches.open(kCache).then((cache) => cache.put('./', copy));
      }
      return response;
    }, () => caches.open(kCache).then((cache) => cache.match('./'))
      .then((page) => page || Response.error())));
    return;
  }
  event.respondWith(caches.open(kCache).then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
