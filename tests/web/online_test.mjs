// A desktop and a page in one game through the relay server, which serves the page itself: one of them creates
// a room, the other joins by its link or code, both play scripted keys until the page leaves, and both
// recordings are byte-identical and accepted by kabumi-demo check; two pages the same way. A page whose line to
// the server is cut mid-game comes back to its seat and the game goes on; a page that comes once two desktops
// play watches their game from its first frame. A room whose creator is of another build refuses the page, and
// the page says so in words.
// Usage: node online_test.mjs PAGE_DIR GAME_DIR SERVER FAULTS TCP_PROXY WORK_DIR
import { spawn, spawnSync } from 'node:child_process';
import dgram from 'node:dgram';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { check, failureCount, launch, openPage, SAFETY_MS } from './browser.mjs';

const [pageDir, gameDir, serverProgram, faultsProgram, proxyProgram, workDir] =
  process.argv.slice(2).map((p) => path.resolve(p));
fs.rmSync(workDir, { recursive: true, force: true });
fs.mkdirSync(workDir, { recursive: true });
// No test reads the player's own settings.
const env = { ...process.env, XDG_CONFIG_HOME: path.join(workDir, 'config'), SDL_AUDIODRIVER: 'dummy' };

// A port free for both TCP and UDP on 127.0.0.1, as the server takes both.
async function freePort() {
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

// A program whose standard output is read line by line; waits end on a line, the limit only stops a hung one.
function started(program, args, name, options = {}) {
  const child = spawn(program, args, { env, stdio: ['ignore', 'pipe', 'pipe'], ...options });
  const watched = { child, lines: [], waiters: [], name };
  let rest = '';
  child.stdout.on('data', (chunk) => {
    rest += chunk;
    const parts = rest.split('\n');
    rest = parts.pop();
    watched.lines.push(...parts);
    watched.waiters = watched.waiters.filter((w) => !w());
  });
  child.stderr.on('data', () => {});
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

const port = await freePort();
const server = started(serverProgram, ['--address', '127.0.0.1', '--port', String(port), '--web', pageDir], 'the server');
await server.waitFor(/^listening on /);
const base = `http://127.0.0.1:${port}`;
const browser = await launch();
let failed = false;

// The page's recording and its end, once the game is over.
async function pageOutcome(page) {
  await page.page.waitForFunction(() => window.Module && Module.recording, { timeout: SAFETY_MS });
  return page.page.evaluate(() => ({
    recording: Array.from(Module.recording),
    status: document.getElementById('status').textContent,
    link: !document.getElementById('recording').hidden,
    endedWith: Module.endedWith,
  }));
}

// A line of the page's, waited for whatever else the page reported meanwhile (a cut line's failed calls).
function pageLine(page, text) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => { clearInterval(look); reject(new Error(`the page: no line "${text}"; it said: ${page.lines.slice(-6).join(' | ')}`)); }, SAFETY_MS);
    const look = setInterval(() => {
      if (page.lines.some((line) => line.includes(text))) { clearInterval(look); clearTimeout(timer); resolve(); }
    }, 50);
  });
}

// The recordings of every side are the same bytes, and kabumi-demo check replays them.
function sameRecordings(who, recordings) {
  const [first, ...rest] = recordings.map(([, bytes]) => Buffer.from(bytes));
  check(first.length > 1000 && rest.every((bytes) => Buffer.compare(bytes, first) === 0),
    `${who}: every side's recording is byte-identical (${recordings.map(([name, bytes]) => `${name} ${bytes.length}`).join(', ')} bytes)`);
  const file = path.join(workDir, who.replace(/\W+/g, '-') + '.rec');
  fs.writeFileSync(file, first);
  const result = spawnSync(path.join(gameDir, 'kabumi-demo'), ['check', file], { cwd: gameDir, env, encoding: 'utf8' });
  check(result.status === 0, `${who}: kabumi-demo check accepts the recording (status ${result.status})`);
}

try {
  // ---- A desktop and a page in one game, either one creating the room; the page leaves after 900 frames ----
  for (const pageCreates of [false, true]) {
    const who = pageCreates ? 'page creates' : 'desktop creates';
    const deskRec = path.join(workDir, `desktop-${pageCreates}.rec`);
    const deskArgs = ['--headless', '--server', `127.0.0.1:${port}`, '--script', '11', '--record', deskRec];
    let page, desk, code;
    // Each page in a profile of its own: nothing kept by the service worker of the one before.
    const context = await browser.createBrowserContext();
    if (!pageCreates) {
      desk = started(path.join(gameDir, 'kabumi-net'), deskArgs, 'the desktop', { cwd: gameDir });
      const room = await desk.waitFor(/^net: room (\S+) (\S+)$/);
      code = room[1];
      check(room[2] === `${base}/?room=${code}`, `${who}: the desktop's room line gives the link to the server's page (${room[2]})`);
      page = await openPage(context, `${room[2]}&script=12&quit-after=900`, { aborted: true });
      await page.waitForLine('net: joined the game at ');
      check(/\/online\.html\?room=/.test(page.page.url()), `${who}: the room's link opens the online page on that room`);
    } else {
      page = await openPage(context, `${base}/online.html?create&script=12&quit-after=900`, { aborted: true });
      await page.waitForLine('net: room ');
      const shown = await page.page.evaluate(() => ({
        code: document.getElementById('room-code').textContent,
        link: document.getElementById('room-link').value,
        visible: getComputedStyle(document.getElementById('room-bar')).display !== 'none',
        choice: getComputedStyle(document.getElementById('online')).display,
      }));
      check(shown.choice === 'none', `${who}: the choice of a room goes once the room is chosen (${shown.choice})`);
      code = shown.code;
      check(shown.visible && shown.link === `${base}/?room=${code}`,
        `${who}: the page shows the room's link to share (${shown.link}${page.problems.join('; ')})`);
      desk = started(path.join(gameDir, 'kabumi-net'), deskArgs.concat(['--room', code]), 'the desktop', { cwd: gameDir });
      await page.waitForLine('net: the other player joined; round trip ');
    }
    const shownCode = await page.page.evaluate(() => document.getElementById('room-code').textContent);
    check(shownCode === code, `${who}: the page shows the room's code (${shownCode})`);
    const outcome = await pageOutcome(page);
    const deskStatus = await desk.finish();
    check(deskStatus === 0, `${who}: the desktop ends with status 0 after the page left (${deskStatus})`);
    check(outcome.link, `${who}: the page offers its recording as a download`);
    const pageRec = path.join(workDir, `page-${pageCreates}.rec`);
    fs.writeFileSync(pageRec, Buffer.from(outcome.recording));
    const deskBytes = fs.readFileSync(deskRec);
    check(Buffer.compare(deskBytes, Buffer.from(outcome.recording)) === 0,
      `${who}: the desktop's and the page's recordings are byte-identical (${deskBytes.length} and ${outcome.recording.length} bytes)`);
    for (const [name, file] of [['desktop', deskRec], ['page', pageRec]]) {
      const result = spawnSync(path.join(gameDir, 'kabumi-demo'), ['check', file], { cwd: gameDir, env, encoding: 'utf8' });
      check(result.status === 0, `${who}: kabumi-demo check accepts the ${name}'s recording (status ${result.status})`);
    }
    check(page.problems.length === 0, `${who}: no fault on the page: ` + page.problems.join('; '));
    await context.close();
  }

  // ---- Two pages in one game: one creates the room, the other opens its link and leaves after 600 frames ----
  {
    const contexts = [await browser.createBrowserContext(), await browser.createBrowserContext()];
    const creator = await openPage(contexts[0], `${base}/online.html?create&script=21`, { aborted: true });
    await creator.waitForLine('net: room ');
    const link = await creator.page.evaluate(() => document.getElementById('room-link').value);
    const joiner = await openPage(contexts[1], `${link}&script=22&quit-after=600`, { aborted: true });
    const outcomes = [await pageOutcome(joiner), await pageOutcome(creator)];
    check(Buffer.compare(Buffer.from(outcomes[0].recording), Buffer.from(outcomes[1].recording)) === 0,
      `two pages: both recordings are byte-identical (${outcomes[0].recording.length} and ${outcomes[1].recording.length} bytes)`);
    const twoRec = path.join(workDir, 'two-pages.rec');
    fs.writeFileSync(twoRec, Buffer.from(outcomes[0].recording));
    const result = spawnSync(path.join(gameDir, 'kabumi-demo'), ['check', twoRec], { cwd: gameDir, env, encoding: 'utf8' });
    check(result.status === 0, `two pages: kabumi-demo check accepts their recording (status ${result.status})`);
    check(creator.problems.length + joiner.problems.length === 0,
      'two pages: no fault on either page: ' + creator.problems.concat(joiner.problems).join('; '));
    for (const context of contexts) await context.close();
  }

  // ---- A page's line cut mid-game (its proxy to the server killed) comes back to its seat within 30 s ----
  {
    const who = 'a page comes back';
    const deskRec = path.join(workDir, 'desktop-back.rec');
    const desk = started(path.join(gameDir, 'kabumi-net'), ['--headless', '--server', `127.0.0.1:${port}`,
      '--script', '31', '--record', deskRec], 'the desktop', { cwd: gameDir });
    const code = (await desk.waitFor(/^net: room (\S+) /))[1];
    // The page comes through the proxy, so killing the proxy cuts its line and nothing else.
    let proxy = started(proxyProgram, ['--listen', '0', '--to', String(port), '--idle', '120'], 'the proxy');
    const proxyPort = Number((await proxy.waitFor(/^(\d+)$/))[1]);
    const proxyArgs = ['--listen', String(proxyPort), '--to', String(port), '--idle', '120'];
    const context = await browser.createBrowserContext();
    const page = await openPage(context, `http://127.0.0.1:${proxyPort}/?room=${code}&script=32&quit-after=1500`,
      { aborted: true });
    await pageLine(page, 'net: joined the game at ');
    // Well under way: a few hundred frames confirmed (the recording grows by each), the page's inputs kept.
    await page.page.waitForFunction(() => {
      try { return Module.FS.stat('/kabumi-online.rec').size >= 2000; } catch (e) { return false; }
    }, { timeout: SAFETY_MS, polling: 100 });
    proxy.child.kill('SIGKILL');
    await proxy.exited;
    await pageLine(page, 'net: lost the connection to the server; calling it again for up to 30 s');
    await desk.waitFor(/^net: the other player's connection was lost, waiting up to 30 s for him to come back$/);
    proxy = started(proxyProgram, proxyArgs, 'the proxy again');
    await pageLine(page, `net: back in room ${code}`);
    await desk.waitFor(/^net: the other player is back$/);
    const outcome = await pageOutcome(page);
    const deskStatus = await desk.finish();
    check(deskStatus === 0 && outcome.endedWith === 0,
      `${who}: both end with status 0 after the page left (desktop ${deskStatus}, page ${outcome.endedWith})`);
    await server.waitFor(new RegExp(`came back to seat 1 of room ${code}$`));
    sameRecordings(who, [['desktop', fs.readFileSync(deskRec)], ['page', outcome.recording]]);
    // While the line was cut, the page's calls to the server failed: that is what it was for.
    const others = page.problems.filter((p) => !/WebSocket connection to .* failed|ERR_CONNECTION_REFUSED/.test(p));
    check(others.length === 0, `${who}: no other fault on the page: ` + others.join('; '));
    proxy.child.kill('SIGTERM');
    await proxy.finish();
    await context.close();
  }

  // ---- A page that comes once two desktops play watches their game from frame 0 to its end ----
  {
    const who = 'a page watches';
    const recs = ['creator', 'joiner'].map((side) => path.join(workDir, `watched-${side}.rec`));
    const creator = started(path.join(gameDir, 'kabumi-net'), ['--headless', '--server', `127.0.0.1:${port}`,
      '--script', '41', '--record', recs[0]], 'the creator', { cwd: gameDir });
    const code = (await creator.waitFor(/^net: room (\S+) /))[1];
    // Long enough that the page, however slowly it loads, comes while the game is still on.
    const joiner = started(path.join(gameDir, 'kabumi-net'), ['--headless', '--server', `127.0.0.1:${port}`,
      '--room', code, '--script', '42', '--quit-after', '3600', '--record', recs[1]], 'the joiner', { cwd: gameDir });
    await joiner.waitFor(/^net: joined the game at /);
    const context = await browser.createBrowserContext();
    const page = await openPage(context, `${base}/?room=${code}&watch`, { aborted: true });
    await page.waitForLine(`net: watching room ${code} on 127.0.0.1 port ${port}`);
    await server.waitFor(new RegExp(`watches room ${code} `));
    const outcome = await pageOutcome(page);
    const statuses = [await creator.finish(), await joiner.finish()];
    check(statuses.every((s) => s === 0) && outcome.endedWith === 0,
      `${who}: the players and the watcher end with status 0 (${statuses.join(', ')}, page ${outcome.endedWith})`);
    sameRecordings(who, [['creator', fs.readFileSync(recs[0])], ['joiner', fs.readFileSync(recs[1])],
      ['page', outcome.recording]]);
    check(page.problems.length === 0, `${who}: no fault on the page: ` + page.problems.join('; '));
    await context.close();
  }

  // ---- Too late to play: a page that finds the room full is offered to watch it ----
  {
    const who = 'a full room';
    const creator = started(path.join(gameDir, 'kabumi-net'), ['--headless', '--server', `127.0.0.1:${port}`,
      '--script', '51'], 'the creator', { cwd: gameDir });
    const code = (await creator.waitFor(/^net: room (\S+) /))[1];
    const joiner = started(path.join(gameDir, 'kabumi-net'), ['--headless', '--server', `127.0.0.1:${port}`,
      '--room', code, '--script', '52'], 'the joiner', { cwd: gameDir });
    await joiner.waitFor(/^net: joined the game at /);
    const context = await browser.createBrowserContext();
    const page = await openPage(context, `${base}/?room=${code}`, { aborted: true });
    await page.page.waitForFunction(() => window.Module && Module.endedWith !== undefined, { timeout: SAFETY_MS });
    const offer = await page.page.evaluate(() => {
      const link = document.getElementById('watch-instead');
      return { shown: !link.hidden, href: link.getAttribute('href') };
    });
    check(offer.shown && offer.href === `?room=${code}&watch`,
      `${who}: the page offers to watch the room instead (${JSON.stringify(offer)})`);
    await context.close();
    creator.child.kill('SIGTERM');
    joiner.child.kill('SIGTERM');
    await creator.finish();
    await joiner.finish();
  }

  // ---- A room whose creator is of another build: the page is refused, in words ----
  const odd = started(faultsProgram, ['--headless', '--server', `127.0.0.1:${port}`, '--script', '13',
    '--announce-build', '123456789abcdef', '--quit-after', '600'], 'the creator of another build', { cwd: gameDir });
  const oddRoom = await odd.waitFor(/^net: room (\S+) (\S+)$/);
  const context = await browser.createBrowserContext();
  const refused = await openPage(context, `${base}/?room=${oddRoom[1]}`, { aborted: true });
  await refused.page.waitForFunction(() => window.Module && Module.endedWith !== undefined, { timeout: SAFETY_MS });
  const words = await refused.page.evaluate(() => document.getElementById('status').textContent);
  const endedWith = await refused.page.evaluate(() => Module.endedWith);
  check(endedWith === 5, `the refused page's game ends with the refusal's status 5 (${endedWith})`);
  check(/refused/.test(words) && /different versions of the game's rules/.test(words),
    `the page says why it was refused: "${words}"`);
  await odd.waitFor(/^net: refused a caller: the two sides were built from different versions/);
  odd.child.kill('SIGTERM');
  await odd.finish();
} catch (error) {
  failed = true;
  console.log('FAILED: ' + (error.stack || error));
} finally {
  await browser.close();
  server.child.kill('SIGTERM');
  await server.finish();
}
process.exit(failed || failureCount() > 0 ? 1 : 0);
