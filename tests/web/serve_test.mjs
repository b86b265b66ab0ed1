// The page as the project's own server sends it (tools/web_site/serve.py, what scripts/web.sh serve runs): each
// file compressed as the browser asked, with Content-Encoding, cached for good under a hashed name and
// revalidated otherwise; then a visit in the browser, and a second visit with the server gone, which the
// service worker starts from what it kept.
// Usage: node serve_test.mjs PAGE_DIR SERVE_PY
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { check, launch, openPage, SAFETY_MS } from './browser.mjs';

const [pageDir, servePy] = process.argv.slice(2);

// The server on a free port of 127.0.0.1; resolves once it printed its address.
function startServer() {
  const server = spawn('python3', [servePy, pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = text.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (found) resolve({ server, base: found[0].slice(0, -1) });
    });
    server.on('exit', (code) => reject(new Error('the server ended with status ' + code)));
  });
}

// The path is sent as written, dots and all.
function get(url, headers = {}) {
  const { hostname, port, pathname } = new URL(url.replace(/\/\.\.\//g, '/_up_/'));
  const request = { hostname, port, path: pathname.replace(/\/_up_\//g, '/../'), headers };
  return new Promise((resolve, reject) => {
    http.get(request, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

function decoded(response) {
  const encoding = response.headers['content-encoding'];
  if (encoding === 'br') return zlib.brotliDecompressSync(response.body);
  if (encoding === 'gzip') return zlib.gunzipSync(response.body);
  return response.body;
}

let failures = 0;
const expect = (condition, message) => { if (!condition) failures++; check(condition, message); };

const { server, base } = await startServer();
let stopped = false;
const stop = () => { if (!stopped) { stopped = true; server.kill(); } };
const browser = await launch();
try {
  // Every kind of file, by the name the page gives it.
  const page = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
  const manifest = JSON.parse(page.match(/var kabumiFiles = (.*?);<\/script>/)[1]);
  const script = page.match(/src="(kabumi\.[0-9a-f]{12}\.js)"/)[1];
  const brotli = fs.existsSync(path.join(pageDir, manifest.data.url + '.br'));
  const files = [
    { name: 'index.html', hashed: false },
    { name: 'sw.js', hashed: false },
    { name: script, hashed: true },
    { name: manifest.program.url, hashed: true },
    { name: manifest.data.url, hashed: true },
  ];
  for (const file of files) {
    const original = fs.readFileSync(path.join(pageDir, file.name));
    const response = await get(`${base}/${file.name}`, { 'Accept-Encoding': 'gzip, deflate, br' });
    const cache = response.headers['cache-control'] || '';
    expect(response.status === 200 && response.headers['content-encoding'] === (brotli ? 'br' : 'gzip') &&
      decoded(response).equals(original) && response.body.length < original.length,
      `${file.name}: sent ${response.headers['content-encoding']}-compressed, ${response.body.length} of ${original.length} bytes, and decodes to the file`);
    expect(response.headers.vary === 'Accept-Encoding', `${file.name}: the answer varies with Accept-Encoding`);
    expect(file.hashed ? /max-age=31536000/.test(cache) && /immutable/.test(cache) : cache === 'no-cache' && !!response.headers.etag,
      `${file.name}: ${file.hashed ? 'cached for good under its hashed name' : 'revalidated on every visit'} (${cache})`);
    if (!file.hashed) {
      const again = await get(`${base}/${file.name}`, { 'Accept-Encoding': 'gzip, deflate, br', 'If-None-Match': response.headers.etag });
      expect(again.status === 304 && again.body.length === 0, `${file.name}: unchanged, it is not sent again (status ${again.status})`);
    }
  }
  const gzipOnly = await get(`${base}/${manifest.data.url}`, { 'Accept-Encoding': 'gzip' });
  const plain = await get(`${base}/${manifest.data.url}`);
  expect(gzipOnly.headers['content-encoding'] === 'gzip' && decoded(gzipOnly).equals(plain.body) &&
    plain.headers['content-encoding'] === undefined && plain.body.length === manifest.data.size,
    'a browser without Brotli gets gzip, one without either the file itself');
  const outside = await get(`${base}/../CMakeCache.txt`);
  const hidden = await get(`${base}/%2e%2e/x`);
  expect(outside.status === 404 && hidden.status === 404, 'nothing outside the folder is served');

  // The first visit loads, the service worker keeps every file; the second starts with the server gone.
  const first = await openPage(browser, `${base}/index.html`);
  await first.waitForLine('PRESS SPACEBAR TO CONTINUE');
  await first.waitForFrames(2);
  await first.page.waitForFunction(() => navigator.serviceWorker.ready.then(() => true), { timeout: SAFETY_MS });
  const kept = await first.page.evaluate(async () => (await caches.keys()).length);
  expect(kept === 1, 'the service worker keeps this build\'s files');
  expect(first.problems.length === 0, 'the first visit put no error on the console ' + first.problems.join('; '));
  await first.page.close();
  stop();
  const second = await openPage(browser, `${base}/index.html?console`);
  await second.waitForLine('PRESS SPACEBAR TO CONTINUE');
  await second.waitForFrames(2);
  const failed = await second.page.evaluate(() => !!document.getElementById('failure'));
  expect(!failed, 'with the server gone, a second visit starts the game from what the service worker kept');
  await second.page.close();
} catch (error) {
  failures++;
  console.log('FAILED: ' + (error.stack || error));
} finally {
  await browser.close();
  stop();
}
process.exit(failures === 0 ? 0 : 1);
