// Packs the linked page PAGE in place: the two scripts emscripten made (the
// site report's module and the worksheet's), with their WebAssembly, go into
// the page deflated, each a text of base85.mjs's digits (a sixth shorter
// than base64) in a small script that unpacks them with the browser's
// DecompressionStream and runs them. The WebAssembly goes as
// its bytes, not as the base64 of its data URL, which deflates far worse;
// each script keeps a data URL of a few bytes that names its WebAssembly,
// which embedded_wasm.js finds among the unpacked ones.
//
// The unpacked scripts run as the page's own inline scripts: their hashes
// join the policy's ahead of 'kalvorin-script-hashes', which
// script_hashes.cmake then replaces with those of the scripts left in the
// page.
//
//   node pack_page.mjs PAGE
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { deflateRawSync } from "node:zlib";
import { fromBase85, toBase85 } from "./base85.mjs";

const [page] = process.argv.slice(2);
if (!page) throw new Error("usage: node pack_page.mjs PAGE");
let text = readFileSync(page, "utf8");

const DATA_URL = "data:application/octet-stream;base64,";
const MARKER = "'kalvorin-script-hashes'";
const scripts = [...text.matchAll(/<script>([\s\S]*?)<\/script>/g)];
// The scripts that hold a WebAssembly data URL are emscripten's, in the
// page's order: the report's module, then the worksheet.
const packed = scripts.filter((m) => /data:application\/octet-stream;base64,[A-Za-z0-9+/=]{64}/.test(m[1]));
if (packed.length !== 2) throw new Error(`${page}: ${packed.length} scripts with WebAssembly, not 2`);
if (!text.includes(MARKER)) throw new Error(`${page}: no ${MARKER} in its policy`);

const parts = [];
const names = [];
packed.forEach((m, i) => {
  const script = m[1];
  // The module's bytes: the one long data URL (the glue names the prefix
  // alone too).
  const urls = [...script.matchAll(/data:application\/octet-stream;base64,[A-Za-z0-9+/=]{64,}/g)];
  if (urls.length !== 1) throw new Error(`${page}: a script with ${urls.length} WebAssembly data URLs`);
  const at = urls[0].index, end = at + urls[0][0].length;
  const wasm = Buffer.from(script.slice(at + DATA_URL.length, end), "base64");
  // A name of its own in the place of the bytes, itself valid base64.
  const name = DATA_URL + Buffer.from(`kalvorin-wasm-${i}`).toString("base64");
  names.push(name);
  parts.push(Buffer.from(script.slice(0, at) + name + script.slice(end), "utf8"), wasm);
});

// Each script with its WebAssembly deflated on its own, the worksheet's
// first: it starts once its own are unpacked, the report's module after.
// A pack is its parts' count and lengths (32 bits, little-endian), then
// their bytes. zlib's memLevel 6 deflates them to 1 % fewer bytes than its
// 9 (shorter blocks, each with codes of its own; 5 to 8 are within 0.3 %),
// and a filtered strategy or both packs as one stream to more.
function deflated(pair) {
  const head = Buffer.alloc(4 * (pair.length + 1));
  head.writeUInt32LE(pair.length, 0);
  pair.forEach((p, i) => head.writeUInt32LE(p.length, 4 * (i + 1)));
  return toBase85(deflateRawSync(Buffer.concat([head, ...pair]), { level: 9, memLevel: 6 }));
}
const order = [1, 0];
const packs = order.map((i) => deflated(parts.slice(2 * i, 2 * i + 2)));

const unpacker = `
"use strict";
// The page's programs, deflated: the worksheet, then the site report's
// module, each its script and its WebAssembly. Unpacked here and run in that
// order; the WebAssembly is kept by name for embedded_wasm.js.
(function () {
  const PACKED = ${JSON.stringify(packs)};
  const NAMES = ${JSON.stringify(order.map((i) => names[i]))};
  window.kalvorinWasm = {};
  ${fromBase85.toString()}
  // A fault in a packed text rejects, as one in its deflated bytes does.
  function unpack(packed) {
    return Promise.resolve(packed).then((text) => new Response(new Blob([fromBase85(text)]).stream()
      .pipeThrough(new DecompressionStream("deflate-raw"))).arrayBuffer());
  }
  function run(buffer, name) {
    const view = new DataView(buffer);
    const parts = [];
    for (let i = 0, at = 4 * (view.getUint32(0, true) + 1); at < buffer.byteLength; ++i) {
      const length = view.getUint32(4 * (i + 1), true);
      parts.push(new Uint8Array(buffer, at, length));
      at += length;
    }
    window.kalvorinWasm[name] = parts[1];
    const script = document.createElement("script");
    script.textContent = new TextDecoder().decode(parts[0]);
    document.body.appendChild(script);
  }
  const worksheet = unpack(PACKED[0]), report = unpack(PACKED[1]);
  worksheet.then((worksheet) => {
    run(worksheet, NAMES[0]);
    return report.then((module) => run(module, NAMES[1]));
  }).catch((error) => kalvorinPage.failed("the page cannot unpack its program: " + error));
})();
`;

const hashes = parts
  .filter((_, i) => i % 2 === 0)
  .map((p) => `'sha256-${createHash("sha256").update(p).digest("base64")}'`);
// The first packed script's place takes the unpacker; the second's goes.
const [first, second] = packed;
text = text.slice(0, second.index) + text.slice(second.index + second[0].length);
text = text.slice(0, first.index) + `<script>${unpacker}</script>` + text.slice(first.index + first[0].length);
text = text.replace(MARKER, `${hashes.join(" ")} ${MARKER}`);
writeFileSync(page, text);
