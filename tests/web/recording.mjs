// Reading a recording's records in the browser tests (the file format of docs/RECORDINGS.md).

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
