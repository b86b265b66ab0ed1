// Figures of the page in headless Chromium (scripts/web_bench.sh prints them beside the desktop's): the time
// from the start of loading to the first drawn frame, in fresh browser profiles, and the timedemo's frame rate.
// Usage: node bench.mjs PAGE_DIR CORPUS_DIR RECORDING_NAME RUNS
import { launch, openPage, serve } from './browser.mjs';

const [pageDir, corpusDir, recording, runs] = process.argv.slice(2);
const server = await serve({ '/': pageDir, '/replays/': corpusDir });
const browser = await launch();
try {
  const times = [];
  for (let run = 0; run < Number(runs); run++) {
    // A profile of its own each time: nothing comes from the cache of the run before.
    const context = await browser.createBrowserContext();
    const page = await openPage(context, server.base + '/index.html');
    await page.waitForFrames(1);
    times.push(await page.page.evaluate(() => Module.firstFrameMs));
    await context.close();
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor((times.length - 1) / 2)];
  console.log(`page, first drawn frame: median ${median.toFixed(1)} ms  min ${times[0].toFixed(1)} ms  max ${times[times.length - 1].toFixed(1)} ms  (${times.length} loads)`);
  const page = await openPage(browser, `${server.base}/demo.html?command=timedemo&recording=/replays/${recording}.rec`);
  await page.waitForExit();
  console.log(`page, timedemo ${recording}: ` + page.lines.find((line) => / frames\/s/.test(line)));
} finally {
  await browser.close();
  server.close();
}
