#!/usr/bin/env node
// Serves the built browser page on 127.0.0.1 (only this machine), for playing it and for its tests.
//
//   node tools/serve_page.mjs [FOLDER] [PORT]     (default build/web/page, port 8080; 0 picks one)
// Prints the address. Every file is sent with its type and "no-cache" (the page's service worker
// keeps what playing offline needs).

import { createServer } from 'node:http';
import { readFileSync, existsSync, statSync } from 'node:fs';
import { join, extname, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// Serves `folder` on 127.0.0.1 at `port` (0: a free one); resolves to { url, close, requests },
// `requests` being the paths asked for so far.
export function serve(folder, port = 0) {
  const requests = [];
  const top = normalize(resolve(folder));
  const server = createServer((request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    requests.push(path);
    let file = normalize(join(top, path));
    if (file !== top && !file.startsWith(top + sep)) {
      response.writeHead(403).end();
      return;
    }
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
    if (!existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    response.end(readFileSync(file));
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      done({ url, requests, close: () => new Promise((closed) => server.close(closed)) });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = resolve(process.argv[2] || 'build/web/page');
  const port = Number(process.argv[3] ?? 8080);
  if (!existsSync(join(folder, 'index.html'))) {
    console.error(`serve_page: no page in ${folder} (build it with scripts/web)`);
    process.exit(1);
  }
  try {
    const { url } = await serve(folder, port);
    console.log(`Beeline is served at ${url} (Ctrl+C stops it)`);
  } catch (error) {
    console.error(`serve_page: cannot serve on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  }
}
