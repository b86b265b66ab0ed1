// Recordings in the browser tests (the file format of docs/RECORDINGS.md): the keys one holds, and the page's
// recording checked by the desktop's kabumi-demo.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { check } from './browser.mjs';

// Reads the records of a recording (docs/RECORDINGS.md): the key presses and special-key presses it holds.
export function keysIn(bytes) {
  let at = 8 + 2;
  at += 1 + bytes[at];  // the game's version
  const varint = () => {
    let value = 0n, shift = 0n;
    for (;;) {
      const byte = bytes[at++];
      value |= BigInt(byte & 0x7f) << shift;
      if (!(byte & 0x80)) return value;
      shift += 7n;
    }
  };
  const signed = () => { const v = varint(); return Number((v >> 1n) ^ -(v & 1n)); };
  const found = { keys: new Set(), specials: new Set() };
  while (at < bytes.length) {
    const type = String.fromCharCode(bytes[at++]);
    if (type === 'k') found.keys.add(bytes[at++]);
    else if (type === 'l') at++;
    else if (type === 's') found.specials.add(signed());
    else if (type === 't') signed();
    else if (type === 'b') { signed(); signed(); signed(); signed(); }
    else if (type === 'm') { signed(); signed(); }
    else if (type === 'Q') { at++; signed(); }
    else if (type === 'T') signed();
    else if (type === 'O') { const length = Number(varint()); at += length; }
    else if (type === 'C') at += 8;
    else if (type === 'E') at++;
    else if (!'UDF'.includes(type)) throw new Error('unknown record ' + type);
  }
  return found;
}

// The recording the page wrote (/recording.rec), checked by the desktop's kabumi-demo in gameDir: every checksum
// matches and the replay prints what the page printed. Returns the recording's bytes.
export async function checkOnDesktop(page, gameDir) {
  const bytes = Buffer.from(await page.page.evaluate(() => Array.from(FS.readFile('/recording.rec'))));
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kabumi-web-'));
  const file = path.join(folder, 'page.rec');
  fs.writeFileSync(file, bytes);
  const native = spawnSync(path.join(gameDir, 'kabumi-demo'), ['check', file], { cwd: gameDir, encoding: 'latin1' });
  console.log('  ' + native.stderr.trim());
  check(native.status === 0, 'the desktop kabumi-demo checks the page\'s recording: every checksum matches');
  const pageOutput = page.lines.map((line) => line + '\n').join('');
  check(native.stdout === pageOutput, `the desktop replay prints what the page printed (${page.lines.length} lines)`);
  fs.rmSync(folder, { recursive: true });
  return bytes;
}
