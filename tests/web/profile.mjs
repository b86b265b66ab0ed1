// Where the page's timedemo spends its time, from the same headless Chromium the tests use: V8's sampling
// profile of the whole run (self time by function), the garbage collector's pauses and the long tasks from
// Chromium's trace, and what ran in the longest task. Figures only; scripts/web_bench.sh prints the frame rates.
// The processor time of Chromium's renderer and GPU processes over the run is printed too: unlike wall time it
// hardly moves with the machine's load.
// RASTERISER (browser.mjs: swiftshader, the default, or mesa) names what draws WebGL.
// Usage: node profile.mjs PAGE_DIR CORPUS_DIR RECORDING_NAME SERVE_PY [TOP [RASTERISER]]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { launch, openPage, webglRenderer } from './browser.mjs';

const [pageDir, corpusDir, recording, servePy, topText, rasteriser = 'swiftshader'] = process.argv.slice(2);
const top = Number(topText || 25);

const site = fs.mkdtempSync('/tmp/kabumi-profile-');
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

// Self time of each function (by name and place) over the samples whose time lies in [from, to) microseconds.
function selfTimes(profile, from = -Infinity, to = Infinity) {
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  const times = new Map();
  let at = profile.startTime, total = 0;
  for (let i = 0; i < profile.samples.length; i++) {
    at += profile.timeDeltas[i];
    const next = i + 1 < profile.samples.length ? profile.timeDeltas[i + 1] : 0;
    if (at < from || at >= to) continue;
    const frame = nodes.get(profile.samples[i]).callFrame;
    const name = `${frame.functionName || '(anonymous)'} ${frame.url ? frame.url.split('/').pop() + ':' + frame.lineNumber : ''}`;
    times.set(name, (times.get(name) || 0) + next);
    total += next;
  }
  return { total, rows: [...times.entries()].sort((a, b) => b[1] - a[1]) };
}

function printTimes(title, { total, rows }) {
  console.log(`${title}: ${(total / 1000).toFixed(1)} ms sampled`);
  for (const [name, us] of rows.slice(0, top)) {
    console.log(`  ${(us / 1000).toFixed(1).padStart(9)} ms ${(100 * us / total).toFixed(1).padStart(5)}%  ${name}`);
  }
}

// Processor seconds (user and system) of the browser's processes by kind: browser, renderer, gpu-process, ...
function processorSeconds(browserPid) {
  const tick = 100;  // USER_HZ on Linux
  const processes = [];
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      processes.push({ pid: Number(pid), parent: Number(fields[1]), seconds: (Number(fields[11]) + Number(fields[12])) / tick,
        kind: (command.match(/--type=([a-z-]+)/) || [null, 'browser'])[1] });
    } catch {
      // The process ended meanwhile.
    }
  }
  const ours = new Set([browserPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of processes) if (!ours.has(p.pid) && ours.has(p.parent)) { ours.add(p.pid); grew = true; }
  }
  const seconds = {};
  for (const p of processes) if (ours.has(p.pid)) seconds[p.kind] = (seconds[p.kind] || 0) + p.seconds;
  return seconds;
}

const browser = await launch([], { rasteriser });
try {
  console.log(`WebGL drawn by: ${await webglRenderer(browser)}`);
  const context = await browser.createBrowserContext();
  const url = `${base}/demo.html?command=timedemo&recording=${recording}.rec`;
  let session, tracePath = `${site}/trace.json`;
  const page = await openPage(context, url, {
    beforeLoad: async (p) => {
      session = await p.createCDPSession();
      await session.send('Profiler.enable');
      await session.send('Profiler.setSamplingInterval', { interval: 200 });
      await session.send('Profiler.start');
      await p.tracing.start({ path: tracePath, categories: ['devtools.timeline', 'v8', 'disabled-by-default-v8.gc',
        'disabled-by-default-devtools.timeline', 'gpu', 'gpu.service', 'disabled-by-default-gpu.service', 'gpu.angle', 'toplevel'] });
    },
  });
  await page.page.waitForFunction(() => window.Module && Module.framesDrawn >= 1, { timeout: 300000 }).catch(() => {});
  const before = processorSeconds(browser.process().pid);
  await page.waitForExit();
  const after = processorSeconds(browser.process().pid);
  const { profile } = await session.send('Profiler.stop');
  await page.page.tracing.stop();
  const line = page.lines.find((l) => / frames\/s/.test(l));
  if (!line) throw new Error('the timedemo printed no frame rate; its last lines: ' + page.lines.slice(-5).join(' | '));
  console.log(`timedemo ${recording}: ${line}`);
  const frames = Number((line.match(/^(\d+) frames/) || [0, 1])[1]);
  for (const kind of Object.keys(after)) {
    const used = after[kind] - (before[kind] || 0);
    console.log(`  ${kind.padEnd(16)} ${used.toFixed(1).padStart(8)} processor seconds, ${(1000 * used / frames).toFixed(2)} ms a drawn frame`);
  }
  printTimes('the whole run, self time by function', selfTimes(profile));

  const trace = JSON.parse(fs.readFileSync(tracePath, 'utf8'));
  const events = trace.traceEvents || trace;
  const gcNames = new Set(['MinorGC', 'MajorGC', 'V8.GCScavenger', 'V8.GCFinalizeMC', 'V8.GCIncrementalMarking']);
  const gc = new Map();
  for (const event of events) {
    if (!gcNames.has(event.name) || !event.dur) continue;
    const entry = gc.get(event.name) || { count: 0, total: 0, longest: 0 };
    entry.count++;
    entry.total += event.dur;
    entry.longest = Math.max(entry.longest, event.dur);
    gc.set(event.name, entry);
  }
  console.log('garbage collection:');
  if (!gc.size) console.log('  none traced');
  for (const [name, e] of gc) {
    console.log(`  ${name.padEnd(24)} ${String(e.count).padStart(6)} times  ${(e.total / 1000).toFixed(1).padStart(9)} ms in all` +
      `  longest ${(e.longest / 1000).toFixed(1)} ms`);
  }
  // The page's main thread's tasks, longest first, and what the longest one ran.
  const tasks = events.filter((e) => e.name === 'RunTask' && e.dur && e.ph === 'X').sort((a, b) => b.dur - a.dur);
  console.log('longest tasks on the page\'s threads:');
  for (const task of tasks.slice(0, 8)) console.log(`  ${(task.dur / 1000).toFixed(1).padStart(9)} ms  at ${((task.ts - tasks[tasks.length - 1].ts) / 1000).toFixed(0)} ms`);
  // Trace and profile share the monotonic clock in microseconds.
  const mainTid = (events.find((e) => e.name === 'FunctionCall' && e.dur) || {}).tid;
  const mainTasks = tasks.filter((t) => t.tid === mainTid);
  if (mainTasks.length) {
    const longest = mainTasks[0];
    const inside = events.filter((e) => e.tid === mainTid && e.ts >= longest.ts && e.ts < longest.ts + longest.dur && e.dur > 1000 &&
      e.name !== 'RunTask');
    console.log(`the longest main-thread task, ${(longest.dur / 1000).toFixed(1)} ms, holds:`);
    for (const e of inside.slice(0, 20)) console.log(`  ${(e.dur / 1000).toFixed(1).padStart(9)} ms` +
      ` (${e.tdur === undefined ? '?' : (e.tdur / 1000).toFixed(1)} ms on a processor)  ${e.name}` +
      `${e.args && e.args.data && e.args.data.functionName ? ' ' + e.args.data.functionName : ''}`);
    printTimes('  its samples, self time by function', selfTimes(profile, longest.ts, longest.ts + longest.dur));
    // What the other threads (the GPU process's above all) ran meanwhile.
    const names = new Map(events.filter((e) => e.name === 'thread_name').map((e) => [`${e.pid}.${e.tid}`, e.args.name]));
    const beside = events.filter((e) => e.tid !== mainTid && e.dur > 20000 && e.ts < longest.ts + longest.dur &&
      e.ts + e.dur > longest.ts).sort((a, b) => b.dur - a.dur);
    console.log('  meanwhile on other threads:');
    // Wall time beside the thread's own processor time: a thread that got little of it waited or was starved.
    for (const e of beside.slice(0, 20)) console.log(`  ${(e.dur / 1000).toFixed(1).padStart(9)} ms` +
      ` (${e.tdur === undefined ? '?' : (e.tdur / 1000).toFixed(1)} ms on a processor)  ${names.get(`${e.pid}.${e.tid}`) || e.tid}: ${e.name}` +
      `${e.args && e.args.data ? ' ' + JSON.stringify(e.args.data).slice(0, 100) : ''}`);
  }
  await context.close();
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(site, { recursive: true });
}
