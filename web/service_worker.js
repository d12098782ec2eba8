// Lattice_Spin's service worker: keeps the page's files from the first visit on, so that the page
// loads and plays with the network gone.
//
// scripts/build-web.sh writes the build's name into it, a digest of the files'
// bytes: a new build is a new worker, which the browser installs beside the
// old one; it keeps the new files and drops the old ones.
"use strict";

const build = "BUILD";

// Each copy of the page keeps its files apart, so that two of them under one
// host, in different folders, never drop each other's.
const keptFor = `lattice-spin ${self.registration.scope}`;
const kept = `${keptFor} ${build}`;

// Every file of the page beside this one but the preview picture, which only
// other sites ask for. The page itself is also asked for as its folder.
const files = [
  "index.html", "lattice_spin.js", "anthem.ogg", "lattice_spin.webmanifest",
  "lattice-spin-192.png", "lattice-spin-512.png", "lattice-spin-maskable-192.png", "lattice-spin-maskable-512.png",
];
const page = new URL("index.html", self.registration.scope).href;
const keptAddresses = new Set(files.map((file) => new URL(file, self.registration.scope).href));

self.addEventListener("install", (event) => {
  // asked of the host again, not taken from the browser's cache, which may
  // still hold an older build's file; the new worker takes over at once, as the
  // page asks for nothing more once it plays
  event.waitUntil(caches.open(kept)
    .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith(`${keptFor} `) && name !== kept).map((name) => caches.delete(name)))));
});

// The files kept answer from the cache, and anything else from the network as usual.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET")
    return;
  const address = new URL(event.request.url);
  address.search = "";
  address.hash = "";
  const wanted = address.href === self.registration.scope ? page : address.href;
  if (!keptAddresses.has(wanted))
    return;
  event.respondWith(caches.open(kept)
    .then((cache) => cache.match(wanted))
    .then((answer) => answer || fetch(event.request)));
});
