// The site's service worker: keeps the page and everything it needs in a
// cache of the browser's, so that after the first visit the calculator opens
// and calculates without the network.
//
// The build writes the cache's name and the list of files in (site/
// write_service_worker.cmake): the name carries a hash of the files'
// contents, so a site with any file changed is a new worker with a new
// cache, and the old cache goes when the new worker takes over.

// The worker's scope (the site's folder) in the name too: two copies of the
// site in two folders of one server keep their caches apart.
const SCOPE = self.registration.scope;
const CACHE = 'tessavo-@SITE_CONTENT_HASH@ ' + SCOPE;
const FILES = [@SITE_PRECACHE@];
// The batch's page and its module, kept once that page asks (below): a
// visitor of the calculator alone never downloads them.
const BATCH_FILES = [@SITE_BATCH_FILES@];

// Each file asked of the server with the browser's HTTP cache revalidated
// ('no-cache'), so that a new worker never stores a stale copy from an older
// site under its new name, yet a file the page has just loaded comes back as
// a short "not modified" instead of a second download.
self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()));
});

// The files belong together (the script and its module, the page and its
// style), so the new worker drops every other cache of this site and takes
// the open pages at once instead of leaving them on a mix of versions.
self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(
        names.filter((name) => name.startsWith('tessavo-') && name.endsWith(' ' + SCOPE) && name !== CACHE)
          .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The batch's page posts 'keep-batch' each time it opens: whatever of its
// files the cache lacks (all of them after a first visit, or after a new
// version replaced the cache) is fetched once, as at install.
self.addEventListener('message', (event) => {
  if (event.data !== 'keep-batch') return;
  event.waitUntil(
    caches.open(CACHE).then((cache) => Promise.all(BATCH_FILES.map((file) =>
      cache.match(file).then((kept) => kept || cache.add(new Request(file, { cache: 'no-cache' })))))));
});

// Cache first: whatever is in the cache is answered from it without asking
// the server; anything else (a file of another site, the single-file page)
// goes to the network as if there were no worker. The page is kept under the
// site's root alone, and its other name, index.html, is answered from there.
const PAGE = new URL('index.html', SCOPE).href;
// The cache is opened once for as long as the worker runs: a repeat visit
// asks it for the page and four or five files in a row.
let opened = null;
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  opened = opened || caches.open(CACHE);
  const navigate = event.request.mode === 'navigate';
  const url = new URL(event.request.url);
  const asked = navigate && url.origin + url.pathname === PAGE ? SCOPE : event.request;
  event.respondWith(
    opened
      .then((cache) => cache.match(asked, { ignoreSearch: navigate }))
      .then((cached) => cached || fetch(event.request)));
});
