// The web player's caption path for the comparison in bench/run: reads the
// frames' 708 payloads as `ccview raw --708` prints them, wraps each frame's
// cc_data in an H.264 SEI message (ATSC A/53 user data, as a video stream
// carries it) and feeds the peer's caption stream frame by frame, writing
// every caption it emits. As a player pushes a stream segment by segment, the
// stream is flushed after every ten seconds of frames. Usage: node muxjs_captions.js MUXJS_DIR RAW_DUMP
'use strict';
const fs = require('fs');
const path = require('path');

const muxjs = require(path.join(process.argv[2], 'node_modules', 'mux.js'));
const lines = fs.readFileSync(process.argv[3], 'latin1').split('\n');

// cc_data triplets of an ancillary packet (61 01 count) carrying a CDP
// (96 69 length rate flags sequence sequence), after an optional time code
// section (71, four bytes).
function triplets(bytes) {
  if (bytes.length < 12 || bytes[0] !== 0x61 || bytes[3] !== 0x96 || bytes[4] !== 0x69) return null;
  let at = 10;
  if (bytes[at] === 0x71) at += 5;
  if (bytes[at] !== 0x72) return null;
  const count = bytes[at + 1] & 0x1f;
  const start = at + 2;
  if (start + 3 * count > bytes.length) return null;
  return bytes.subarray(start, start + 3 * count);
}

// SEI payload type 4 (registered user data): country 0xB5, provider 0x0031,
// "GA94", user data type 3, then cc_count and the triplets; emulation
// prevention bytes as in a real stream.
function seiFor(cc) {
  const body = [0xb5, 0x00, 0x31, 0x47, 0x41, 0x39, 0x34, 0x03, 0x40 | (cc.length / 3), 0xff, ...cc, 0xff];
  const raw = [0x04, body.length, ...body, 0x80];
  const escaped = [];
  let zeros = 0;
  for (const byte of raw) {
    if (zeros >= 2 && byte <= 3) {
      escaped.push(3);
      zeros = 0;
    }
    escaped.push(byte);
    zeros = byte === 0 ? zeros + 1 : 0;
  }
  return Uint8Array.from(escaped);
}

const stream = new muxjs.mp2t.CaptionStream({ parse708captions: true });
let captions = 0;
const out = [];
stream.on('data', (caption) => {
  if (caption.stream !== 'cc708_1') return;
  captions += 1;
  out.push(`${captions}\n${caption.startPts} --> ${caption.endPts}\n${caption.text}\n`);
});

const kSegmentFrames = 300;
let frame = 0;
for (const line of lines) {
  const tab = line.indexOf('  ');
  if (tab < 0) continue;
  const hex = line.slice(tab + 2).trim();
  frame += 1;
  if (hex === '-' || hex === '') continue;
  const cc = triplets(Uint8Array.from(hex.split(' '), (h) => parseInt(h, 16)));
  if (!cc || cc.length === 0) continue;
  const pts = frame * 3003;
  stream.push({ nalUnitType: 'sei_rbsp', escapedRBSP: seiFor(cc), pts, dts: pts });
  if (frame % kSegmentFrames === 0) stream.flush();
}
stream.flush();
process.stdout.write(out.join('\n'));
process.stderr.write(`${captions} captions\n`);
