// Keeps Beeline on the phone: the first visit stores the page and the game's files, and from then
// on they are served from here, so the game starts without a connection. The build names the
// cache (@BUILD_VERSION@): a new build is fetched whole and replaces the old one in one step, so
// the page never mixes files of two builds.
'use strict';

const CACHE = 'beeline-@BUILD_VERSION@';
const FILES = [
  './',
@PAGE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names
        .filter((name) => name.startsWith('beeline-') && name !== CACHE)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The game's own files come from the cache (the address's query is the game's command line, so it
// does not make another file); anything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((kept) => kept || fetch(request)));
});
