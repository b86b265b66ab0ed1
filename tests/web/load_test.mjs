// How the page loads and fails: the progress bar counts bytes and a percentage while the data arrives, and every
// condition that stops the game ends on a message on the page that says what happened and what to do: no
// WebGL, the data missing, the data cut short or damaged, the page opened as a file, a recording that cannot
// be fetched, the generator's program damaged or its files not the ones the page expects, and a fault in the
// running game. A picture of each is saved for a person to look at. The files the game reads in the page are the
// desktop run folder's, byte for byte, whether the data file packs them or the page's generator made them.
// Usage: node load_test.mjs PAGE_DIR OUT_DIR DESKTOP_GAME_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { check, launch, openPage, run, SAFETY_MS } from './browser.mjs';

const [pageDir, outDir, gameDir] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });

// What a test does to the server's answers, and to which file; set before each page opens.
let fault = null;
let target = /\.data$/;
// The target's answer held back at half, until the test has seen the bar between 0 and 100 %.
let releaseData = null;
let dataHalfSent = () => {};

// The page's programs: the game's and the generator's.
const GAME_PROGRAM = /\/kabumi\.[0-9a-f]{12}\.wasm$/;
const GENERATOR_PROGRAM = /\/kabumi-assets\.[0-9a-f]{12}\.wasm$/;

function answer(url, data, response) {
  // The page expects other files from its generator than the ones it makes.
  if (fault === 'made_wrong' && url === '/index.html') {
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end(data.toString().replace(/("generator":.*"index":\[.*?\]\],"sha256":")[0-9a-f]{64}/, (m, head) => head + '0'.repeat(64)));
    return true;
  }
  if (!target.test(url)) return false;
  if (fault === 'missing') {
    response.writeHead(404);
    response.end();
    return true;
  }
  if (fault === 'cut') {
    response.writeHead(200, { 'Content-Type': 'application/octet-stream' });
    response.end(data.subarray(0, data.length >> 1));
    return true;
  }
  if (fault === 'damaged') {
    const copy = Buffer.from(data);
    copy[copy.length >> 1] ^= 0xff;
    response.writeHead(200, { 'Content-Type': 'application/octet-stream' });
    response.end(copy);
    return true;
  }
  // The headers, then nothing: a server that stalls.
  if (fault === 'stalled') {
    response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': data.length });
    response.flushHeaders();
    return true;
  }
  if (fault === 'slow') {
    response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': data.length });
    response.write(data.subarray(0, data.length >> 1));
    releaseData = () => response.end(data.subarray(data.length >> 1));
    dataHalfSent();
    return true;
  }
  return false;
}

// Waits for the failure box, then reads what it says and where it is.
async function failureShown(watched, name) {
  await watched.page.waitForSelector('#failure', { visible: true, timeout: SAFETY_MS });
  const shown = await watched.page.evaluate(() => {
    const box = document.getElementById('failure').getBoundingClientRect();
    return {
      text: document.getElementById('failure').innerText,
      status: document.getElementById('status').textContent,
      inView: box.top >= 0 && box.bottom <= window.innerHeight && box.width > 0 && box.height > 0,
    };
  });
  await watched.page.screenshot({ path: path.join(outDir, `failure_${name}.png`) });
  return shown;
}

// Each condition, the page that meets it, and the words its message must hold.
const CASES = [
  { name: 'data_missing', fault: 'missing', url: '/index.html', words: [/could not be loaded: downloading its data failed/, /404/, /Reload/] },
  { name: 'data_cut', fault: 'cut', url: '/index.html', words: [/could not be loaded/, /cut short/, /Only \d+ of its \d+ bytes/] },
  { name: 'data_damaged', fault: 'damaged', url: '/index.html', words: [/could not be loaded/, /damaged/] },
  { name: 'recording_missing', url: '/demo.html?command=check&recording=/no/such.rec', words: [/recording \/no\/such\.rec could not be downloaded/, /404/] },
  { name: 'generator_damaged', fault: 'damaged', target: GENERATOR_PROGRAM, url: '/index.html', words: [/downloading its generator failed/, /damaged/] },
  { name: 'generator_missing', fault: 'missing', target: GENERATOR_PROGRAM, url: '/index.html', words: [/downloading its generator failed/, /404/] },
  { name: 'made_wrong', fault: 'made_wrong', url: '/index.html', words: [/making its models, pictures and sounds failed/, /What this browser made differs from the files this page was built with/, /another browser/] },
];

await run({ '/': pageDir }, async (browser, base) => {
  const { serve } = await import('./browser.mjs');
  const faulty = await serve({ '/': pageDir }, answer);
  try {
    // Each page in a profile of its own: nothing kept by the service worker of the one before.
    for (const test of CASES) {
      fault = test.fault || null;
      target = test.target || /\.data$/;
      const context = await browser.createBrowserContext();
      const watched = await openPage(context, faulty.base + test.url);
      const shown = await failureShown(watched, test.name);
      check(shown.inView && test.words.every((word) => word.test(shown.text)),
        `${test.name}: the page says what happened: ${JSON.stringify(shown.text)}`);
      check(shown.status === shown.text.split('\n')[0], `${test.name}: the status line says it too`);
      check(await watched.framesDrawn() === 0, `${test.name}: no frame of the game was drawn`);
      await context.close();
    }

    // A download that stalls is said to stall, and the page goes on waiting for it.
    fault = 'stalled';
    const stalledContext = await browser.createBrowserContext();
    const stalled = await openPage(stalledContext, faulty.base + '/index.html');
    await stalled.page.waitForFunction(() => /nothing has arrived for \d+ s/.test(document.getElementById('status').textContent),
      { timeout: SAFETY_MS, polling: 100 });
    const waiting = await stalled.page.evaluate(() => document.getElementById('status').textContent);
    await stalled.page.screenshot({ path: path.join(outDir, 'stalled.png') });
    check(/slow; the download goes on by itself/.test(waiting) && !(await stalled.page.$('#failure')),
      `a stalled download is said to stall: "${waiting}"`);
    await stalledContext.close();

    // The bar shows bytes and a percentage while the downloads arrive: the game's program, the largest of them, held
    // back at half.
    fault = 'slow';
    target = GAME_PROGRAM;
    releaseData = null;
    const halfSent = new Promise((resolve) => { dataHalfSent = resolve; });
    const context = await browser.createBrowserContext();
    const slow = await openPage(context, faulty.base + '/index.html');
    await halfSent;
    await slow.page.waitForFunction(() => /\(([1-9]|[1-9][0-9])%\)/.test(document.getElementById('status').textContent) &&
      document.getElementById('progress'), { timeout: SAFETY_MS, polling: 50 });
    const during = await slow.page.evaluate(() => ({
      status: document.getElementById('status').textContent,
      width: document.querySelector('#progress > div').style.width,
      value: document.getElementById('progress').getAttribute('aria-valuenow'),
    }));
    await slow.page.screenshot({ path: path.join(outDir, 'progress.png') });
    check(/^Loading the game: [\d.]+ MB of [\d.]+ MB \(\d+%\)$/.test(during.status) && during.width === during.value + '%',
      `while the data arrives the page shows bytes and a percentage: "${during.status}", bar at ${during.width}`);
    releaseData();
    await slow.waitForFrames(1);
    check(await slow.page.evaluate(() => !document.getElementById('progress') && !document.getElementById('failure')),
      'once loaded, the bar goes and the game draws');
    // The files the data file held and the ones the generator made.
    const made = await slow.page.evaluate(() => (kabumiFiles.generator ? kabumiFiles.generator.index.length : 0));
    const inPage = await slow.page.evaluate(async () => Promise.all(kabumiFiles.index.concat(
      kabumiFiles.generator ? kabumiFiles.generator.index : []).map(async (file) => {
      const digest = await crypto.subtle.digest('SHA-256', FS.readFile(file[0]));
      return [file[0], Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('')];
    })));
    const differ = inPage.filter(([name, hash]) =>
      crypto.createHash('sha256').update(fs.readFileSync(path.join(gameDir, name))).digest('hex') !== hash);
    const sounds = inPage.filter(([name]) => name.endsWith('.wav')).length;
    check(inPage.length > 50 && sounds > 10 && differ.length === 0,
      `the page's ${inPage.length} game files (${sounds} sounds, ${made} made in the page) are the desktop's, byte for byte ${differ.map((d) => d[0]).join(' ')}`);
    await context.close();
  } finally {
    fault = null;
    target = /\.data$/;
    faulty.close();
  }

  // A fault in the running game: an exception out of a frame stops it, and the page says so.
  const crashing = await openPage(browser, base + '/index.html');
  await crashing.waitForLine('PRESS SPACEBAR TO CONTINUE');
  await crashing.waitForFrames(2);
  await crashing.page.evaluate(() => { GLctx.clear = () => { throw new Error('the test broke the drawing'); }; });
  const crash = await failureShown(crashing, 'crash');
  check(crash.inView && /stopped because of a fault/.test(crash.text) && /the test broke the drawing/.test(crash.text) &&
    /Reload the page/.test(crash.text), `a crash of the game: ${JSON.stringify(crash.text)}`);
  await crashing.page.close();

  // Opened from the disk: browsers do not let it fetch, and the page says how to serve it instead.
  const local = await openPage(browser, 'file://' + path.resolve(pageDir, 'index.html'));
  const file = await failureShown(local, 'file');
  check(file.inView && /opened as a file/.test(file.text) && /http:\/\/127\.0\.0\.1:8000\//.test(file.text),
    `opened as a file: ${JSON.stringify(file.text)}`);
  await local.page.close();

  // A browser without WebGL.
  const bare = await launch(['--disable-3d-apis']);
  try {
    const page = await openPage(bare, base + '/index.html');
    const shown = await failureShown(page, 'no_webgl');
    check(shown.inView && /could not start WebGL/.test(shown.text) && /hardware acceleration/.test(shown.text),
      `no WebGL: ${JSON.stringify(shown.text)}`);
    // The downloads already under way are stopped; nothing else may fail.
    const problems = page.problems.filter((problem) => !/^request failed: .*\.(wasm|data)$/.test(problem) &&
      !/^request failed: .*\/kabumi-assets\.[0-9a-f]{12}\.js$/.test(problem));
    check(problems.length === 0, 'no WebGL: no error reached the console ' + problems.join('; '));
  } finally {
    await bare.close();
  }
});
