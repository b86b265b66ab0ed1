// What the browser tests share: the page's folder served on 127.0.0.1, Debian's headless Chromium driven
// through the DevTools protocol, the page's console collected line by line, and waits that end on what the
// page prints or draws. The time limits only stop a hung page; nothing waits for the clock to pass.
import { spawn } from 'node:child_process';
import dgram from 'node:dgram';
import http from 'node:http';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// A hung page or program is given this long before the test gives up on it.
export const SAFETY_MS = 300000;

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

// Serves folders under URL prefixes ({'/': pageDir, '/replays/': corpusDir}) on 127.0.0.1 at a free port.
// answer(url, data, response), when given, may answer a request itself (a fault the test puts in) and returns
// true when it did.
export async function serve(folders, answer) {
  const prefixes = Object.keys(folders).sort((a, b) => b.length - a.length);
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(request.url.split('?')[0]);
    const prefix = prefixes.find((p) => url.startsWith(p));
    const file = prefix && path.join(folders[prefix], path.normalize(url.slice(prefix.length)));
    if (!file || !file.startsWith(folders[prefix])) {
      response.writeHead(404);
      response.end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      if (answer && answer(url, data, response)) return;
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  server.base = `http://127.0.0.1:${server.address().port}`;
  return server;
}

// A port free for both TCP and UDP on 127.0.0.1, as the relay server takes both.
export async function freePort() {
  for (;;) {
    const port = await new Promise((resolve) => {
      const server = net.createServer();
      server.listen(0, '127.0.0.1', () => { const p = server.address().port; server.close(() => resolve(p)); });
    });
    const free = await new Promise((resolve) => {
      const socket = dgram.createSocket('udp4');
      socket.on('error', () => resolve(false));
      socket.bind(port, '127.0.0.1', () => socket.close(() => resolve(true)));
    });
    if (free) return port;
  }
}

// A program beside the page (the game, the relay server, a proxy) whose standard output is read line by line:
// waitFor ends on a line, the limit only stops a hung one; finish waits for its end (and kills a hung one).
export function startProgram(program, args, { env, name = path.basename(program), cwd } = {}) {
  const child = spawn(program, args, { env, cwd, stdio: ['ignore', 'pipe', 'pipe'] });
  const watched = { child, lines: [], waiters: [], name, errors: '' };
  let rest = '';
  child.stdout.on('data', (chunk) => {
    rest += chunk;
    const parts = rest.split('\n');
    rest = parts.pop();
    watched.lines.push(...parts);
    watched.waiters = watched.waiters.filter((w) => !w());
  });
  child.stderr.on('data', (chunk) => { watched.errors += chunk; });
  watched.exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  watched.waitFor = (pattern) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${name}: no line ${pattern}; it said: ${watched.lines.slice(-6).join(' | ')}`)), SAFETY_MS);
    const test = () => {
      const found = watched.lines.map((line) => pattern.exec(line)).find((m) => m);
      if (found) { clearTimeout(timer); resolve(found); }
      return !!found;
    };
    if (!test()) watched.waiters.push(test);
  });
  watched.finish = async () => {
    const timer = setTimeout(() => child.kill('SIGKILL'), SAFETY_MS);
    const code = await watched.exited;
    clearTimeout(timer);
    return code;
  };
  return watched;
}

// The relay server on a free port of 127.0.0.1, serving the page's folder, once it listens.
export async function startRelayServer(serverProgram, pageDir, env) {
  const port = await freePort();
  const server = startProgram(serverProgram, ['--address', '127.0.0.1', '--port', String(port), '--web', pageDir],
    { env, name: 'the server' });
  await server.waitFor(/^listening on /);
  return { server, port, base: `http://127.0.0.1:${port}` };
}

export function chromiumPath() {
  for (const candidate of ['/usr/bin/chromium-headless-shell', '/usr/bin/chromium']) {
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no Chromium: install chromium-headless-shell (./test does)');
}

// The switches with which puppeteer keeps a hidden page's timers and frames at full speed, unlike a player's browser.
const UNTHROTTLED = ['--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows',
  '--disable-renderer-backgrounding'];

// What draws WebGL without a GPU: Chromium's own SwiftShader (the tests' choice, on every machine), or Mesa's GL
// (llvmpipe here, the rasteriser the desktop game draws with) through ANGLE over EGL, so that a benchmark can set
// the page beside the desktop on the same rasteriser. Mesa's GL is on Chromium's block list without a GPU.
export const RASTERISERS = {
  swiftshader: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  mesa: ['--use-angle=gl-egl', '--ignore-gpu-blocklist'],
};

// The renderer WebGL reports in a page of this browser ('no WebGL' when it has none): which rasteriser drew.
export async function webglRenderer(browser) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl');
      if (!gl) return 'no WebGL';
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      return String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    });
  } finally {
    await page.close();
  }
}

// These machines have no GPU: WebGL runs on SwiftShader unless rasteriser names another. extraArgs go to
// Chromium too. throttled: a hidden page is slowed down as a player's browser slows it (its timers once a second,
// no animation frames).
export async function launch(extraArgs = [], { throttled = false, rasteriser = 'swiftshader' } = {}) {
  if (!RASTERISERS[rasteriser]) throw new Error(`no rasteriser ${rasteriser}: ${Object.keys(RASTERISERS).join(', ')}`);
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: 'shell',
    args: [...RASTERISERS[rasteriser], '--no-sandbox', '--mute-audio',
      '--autoplay-policy=user-gesture-required', ...extraArgs],
    ignoreDefaultArgs: throttled ? UNTHROTTLED : false,
    protocolTimeout: SAFETY_MS,
  });
}

// Hides the page as a minimised window does (its document hidden, its animation frames stopped) or shows it again.
export async function setPageHidden(page, hidden) {
  const session = await page.createCDPSession();
  const { windowId } = await session.send('Browser.getWindowForTarget');
  await session.send('Browser.setWindowBounds', { windowId, bounds: { windowState: hidden ? 'minimized' : 'normal' } });
  await session.detach();
}

// Chromium says so when a page makes audio before a key press: no fault of the page.
const EXPECTED_NOTES = [/AudioContext was not allowed to start/];

// A page of the site with its console: lines (the programs' standard output, in order), notes (standard
// error and warnings) and problems (errors, uncaught exceptions, failed requests), and waits on the lines.
// aborted: a request the browser gave up (net::ERR_ABORTED, as a preload the loader's own fetch replaced) is no
// fault; the page's waits still fail if what it needed never came.
export async function openPage(browser, url, { beforeLoad, aborted } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 640, height: 720 });
  const watched = { page, lines: [], notes: [], problems: [], waiters: [] };
  const settle = () => {
    watched.waiters = watched.waiters.filter((waiter) => {
      if (!waiter.test()) return true;
      waiter.resolve();
      return false;
    });
  };
  page.on('console', (message) => {
    const text = message.text();
    if (message.type() === 'log') watched.lines.push(text);
    else if (message.type() === 'error') watched.problems.push('console error: ' + text);
    else if (!EXPECTED_NOTES.some((pattern) => pattern.test(text))) watched.notes.push(text);
    settle();
  });
  page.on('pageerror', (error) => { watched.problems.push('uncaught: ' + error.message); settle(); });
  page.on('requestfailed', (request) => {
    const why = request.failure() ? request.failure().errorText : '';
    if (aborted && why === 'net::ERR_ABORTED') return;
    watched.problems.push('request failed: ' + request.url() + (why ? ' (' + why + ')' : ''));
    settle();
  });
  watched.until = (test, what) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('gave up waiting for ' + what + '; problems: ' +
      watched.problems.join('; ') + '; last lines: ' + watched.lines.slice(-5).join(' | '))), SAFETY_MS);
    const waiter = { test: () => test() || watched.problems.length > 0, resolve: () => { clearTimeout(timer); resolve(); } };
    if (waiter.test()) waiter.resolve();
    else watched.waiters.push(waiter);
  });
  watched.count = (text) => watched.lines.filter((line) => line.includes(text)).length;
  watched.waitForLine = (text, count = 1) => watched.until(() => watched.count(text) >= count, `"${text}" x${count}`);
  // Drawn frames, counted by the page after each display (the frame-rate key's lines count only while held).
  watched.framesDrawn = () => page.evaluate(() => (window.Module && Module.framesDrawn) || 0);
  watched.waitForFrames = async (count) => {
    const target = (await watched.framesDrawn()) + count;
    await page.waitForFunction((n) => window.Module && Module.framesDrawn >= n, { timeout: SAFETY_MS, polling: 'raf' }, target);
  };
  // A key held for a few drawn frames, so that a frame surely sees it, then let go.
  watched.press = async (key, frames = 3) => {
    await page.keyboard.down(key);
    await watched.waitForFrames(frames);
    await page.keyboard.up(key);
    await watched.waitForFrames(2);
  };
  watched.exitCode = () => page.evaluate(() => (window.Module ? Module.exitCode : undefined));
  watched.waitForExit = () => page.waitForFunction(() => window.Module && Module.exitCode !== undefined,
    { timeout: SAFETY_MS });
  if (beforeLoad) await beforeLoad(page);
  await page.goto(url);
  return watched;
}

// One pad in the standard layout through the Gamepad API, whose buttons the test presses (window.testPad);
// given to openPage's beforeLoad.
export function addTestPad(page) {
  return page.evaluateOnNewDocument(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0], buttons };
    window.testPad = pad;
    navigator.getGamepads = () => [pad, null, null, null];
  });
}

// A button of the test pad held for a few drawn frames, then let go.
export async function pressPadButton(watched, button, frames = 3) {
  await watched.page.evaluate((b) => { testPad.buttons[b].pressed = true; testPad.buttons[b].value = 1; testPad.timestamp++; }, button);
  await watched.waitForFrames(frames);
  await watched.page.evaluate((b) => { testPad.buttons[b].pressed = false; testPad.buttons[b].value = 0; testPad.timestamp++; }, button);
  await watched.waitForFrames(2);
}

// The canvas as it is shown, as raw RGB bytes, width x height.
export async function canvasPixels(watched) {
  const canvas = await watched.page.$('canvas');
  const png = await canvas.screenshot({ encoding: 'base64' });
  const rgba = await watched.page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height);
    let text = '';
    for (let i = 0; i < pixels.data.length; i += 4) {
      text += String.fromCharCode(pixels.data[i], pixels.data[i + 1], pixels.data[i + 2]);
    }
    return { width: image.width, height: image.height, rgb: btoa(text) };
  }, png);
  return { width: rgba.width, height: rgba.height, rgb: Buffer.from(rgba.rgb, 'base64') };
}

// A binary PPM (P6, 8 bits) as raw RGB.
export function readPpm(file) {
  const data = fs.readFileSync(file);
  const fields = [];
  let at = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(data[at]))) at++;
    let end = at;
    while (!/\s/.test(String.fromCharCode(data[end]))) end++;
    fields.push(data.subarray(at, end).toString());
    at = end;
  }
  if (fields[0] !== 'P6' || fields[3] !== '255') throw new Error(file + ': not an 8-bit binary PPM');
  const width = Number(fields[1]), height = Number(fields[2]);
  return { width, height, rgb: data.subarray(at + 1, at + 1 + width * height * 3) };
}

export function writePpm(file, picture) {
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${picture.width} ${picture.height}\n255\n`), picture.rgb]));
}

let failures = 0;
export function check(condition, message) {
  if (condition) {
    console.log('ok: ' + message);
  } else {
    failures++;
    console.log('FAILED: ' + message);
  }
}

// The checks that failed so far, for a test that runs its own servers.
export function failureCount() {
  return failures;
}

// Runs the test with a browser and the site, and exits 0 when every check passed.
export async function run(folders, test) {
  const server = await serve(folders);
  const browser = await launch();
  let status = 1;
  try {
    await test(browser, server.base);
    status = failures === 0 ? 0 : 1;
  } catch (error) {
    console.log('FAILED: ' + (error.stack || error));
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(status);
}
