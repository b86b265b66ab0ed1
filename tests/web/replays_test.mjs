// The desktop's recorded games replay in the page, in kabumi-demo's page: checked without drawing, each prints
// the desktop game's console output byte for byte and every world checksum matches; one is also replayed
// with drawing (timedemo), which compares the same.
// Usage: node replays_test.mjs PAGE_DIR CORPUS_DIR NAME...
import fs from 'node:fs';
import path from 'node:path';
import { check, openPage, run } from './browser.mjs';

const [pageDir, corpusDir, ...names] = process.argv.slice(2);

await run({ '/': pageDir, '/replays/': corpusDir }, async (browser, base) => {
  for (const name of names) {
    const expected = fs.readFileSync(path.join(corpusDir, name + '.out'), 'latin1');
    const page = await openPage(browser, `${base}/demo.html?command=check&recording=/replays/${name}.rec`);
    await page.waitForExit();
    const output = page.lines.map((line) => line + '\n').join('');
    check(await page.exitCode() === 0, `${name}: kabumi-demo check ends with status 0 in the page`);
    check(output === expected, `${name}: the page printed the desktop game's console output (${page.lines.length} lines)`);
    const verdict = page.notes.find((note) => note.startsWith('kabumi-demo: '));
    console.log('  ' + verdict);
    check(/checksums and the console output matched/.test(verdict || ''), `${name}: every checksum matched`);
    check(page.problems.length === 0, `${name}: no error reached the browser console ${page.problems.join('; ')}`);
    await page.page.close();
  }
  // With drawing, at full speed: the frames compare as in the check, and the frame rate is printed at the end.
  const name = names[0];
  const page = await openPage(browser, `${base}/demo.html?command=timedemo&recording=/replays/${name}.rec`);
  await page.waitForExit();
  const rate = page.lines.find((line) => / frames in .* seconds: .* frames\/s/.test(line));
  console.log('  timedemo ' + name + ': ' + rate);
  check(await page.exitCode() === 0 && rate !== undefined, `${name}: the timedemo replays every frame with drawing and matches`);
  check(page.problems.length === 0, `${name}: the timedemo put no error on the browser console ${page.problems.join('; ')}`);
});
