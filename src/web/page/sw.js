// The service worker: keeps every file of this build, so a later visit starts without the network. Files under
// a hashed name never change and come from the store first; the pages come from the network while it answers,
// so a new build is seen at once, and from the store without it.
'use strict';

// Filled in as the page is published.
const FILES = /*FILES*/[];
const STORE = 'kabumi-/*VERSION*/';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(STORE).then((store) => store.addAll(FILES)).then(() => self.skipWaiting()));
});

// Older builds' stores go once this one is ready.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith('kabumi-') && name !== STORE).map((name) => caches.delete(name)),
  )).then(() => self.clients.claim()));
});

const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1) || 'index.html';
  if (!FILES.includes(name)) return;
  if (HASHED.test(name)) {
    event.respondWith(caches.match(name).then((kept) => kept || fetch(event.request)));
    return;
  }
  // A page's address may carry options (?console, ?command=...): the stored page is the same file.
  event.respondWith(fetch(event.request).catch(() => caches.match(name)));
});
