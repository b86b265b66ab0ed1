// The page loads and shows the game's start screen, drawn as the desktop game draws it: the same console
// lines, and the canvas's pixels within a stated tolerance of the desktop's start screen.
// Usage: node start_screen_test.mjs PAGE_DIR NATIVE_START.ppm [SAVE_DIR]
import fs from 'node:fs';
import path from 'node:path';
import { canvasPixels, check, openPage, readPpm, run, writePpm } from './browser.mjs';

const [pageDir, nativeShot, saveDir] = process.argv.slice(2);

// Two rasterisers (Mesa's llvmpipe for the desktop, SwiftShader for the page) may place an edge or round a
// filtered texel differently: a pixel counts as different when a channel is more than CLOSE apart, and at most
// FEW_DIFFERENT of the pixels may be. A missing model, texture or list, or a shifted view, fails by far.
const CLOSE = 24;
const FEW_DIFFERENT = 0.005;
const MEAN_LIMIT = 1.0;

function compare(a, b) {
  let different = 0, sum = 0;
  for (let i = 0; i < a.rgb.length; i += 3) {
    let worst = 0;
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(a.rgb[i + c] - b.rgb[i + c]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > CLOSE) different++;
  }
  const pixels = a.rgb.length / 3;
  return { differentShare: different / pixels, mean: sum / a.rgb.length };
}

await run({ '/': pageDir }, async (browser, base) => {
  const page = await openPage(browser, base + '/index.html');
  await page.waitForLine('PRESS SPACEBAR TO CONTINUE');
  const lines = page.lines.join('\n');
  check(/^rate:0\.000001\nClearing Level\n\nLoading Level map!\n\nWWWWWWWWWWWWWWW\n/.test(lines),
    'the console shows the clock, the level clearing and the first map loading, as on the desktop');
  check(lines.indexOf('PRESS SPACEBAR TO CONTINUE') > lines.indexOf('WWWWWWWWWWWWWWW\n\n'),
    'then the map as it was read and the wait for the space bar');
  // Start-up prints its lines before the first frame: wait for frames to be drawn.
  await page.waitForFrames(3);
  const shot = await canvasPixels(page);
  check(shot.width === 600 && shot.height === 600, `the canvas shows 600 x 600 pixels (${shot.width} x ${shot.height})`);
  const native = readPpm(nativeShot);
  if (saveDir) {
    fs.mkdirSync(saveDir, { recursive: true });
    writePpm(path.join(saveDir, 'page_start.ppm'), shot);
  }
  const { differentShare, mean } = compare(shot, native);
  console.log(`pixels more than ${CLOSE} apart: ${(differentShare * 100).toFixed(3)}%, mean difference ${mean.toFixed(3)}`);
  check(differentShare <= FEW_DIFFERENT, `at most ${FEW_DIFFERENT * 100}% of the pixels differ from the desktop's start screen`);
  check(mean <= MEAN_LIMIT, `the mean difference per channel is at most ${MEAN_LIMIT}`);
  check(page.problems.length === 0, 'no error reached the browser console' + (page.problems.length ? ': ' + page.problems.join('; ') : ''));
});
