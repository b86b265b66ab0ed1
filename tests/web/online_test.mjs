// A desktop and a page in one game through the relay server, which serves the page itself: one of them creates
// a room, the other joins by its link or code, both play scripted keys until the page leaves, and both
// recordings are byte-identical and accepted by kabumi-demo check; two pages the same way. A page whose line to
// the server is cut mid-game comes back to its seat and the game goes on; a page that comes once two desktops
// play watches their game from its first frame. A page hidden for longer than the others wait for a silent
// player plays on undrawn and ends with the desktop's recording. A room whose creator is of another build
// refuses the page, as a player or as a watcher, and the page says so in words. A battle of four seats (two
// desktops, the page and a computer) ends with every recording the same.
// Usage: node online_test.mjs PAGE_DIR GAME_DIR SERVER FAULTS TCP_PROXY WORK_DIR [battle]  (battle: the four seats alone)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { check, failureCount, launch, openPage, SAFETY_MS, setPageHidden, startProgram, startRelayServer } from './browser.mjs';

const [pageDir, gameDir, serverProgram, faultsProgram, proxyProgram, workDir] =
  process.argv.slice(2, 8).map((p) => path.resolve(p));
const battleOnly = process.argv[8] === 'battle';
fs.rmSync(workDir, { recursive: true, force: true });
fs.mkdirSync(workDir, { recursive: true });
// No test reads the player's own settings.
// (a seat kept for a restart goes to the test's own folder, never the player's)
const env = { ...process.env, XDG_CONFIG_HOME: path.join(workDir, 'config'), XDG_STATE_HOME: path.join(workDir, 'state'), SDL_AUDIODRIVER: 'dummy' };

// A program with this test's own settings folder.
const started = (program, args, name, options = {}) => startProgram(program, args, { env, name, cwd: options.cwd });

const { server, port, base } = await startRelayServer(serverProgram, pageDir, env);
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
  if (!battleOnly) {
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
  }

  // ---- Four seats: a desktop creates a battle of two desktops, the page and a computer ----
  // Every player leaves at the same frame: one who leaves alone leaves the others playing on with his seat still.
  if (battleOnly) {
    const records = [0, 1].map((n) => path.join(workDir, `battle-desktop-${n}.rec`));
    const desktop = (args, n) => started(path.join(gameDir, 'kabumi-net'),
      ['--headless', '--server', `127.0.0.1:${port}`, '--script', String(31 + n), '--record', records[n]].concat(args),
      `battle desktop ${n}`, { cwd: gameDir });
    const creator = desktop(['--battle', 'online,online,hard', '--hurry', '30', '--quit-after', '1800'], 0);
    const room = await creator.waitFor(/^net: room (\S+) (\S+)$/);
    const second = desktop(['--room', room[1], '--quit-after', '1800'], 1);
    await creator.waitFor(/^net: 2 of 3 players are here$/);
    const context = await browser.createBrowserContext();
    const page = await openPage(context, `${room[2]}&script=33&quit-after=1800`, { aborted: true });
    await creator.waitFor(/^net: 3 players are in the game; /);
    const outcome = await pageOutcome(page);
    const statuses = [await creator.finish(), await second.finish()];
    check(statuses[0] === 0 && statuses[1] === 0, `four seats: both desktops end with status 0 (${statuses}; they said: `
      + [creator, second].map((d) => d.lines.filter((l) => l.startsWith('net: ')).slice(-3).join(' | ')).join(' / ') + ')');
    check(outcome.link && /^The game has ended\./.test(outcome.status),
      `four seats: the page's game ends well and offers its recording ("${outcome.status}")`);
    const pageRec = path.join(workDir, 'battle-page.rec');
    fs.writeFileSync(pageRec, Buffer.from(outcome.recording));
    const contents = records.map((file) => fs.readFileSync(file));
    check(contents.every((c) => Buffer.compare(c, Buffer.from(outcome.recording)) === 0),
      `four seats: both desktops' and the page's recordings are byte-identical (${contents.map((c) => c.length)} and ${outcome.recording.length} bytes)`);
    for (const [name, file] of [['creator', records[0]], ['second desktop', records[1]], ['page', pageRec]]) {
      const result = spawnSync(path.join(gameDir, 'kabumi-demo'), ['check', file], { cwd: gameDir, env, encoding: 'utf8' });
      check(result.status === 0, `four seats: kabumi-demo check accepts the ${name}'s recording (status ${result.status})`);
      if (name === 'page') {
        // Every seat stood in the battle: its first round began and ended among the four.
        check(/^Battle round 1 on arena 01$/m.test(result.stdout) && /^Round 1: /m.test(result.stdout),
          `four seats: the page's recording replays a battle whose first round ended`);
      }
    }
    check(page.problems.length === 0, 'four seats: no fault on the page: ' + page.problems.join('; '));
    await context.close();
  }

  if (!battleOnly) {
    // ---- A page hidden for longer than the others wait for a silent player: its game goes on, undrawn ----
    const deskRec = path.join(workDir, 'desktop-hidden.rec');
    const desk = started(path.join(gameDir, 'kabumi-net'), ['--headless', '--server', `127.0.0.1:${port}`, '--script', '14',
      '--record', deskRec], 'the desktop beside a hidden page', { cwd: gameDir });
    const room = await desk.waitFor(/^net: room (\S+) (\S+)$/);
    // A player's browser: a hidden page's own timers slowed to one a second, its animation frames stopped.
    const playerBrowser = await launch([], { throttled: true });
    try {
      // The page's WebGL draws, counted.
      const countDraws = (p) => p.evaluateOnNewDocument(() => {
        window.draws = 0;
        for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype]) {
          for (const name of ['drawArrays', 'drawElements']) {
            const draw = proto[name];
            proto[name] = function (...args) { window.draws++; return draw.apply(this, args); };
          }
        }
      });
      const page = await openPage(playerBrowser, `${room[2]}&script=15`, { aborted: true, beforeLoad: countDraws });
      await page.waitForLine('net: joined the game at ');
      // The page's inputs leave as one WebSocket message a frame: counted as they go.
      const network = await page.page.createCDPSession();
      let sent = 0;
      let noteSent = () => {};
      network.on('Network.webSocketFrameSent', () => { sent++; noteSent(); });
      await network.send('Network.enable');
      const desktopEnded = desk.exited.then(() => true);
      const sentOrEnded = (count) => Promise.race([desktopEnded, new Promise((resolve) => {
        noteSent = () => { if (sent >= count) resolve(false); };
        noteSent();
      })]);
      await sentOrEnded(60);
      await setPageHidden(page.page, true);
      const before = await page.page.evaluate(() => ({ state: document.visibilityState, draws: window.draws }));
      check(before.state === 'hidden', `hidden page: the page is hidden (${before.state})`);
      // Five seconds of frames, past the three after which the others give up on a silent player.
      const from = sent;
      const ended = await sentOrEnded(from + 300);
      const hiddenDraws = (await page.page.evaluate(() => window.draws)) - before.draws;
      check(!ended && sent >= from + 300, `hidden page: it sent its inputs while hidden (${sent - from} messages; the desktop said: `
        + desk.lines.filter((l) => l.startsWith('net: ')).slice(-2).join(' | ') + ')');
      check(hiddenDraws === 0, `hidden page: it drew nothing while hidden (${hiddenDraws} draws)`);
      await setPageHidden(page.page, false);
      const shown = await page.page.evaluate(() => document.visibilityState);
      check(shown === 'visible', `hidden page: the page is shown again (${shown})`);
      // Shown again it draws again, and its player leaves with Escape.
      await page.page.waitForFunction((n) => window.draws > n, { timeout: SAFETY_MS }, before.draws + hiddenDraws);
      await page.page.keyboard.press('Escape');
      const outcome = await pageOutcome(page);
      const deskStatus = await desk.finish();
      check(deskStatus === 0 && /^The game has ended\./.test(outcome.status),
        `hidden page: both sides' games end well (desktop status ${deskStatus}; the page: "${outcome.status}")`);
      const deskBytes = fs.readFileSync(deskRec);
      check(Buffer.compare(deskBytes, Buffer.from(outcome.recording)) === 0,
        `hidden page: the desktop's and the page's recordings are byte-identical (${deskBytes.length} and ${outcome.recording.length} bytes)`);
      const result = spawnSync(path.join(gameDir, 'kabumi-demo'), ['check', deskRec], { cwd: gameDir, env, encoding: 'utf8' });
      check(result.status === 0, `hidden page: kabumi-demo check accepts the recording (status ${result.status})`);
      check(page.problems.length === 0, 'hidden page: no fault on the page: ' + page.problems.join('; '));
    } finally {
      await playerBrowser.close();
      desk.child.kill('SIGTERM');
      await desk.finish();
    }
  }

  if (!battleOnly) {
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
    // As its words say, a key closes the ended game, with the refusal's status.
    await refused.page.keyboard.press('Enter');
    await refused.waitForExit();
    const closedWith = await refused.exitCode();
    check(closedWith === 5 && refused.problems.length === 0,
      `a key closes the refused page's game with status 5 (${closedWith}), and no fault: ${refused.problems.join('; ')}`);
    await odd.waitFor(/^net: refused a caller: the two sides were built from different versions/);
    odd.child.kill('SIGTERM');
    await odd.finish();
  }

  if (!battleOnly) {
    // ---- A page that would watch players of another build is refused before any frame, in words ----
    {
      const oddArgs = ['--headless', '--server', `127.0.0.1:${port}`, '--announce-build', '123456789abcdef'];
      const oddCreator = started(faultsProgram, oddArgs.concat(['--script', '61']), 'the creator of another build',
        { cwd: gameDir });
      const oddCode = (await oddCreator.waitFor(/^net: room (\S+) /))[1];
      const oddJoiner = started(faultsProgram, oddArgs.concat(['--room', oddCode, '--script', '62']),
        'the joiner of another build', { cwd: gameDir });
      await oddJoiner.waitFor(/^net: joined the game at /);
      const context = await browser.createBrowserContext();
      const page = await openPage(context, `${base}/?room=${oddCode}&watch`, { aborted: true });
      await page.page.waitForFunction(() => window.Module && Module.endedWith !== undefined, { timeout: SAFETY_MS });
      const seen = await page.page.evaluate(() => ({ code: Module.endedWith, words: document.getElementById('status').textContent }));
      check(seen.code === 5 && /refused/.test(seen.words) && /different versions of the game's rules/.test(seen.words),
        `a watching page of another build is refused with status 5 and says why (${seen.code}: "${seen.words}")`);
      await context.close();
      for (const odd of [oddCreator, oddJoiner]) {
        odd.child.kill('SIGTERM');
        await odd.finish();
      }
    }
  }
} catch (error) {
  failed = true;
  console.log('FAILED: ' + (error.stack || error));
} finally {
  await browser.close();
  server.child.kill('SIGTERM');
  await server.finish();
}
process.exit(failed || failureCount() > 0 ? 1 : 0);
