// Figures of the page in headless Chromium, served as a static host serves it (tools/web_site/serve.py:
// compressed, with cache headers); scripts/web_bench.sh prints them beside the desktop's. The time from the start
// of loading to the first drawn frame and the bytes over the wire until then, in fresh browser profiles, at full
// speed and over a link of 4 Mbit/s with 40 ms latency (Chromium's network emulation); a second visit of the
// same profile; and the timedemo's frame rate and slowest frame. RASTERISER (browser.mjs: swiftshader, the
// default, or mesa) names what draws WebGL; with any but the default only what drawing moves is measured, the first
// visits and the timedemo, as the second visit and the slow link measure the cache and the network.
// Usage: node bench.mjs PAGE_DIR CORPUS_DIR RECORDING_NAME RUNS SERVE_PY OUT_JSON [RASTERISER]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { launch, openPage, webglRenderer } from './browser.mjs';

const [pageDir, corpusDir, recording, runs, servePy, outJson, rasteriser = 'swiftshader'] = process.argv.slice(2);
const drawingOnly = rasteriser !== 'swiftshader';

// The page's folder with the recording beside it, as a player's site would hold both.
const site = fs.mkdtempSync('/tmp/kabumi-bench-');
for (const name of fs.readdirSync(pageDir)) fs.symlinkSync(`${fs.realpathSync(pageDir)}/${name}`, `${site}/${name}`);
fs.copyFileSync(`${corpusDir}/${recording}.rec`, `${site}/${recording}.rec`);
const server = spawn('python3', [servePy, site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve, reject) => {
  let text = '';
  server.stdout.on('data', (chunk) => {
    text += chunk;
    const found = text.match(/http:\/\/127\.0\.0\.1:\d+/);
    if (found) resolve(found[0]);
  });
  server.on('exit', () => reject(new Error('the server ended')));
});

// One visit: milliseconds to the first drawn frame and the bytes that crossed the wire until then.
async function visit(context, network) {
  const page = await context.newPage();
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  if (network) await session.send('Network.emulateNetworkConditions', network);
  let bytes = 0, requests = 0;
  session.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; requests++; });
  await page.goto(base + '/index.html');
  await page.waitForFunction(() => window.Module && Module.framesDrawn >= 1, { polling: 'raf', timeout: 300000 });
  const ms = await page.evaluate(() => Module.firstFrameMs);
  // The generator's own time in the page, from its start to its files handed over, where it made them.
  const making = await page.evaluate(() => (kabumiLoader.made ? kabumiLoader.made.totalMs : null));
  const wire = bytes;
  await page.close();
  return { ms, bytes: wire, requests, making };
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
}

function summary(name, visits) {
  const times = visits.map((v) => v.ms);
  const making = visits.filter((v) => v.making !== null).map((v) => v.making);
  console.log(`page, ${name}: median ${median(times).toFixed(1)} ms  min ${Math.min(...times).toFixed(1)} ms  ` +
    `max ${Math.max(...times).toFixed(1)} ms  (${times.length} loads; ${visits[0].bytes} bytes over the wire in ` +
    `${visits[0].requests} requests)` +
    (making.length ? `; making the files: median ${median(making).toFixed(1)} ms, max ${Math.max(...making).toFixed(1)} ms` : ''));
  return { median: median(times), bytes: visits[0].bytes, making: making.length ? median(making) : null };
}

const browser = await launch([], { rasteriser });
const figures = {};
try {
  // Which rasteriser drew: a browser that could not start the one asked for falls back or has no WebGL.
  figures.renderer = await webglRenderer(browser);
  console.log(`page, WebGL drawn by: ${figures.renderer}`);
  if (figures.renderer === 'no WebGL') throw new Error(`this browser has no WebGL with ${rasteriser}`);
  const first = [], second = [], slow = [];
  for (let run = 0; run < Number(runs); run++) {
    // A profile of its own each time: nothing comes from the cache of the run before.
    const context = await browser.createBrowserContext();
    first.push(await visit(context));
    if (!drawingOnly) second.push(await visit(context));
    await context.close();
  }
  // 4 Mbit/s down, 1 Mbit/s up, 40 ms each way.
  const link = { offline: false, latency: 40, downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8 };
  for (let run = 0; !drawingOnly && run < Math.min(3, Number(runs)); run++) {
    const context = await browser.createBrowserContext();
    slow.push(await visit(context, link));
    await context.close();
  }
  figures.firstFrame = summary('first drawn frame, first visit', first);
  if (!drawingOnly) {
    figures.secondVisit = summary('first drawn frame, second visit', second);
    figures.slowLink = summary('first drawn frame at 4 Mbit/s and 40 ms', slow);
  }

  const context = await browser.createBrowserContext();
  const page = await openPage(context, `${base}/demo.html?command=timedemo&recording=${recording}.rec`);
  await page.waitForExit();
  const line = page.lines.find((l) => / frames\/s/.test(l));
  console.log(`page, timedemo ${recording}: ${line}`);
  const found = line.match(/([\d.]+) frames\/s \(slowest frame ([\d.]+) ms\)/);
  figures.timedemo = { fps: Number(found[1]), slowestMs: Number(found[2]) };
  await context.close();
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(site, { recursive: true });
}
fs.writeFileSync(outJson, JSON.stringify(figures));
