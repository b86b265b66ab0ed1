// What a stream's in-order delivery costs the page under loss: games through the relay server where one side's
// way to the server is lossy and slow and the other's is clean. The lossy side is the page over its WebSocket
// behind kabumi_tcp_proxy (a loss holds the stream until it is resent), or, to compare, a desktop over UDP
// behind kabumi_udp_proxy with the same delay and loss. Prints the lossy side's figures a game.
// Usage: node online_bench.mjs PAGE_DIR GAME_DIR SERVER TCP_PROXY UDP_PROXY FRAMES [LOSS%xRTT_MS ...]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, openPage, SAFETY_MS, startProgram, startRelayServer } from './browser.mjs';

const [pageDir, gameDir, serverProgram, tcpProxy, udpProxy] = process.argv.slice(2, 7).map((p) => path.resolve(p));
const [framesText, ...cases] = process.argv.slice(7);
const frames = Number(framesText);
// (a seat kept for a restart goes to the benchmark's own folder, never the player's)
const env = { ...process.env, XDG_CONFIG_HOME: fs.mkdtempSync(path.join(os.tmpdir(), 'kabumi-online-bench-')),
              XDG_STATE_HOME: fs.mkdtempSync(path.join(os.tmpdir(), 'kabumi-online-bench-state-')), SDL_AUDIODRIVER: 'dummy' };

const started = (program, args, options = {}) => startProgram(program, args, { env, cwd: options.cwd });

function figures(text) {
  const m = /net-stats: (.*)/.exec(text || '');
  if (!m) return null;
  const fields = m[1].trim().split(/\s+/);
  const result = {};
  for (let i = 0; i + 1 < fields.length; i += 2) result[fields[i]] = Number(fields[i + 1]);
  return result;
}

const browser = await launch();
const rows = [];
for (const [index, item] of cases.entries()) {
  const [loss, rtt] = item.split('x').map(Number);
  for (const side of ['page', 'desktop']) {
    const { server, port } = await startRelayServer(serverProgram, pageDir, env);
    const creator = started(path.join(gameDir, 'kabumi-net'),
      ['--headless', '--server', `127.0.0.1:${port}`, '--script', String(100 + index), '--stats'], { cwd: gameDir });
    const code = (await creator.waitFor(/^net: room (\S+) /))[1];
    let lossy;
    let proxy;
    if (side === 'page') {
      proxy = started(tcpProxy, ['--listen', '0', '--to', String(port), '--delay', String(rtt / 2), '--loss', String(loss),
        '--seed', String(7 + index), '--idle', '5']);
      const proxyPort = (await proxy.waitFor(/^(\d+)$/))[1];
      const page = await openPage(browser,
        `http://127.0.0.1:${proxyPort}/?room=${code}&script=${200 + index}&quit-after=${frames}&stats`);
      await page.page.waitForFunction(() => window.Module && Module.endedWith !== undefined, { timeout: SAFETY_MS });
      lossy = figures(page.notes.concat(page.lines).find((line) => line.startsWith('net-stats:')));
      await page.page.close();
    } else {
      proxy = started(udpProxy, ['--listen', '0', '--to', String(port), '--delay', String(rtt / 2), '--loss', String(loss),
        '--seed', String(7 + index), '--idle', '5']);
      const proxyPort = (await proxy.waitFor(/listening on 127\.0\.0\.1:(\d+)/))[1];
      const joiner = started(path.join(gameDir, 'kabumi-net'),
        ['--headless', '--server', `127.0.0.1:${proxyPort}`, '--room', code, '--script', String(200 + index),
          '--quit-after', String(frames), '--stats'], { cwd: gameDir });
      await joiner.exited;
      lossy = figures(joiner.errors);
    }
    await creator.exited;
    const clean = figures(creator.errors);
    server.child.kill('SIGTERM');
    await server.exited;
    proxy.child.kill('SIGTERM');
    const row = { side, loss, rtt, lossy, clean };
    rows.push(row);
    const f = lossy || {};
    console.log(`${side.padEnd(7)} loss ${loss}% rtt ${rtt} ms: rollbacks ${f.rollbacks} replayed ${f.replayed} ` +
      `longest_replay ${f.longest_replay} waits ${f.waits} longest_gap_ms ${f.longest_gap_ms} long_gaps ${f.long_gaps} ` +
      `delay ${f.delay} rtt_ms ${f.rtt_ms} | clean side: rollbacks ${clean && clean.rollbacks} ` +
      `longest_gap_ms ${clean && clean.longest_gap_ms} delay ${clean && clean.delay}`);
  }
}
await browser.close();
fs.writeFileSync(path.join(env.XDG_CONFIG_HOME, 'online_bench.json'), JSON.stringify(rows, null, 1));
console.log('figures: ' + path.join(env.XDG_CONFIG_HOME, 'online_bench.json'));
process.exit(0);
