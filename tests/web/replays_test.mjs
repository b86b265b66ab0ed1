// The desktop's recorded games replay in the page, in kabumi-demo's page: checked without drawing, each prints
// the desktop game's console output byte for byte and every world checksum matches; one is also replayed
// with drawing (timedemo), which compares the same. A recording opened from the disk through the page's file
// picker checks alike, and one dropped on the page after it starts a fresh program that checks it too.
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
  await page.page.close();

  // No recording in the address: the page asks for one, and checks the file the player picks.
  const opener = await openPage(browser, `${base}/demo.html`);
  await opener.page.waitForFunction(() => /Open a recording/.test(document.getElementById('status').textContent), { timeout: 60000 });
  await opener.page.select('#command', 'check');
  const [chooser] = await Promise.all([opener.page.waitForFileChooser(), opener.page.click('label.file')]);
  await chooser.accept([path.join(corpusDir, name + '.rec')]);
  await opener.waitForExit();
  const picked = opener.notes.find((note) => note.startsWith('kabumi-demo: '));
  check(await opener.exitCode() === 0 && /checksums and the console output matched/.test(picked || ''),
    `${name}: picked from the disk, it checks in the page: ${picked}`);
  check(opener.lines.map((line) => line + '\n').join('') === fs.readFileSync(path.join(corpusDir, name + '.out'), 'latin1'),
    `${name}: and prints the desktop game's console output`);
  // Another recording dropped on the page once the check has ended: a fresh program checks it.
  const dropped = names[names.length - 1];
  const before = opener.lines.length;
  await opener.page.evaluate(async (url, file) => {
    Module.checkedFirst = true;
    const bytes = await (await fetch(url)).arrayBuffer();
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], file));
    document.getElementById('canvas').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, `/replays/${dropped}.rec`, dropped + '.rec');
  await opener.page.waitForFunction(() => !Module.checkedFirst && Module.exitCode !== undefined, { timeout: 300000 });
  const again = opener.notes.filter((note) => note.startsWith('kabumi-demo: ')).slice(-1)[0];
  check(await opener.exitCode() === 0 && again !== picked && /checksums and the console output matched/.test(again || ''),
    `${dropped}: dropped on the page, it checks in a fresh program: ${again}`);
  check(opener.lines.slice(before).map((line) => line + '\n').join('') === fs.readFileSync(path.join(corpusDir, dropped + '.out'), 'latin1'),
    `${dropped}: and prints the desktop game's console output`);
  check(opener.problems.length === 0, `opened from the disk: no error reached the browser console ${opener.problems.join('; ')}`);
});
