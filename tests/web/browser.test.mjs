// kalvorin.html in a real browser: Debian's chromium, headless, driven over
// its DevTools protocol. Each key script is typed into the page and what the
// page shows at each check, cell for cell, is compared with what the
// scripted console shows for the same keys; the page's downloads with the
// files the same saves write.
//
//   KALVORIN_HTML=build/web/web/kalvorin.html SCRIPTED_SCREENS=build/tests/scripted_screens \
//     node --test tests/web/browser.test.mjs
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { inflateRawSync } from "node:zlib";
import { DIGITS, toBase85 } from "../../web/base85.mjs";
import { idle, launch, openWorksheet, pageUrl, readScript, scripted, shown, typeStep } from "./page.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const html = process.env.KALVORIN_HTML && resolve(process.env.KALVORIN_HTML);
const helper = process.env.SCRIPTED_SCREENS;
const shots = process.env.KALVORIN_SHOTS || mkdtempSync(join(tmpdir(), "kalvorin-shots-"));
if (!html || !helper) throw new Error("set KALVORIN_HTML and SCRIPTED_SCREENS");

const scriptsDir = join(here, "scripts");
const scripts = readdirSync(scriptsDir).filter((name) => name.endsWith(".keys")).sort();

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

function scratch() {
  return mkdtempSync(join(tmpdir(), "kalvorin-web-"));
}

// The cells that differ, a line each, so that a failure says where.
function differences(got, want) {
  const out = [];
  for (let r = 0; r < 25; ++r) {
    const g = [...got.rows[r]], w = [...want.rows[r]];
    for (let c = 0; c < 80; ++c) {
      const i = r * 80 + c;
      if (g[c] !== w[c] || got.attrs[i] !== want.attrs[i])
        out.push(`row ${r + 1} col ${c + 1}: got ${JSON.stringify(g[c])}/${got.attrs[i].toString(16)}` +
                 ` want ${JSON.stringify(w[c])}/${want.attrs[i].toString(16)}`);
    }
  }
  return out;
}

function assertSameScreen(got, want, label) {
  const cells = differences(got, want);
  assert.deepEqual(cells.slice(0, 12), [], `${label}: ${cells.length} cells differ\n` +
                   `page:\n${got.rows.join("\n")}\nscripted console:\n${want.rows.join("\n")}`);
  assert.deepEqual(got.cursor.visible, want.cursor.visible, `${label}: cursor shown`);
  if (want.cursor.visible)
    assert.deepEqual([got.cursor.col, got.cursor.row], [want.cursor.col, want.cursor.row], `${label}: cursor`);
  assert.equal(got.bells, want.bells, `${label}: bells rung`);
}

// The downloads of a page as they arrive: `all()` gives the name and bytes of
// each, once the browser has handed over as many as the page made.
function collectDownloads(page) {
  const files = [];
  let arrived = () => {};
  page.on("download", (download) => {
    files.push(download.path().then((path) => ({
      name: download.suggestedFilename(),
      hex: readFileSync(path).toString("hex"),
    })));
    arrived();
  });
  return {
    async all() {
      const made = await page.evaluate(() => kalvorinPage.state.downloads);
      while (files.length < made) await new Promise((resolve) => { arrived = resolve; });
      return Promise.all(files);
    },
  };
}

describe("key scripts, cell for cell as on the scripted console", { concurrency: 4 }, () => {
  for (const name of scripts) {
    test(name, async () => {
      const script = join(scriptsDir, name);
      const dir = scratch();
      try {
        const want = scripted(helper, script, dir);
        const page = await openWorksheet(browser, html, { hasTouch: true });
        const downloads = collectDownloads(page);
        let check = 0;
        for (const step of readScript(script)) {
          if (step.verb !== "check") {
            await typeStep(page, step);
            continue;
          }
          const got = await shown(page);
          assert.ok(check < want.checks.length, "the scripted console made fewer checks");
          assertSameScreen(got, want.checks[check], `${name}, check ${check + 1}`);
          ++check;
        }
        assert.equal(check, want.checks.length);
        await page.screenshot({ path: join(shots, name.replace(".keys", ".png")) });
        assert.equal((await shown(page)).ended, want.quit, "quit");
        if (want.quit) {
          assert.match(await page.innerText("#ended"), /session has ended[\s\S]*Reload this page to start again/);
          assert.ok(await page.isHidden("#screen"));
        }
        assert.deepEqual(await downloads.all(), want.files, "the downloads are the files the saves wrote");
        assert.deepEqual(page.errors, []);
        await page.context().close();
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    });
  }
});

// A server of one page, counting what is asked of it.
async function serve(body) {
  const asked = [];
  const server = createServer((request, response) => {
    asked.push(request.url);
    response.writeHead(200, { "content-type": "text/html; charset=utf-8", "access-control-allow-origin": "*" });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { asked, url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

describe("the page", { concurrency: 4 }, () => {
  test("a save downloads 1968 bytes: 24 rows of 80 characters, each ended by CR LF", async () => {
    const page = await openWorksheet(browser, html);
    const downloads = collectDownloads(page);
    for (const key of ["ArrowDown", ..."123.5", "Enter", "ArrowUp", "s", ..."Site 7.txt", "Enter"])
      await typeStep(page, { verb: "press", key });
    const [file] = await downloads.all();
    assert.ok(file, "a download");
    assert.equal(file.name, "Site 7.txt");
    const bytes = Buffer.from(file.hex, "hex");
    assert.equal(bytes.length, 1968);
    const rows = bytes.toString("latin1").split("\r\n");
    assert.equal(rows.length, 25);
    assert.equal(rows[24], "");
    const screen = await shown(page);
    for (let r = 0; r < 24; ++r) assert.equal(rows[r], screen.rows[r], `row ${r + 1}`);
    assert.equal(rows[3].slice(0, 27), "ANCHOR DISTANCE:  123.50 FT");
    await page.context().close();
  });

  test("a name the browser cannot save under gives the worksheet's own message", async () => {
    const page = await openWorksheet(browser, html);
    const downloads = collectDownloads(page);
    for (const name of ["A:SHOT.TXT", "CON", "lpt1.txt", ".profile", "a*b", "x<y>"]) {
      for (const key of ["s", ...name, "Enter"]) await page.keyboard.press(key);
      await page.waitForFunction(() => kalvorinPage.rows()[24].startsWith("!! CANNOT SAVE TO:"));
      const row = (await shown(page)).rows[24];
      assert.equal(row.slice(0, 46), `!! CANNOT SAVE TO: ${name.padEnd(24)} !!`, name);
      await idle(page);
    }
    assert.equal((await downloads.all()).length, 0);
    await page.context().close();
  });

  test("the keyboard key opens the phone's keyboard for digits, then letters, then closes it", async () => {
    const page = await openWorksheet(browser, html, { hasTouch: true });
    const field = () => page.evaluate(() => {
      const typing = document.getElementById("typing");
      return [document.activeElement === typing, typing.inputMode, document.getElementById("keyboard").textContent];
    });
    assert.deepEqual(await field(), [false, "decimal", "123"]);
    await page.tap("#keyboard");
    assert.deepEqual(await field(), [true, "decimal", "ABC"]);
    await page.tap("#keyboard");
    assert.deepEqual(await field(), [true, "text", "Hide"]);
    // On the save prompt: a name typed on the phone's keyboard, and Enter.
    await page.tap('#keys button[data-key="S"]');
    await idle(page);
    const downloads = collectDownloads(page);
    await page.keyboard.insertText("n1.txt");
    await idle(page);
    await page.tap('#keys button[data-key="Enter"]');
    await idle(page);
    assert.deepEqual((await downloads.all()).map((file) => file.name), ["n1.txt"]);
    await page.tap("#keyboard");
    assert.deepEqual(await field(), [false, "text", "123"]);
    await page.context().close();
  });

  // A phone keyboard's paste or autocorrection puts text into the field:
  // its control characters are dropped, its first line is taken where text
  // has a place, as a paste in the terminal, and elsewhere it rings and is
  // dropped. One character typed is a key, as ever.
  test("text put into the typing field is text, never commands", async () => {
    const cases = [
      { name: "an Esc and a backspace at the save prompt", keys: ["s"], text: "abc\u001bd\bef",
        row: "SAVE TO <DR:FILENAME.EXT>: abcdef", bells: 0 },
      { name: "lines into an entry", keys: ["ArrowDown"], text: "300\n400\n0.273",
        row: "ANCHOR DISTANCE: 300", bells: 1 },
      { name: "CR LF into an entry", keys: ["ArrowDown"], text: "3\r\n1",
        row: "ANCHOR DISTANCE: 3", bells: 1 },
      { name: "? and / into an entry", keys: ["ArrowDown"], text: "12?5/7",
        row: "ANCHOR DISTANCE: 1257", bells: 0 },
      { name: "an Esc alone at the save prompt", keys: ["s"], text: "\u001b",
        row: "SAVE TO <DR:FILENAME.EXT>:", bells: 0 },
      { name: "one letter typed is a key", keys: [], text: "q",
        row: "DO YOU REALLY WANT TO QUIT <Y>es or <N>o? < >", bells: 1 },
      { name: "words at the command line", keys: [], text: "Summary\r",
        row: "PRESS ! ! <G>uy Line Table, <S>ave_Scrn, <C>lear DATA, <?/I>nfo, <Esc/Q>uit < >", bells: 1 },
    ];
    for (const c of cases) {
      const page = await openWorksheet(browser, html, { hasTouch: true });
      for (const key of c.keys) await page.keyboard.press(key);
      await idle(page);
      await page.tap("#keyboard");
      const bells = (await shown(page)).bells;
      await page.keyboard.insertText(c.text);
      await idle(page);
      const got = await shown(page);
      assert.equal(got.rows[24].trimEnd(), c.row, c.name);
      assert.equal(got.bells - bells, c.bells, `${c.name}: bells`);
      assert.equal(await page.evaluate(() => document.getElementById("typing").value), "", c.name);
      if (c.name.startsWith("lines")) {
        await page.keyboard.press("Enter");
        await idle(page);
        assert.match((await shown(page)).rows[3], /^ANCHOR DISTANCE:  300\.00 FT/);
        await page.screenshot({ path: join(shots, "typing-field-lines.png") });
      }
      assert.deepEqual(page.errors, [], c.name);
      await page.context().close();
    }
  });

  // A paste of any length hands the program no more than a paste keeps (the
  // console's 1,024 characters), through its heap: a paste of 520 KB once
  // overran its 512 KB stack, and every key after it raised "memory access
  // out of bounds".
  test("a paste of megabytes is cut to what a paste keeps, and every key after it works", async () => {
    const cases = [
      { name: "600 KB of digits into an entry, as typed text", keys: ["ArrowDown"], text: "7".repeat(600 * 1024),
        how: "insert", row: /^ANCHOR DISTANCE: 7+$/ },
      { name: "1 MB of letters at the save prompt, as a composition", keys: ["s"], text: "k".repeat(1024 * 1024),
        how: "compose", row: /^SAVE TO <DR:FILENAME\.EXT>: k+$/ },
      { name: "2 MB of emoji and digits into an entry", keys: ["ArrowDown"], text: "\u{1f600}9".repeat(512 * 1024),
        how: "insert", row: /^ANCHOR DISTANCE: 9+$/ },
    ];
    for (const c of cases) {
      const page = await openWorksheet(browser, html, { hasTouch: true });
      for (const key of c.keys) await page.keyboard.press(key);
      await idle(page);
      await page.tap("#keyboard");
      // What crosses into the program, as the program reads it.
      await page.evaluate(() => {
        window.__handed = [];
        const take = Module._kalvorin_text;
        Module._kalvorin_text = (at) => { window.__handed.push([...UTF8ToString(at)].length); return take(at); };
      });
      const bells = (await shown(page)).bells;
      if (c.how === "insert") {
        await page.keyboard.insertText(c.text);
      } else {
        await page.evaluate((text) => {
          const typing = document.getElementById("typing");
          typing.value = text;
          typing.dispatchEvent(new InputEvent("input", { inputType: "insertCompositionText" }));
        }, c.text);
      }
      await idle(page);
      const got = await shown(page);
      assert.match(got.rows[24].trimEnd(), c.row, c.name);
      assert.equal(got.bells - bells, 1, `${c.name}: the bell of a paste cut`);
      const handed = await page.evaluate(() => window.__handed);
      assert.equal(handed.length, 1, c.name);
      assert.ok(handed[0] <= 1024, `${c.name}: ${handed[0]} characters handed to the program`);
      // Every key after it still works: the field emptied and typed again.
      for (let i = 0; i < 40; ++i) await page.keyboard.press("Backspace");
      if (c.keys[0] === "s") {
        for (const key of [..."p1.txt", "Enter"]) await page.keyboard.press(key);
        await page.waitForFunction(() => kalvorinPage.state.downloads === 1);
        await idle(page);
        await typeStep(page, { verb: "press", key: "?" });
        assert.match((await shown(page)).rows[24], /^\[SCRN# 1 of 13\]/, c.name);
      } else {
        for (const key of [..."250", "Enter"]) await page.keyboard.press(key);
        await idle(page);
        assert.match((await shown(page)).rows[3], /^ANCHOR DISTANCE:  250\.00 FT/, c.name);
      }
      assert.deepEqual(page.errors, [], c.name);
      await page.context().close();
    }
  });

  test("keys typed during a delay wait for the program, none lost", async () => {
    const page = await openWorksheet(browser, html);
    // The version banner holds the worksheet for three seconds; G then 5
    // and Enter, typed at once, choose a guy wire once it is over.
    await page.keyboard.press("v");
    for (const key of ["g", "5", "Enter"]) await page.keyboard.press(key);
    assert.equal(await page.evaluate(() => kalvorinPage.state.waiting), false);
    await idle(page);
    assert.match((await shown(page)).rows[7], /^GUY LINE TYPE  :  7\/16 EHS  7-strand/);
    await page.context().close();
  });

  test("opens from a web server with no request but the page itself", async () => {
    const page0 = readFileSync(html);
    const server = createServer((request, response) => {
      response.writeHead(200, { "content-type": "text/html; charset=utf-8" });
      response.end(page0);
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    const url = `http://127.0.0.1:${server.address().port}/kalvorin.html`;
    try {
      const context = await browser.newContext();
      const requests = [];
      context.on("request", (request) => requests.push(request.url()));
      const page = await context.newPage();
      await page.goto(url);
      await page.evaluate(() => kalvorinPage.whenWaiting());
      await page.keyboard.press("?");
      await idle(page);
      assert.match((await shown(page)).rows[24], /^\[SCRN# 1 of 13\]/);
      assert.deepEqual(requests.filter((r) => !r.startsWith("data:") && !r.startsWith("blob:")), [url]);
      await context.close();
    } finally {
      server.close();
    }
  });

  test("is one file of under 600 kB, the site report's module and the worksheet in it deflated", () => {
    assert.ok(statSync(html).size < 600 * 1000, `${statSync(html).size} bytes`);
    const text = readFileSync(html, "utf8");
    assert.doesNotMatch(text, /<(script|link|img)[^>]+(src|href)="(?!data:)/i, "nothing loaded from elsewhere");
    const parts = unpacked(text);
    assert.equal(parts.length, 4);
    assert.match(parts[0].toString("utf8"), /_kalvorin_key/);
    assert.match(parts[2].toString("utf8"), /createKalvorinReport/);
    // Each WebAssembly module whole: its magic number and version.
    for (const wasm of [parts[1], parts[3]]) assert.deepEqual([...wasm.subarray(0, 8)], [0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]);
  });

  test("draws each cell in its colours, blinking cells on the blinking layer", async () => {
    const page = await openWorksheet(browser, html);
    const report = await page.evaluate(() => {
      const palette = [[0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170],
                       [170, 85, 0], [170, 170, 170], [85, 85, 85], [85, 85, 255], [85, 255, 85],
                       [85, 255, 255], [255, 85, 85], [255, 85, 255], [255, 255, 85], [255, 255, 255]];
      const base = document.getElementById("cell-layer"), blink = document.getElementById("blink-layer");
      const w = base.width / 80, h = base.height / 25;
      const basePixels = base.getContext("2d").getImageData(0, 0, base.width, base.height).data;
      const blinkPixels = blink.getContext("2d").getImageData(0, 0, blink.width, blink.height).data;
      const rows = kalvorinPage.rows(), attrs = kalvorinPage.attrs();
      const wrong = [];
      for (let r = 0; r < 25; ++r) {
        for (let c = 0; c < 80; ++c) {
          const attr = attrs[r * 80 + c], glyph = [...rows[r]][c];
          const corner = ((r * h + 1) * base.width + c * w + 1) * 4;
          const bg = palette[(attr >> 4) & 7];
          if ([0, 1, 2].some((k) => basePixels[corner + k] !== bg[k])) wrong.push(`bg at ${r + 1},${c + 1}`);
          // Ink: a pixel of the cell that is not the background, on the
          // layer the cell belongs to, and none on the other.
          let baseInk = false, blinkInk = false;
          for (let y = Math.floor(r * h); y < (r + 1) * h; ++y) {
            for (let x = Math.floor(c * w); x < (c + 1) * w; ++x) {
              const p = (y * base.width + x) * 4;
              if ([0, 1, 2].some((k) => basePixels[p + k] !== bg[k])) baseInk = true;
              if (blinkPixels[p + 3] !== 0) blinkInk = true;
            }
          }
          const ink = glyph !== " ";
          const blinking = (attr & 0x80) !== 0;
          if (baseInk !== (ink && !blinking) || blinkInk !== (ink && blinking))
            wrong.push(`ink at ${r + 1},${c + 1} (${glyph} ${attr.toString(16)})`);
        }
      }
      return wrong;
    });
    assert.deepEqual(report, []);
    await page.context().close();
  });

  test("the cursor stands on its cell in its shape, and hides when hidden", async () => {
    const page = await openWorksheet(browser, html);
    const box = async () => page.evaluate(() => {
      const cursor = document.getElementById("cursor");
      const screen = document.getElementById("screen").getBoundingClientRect();
      const r = cursor.getBoundingClientRect();
      return { display: getComputedStyle(cursor).display, left: r.left - screen.left, top: r.top - screen.top,
               width: r.width, height: r.height, cell: kalvorinPage.cellSize() };
    });
    const atMenu = await box();
    assert.equal(atMenu.display, "block");
    // Column 78 of row 25, covering the two bottom scan lines of eight.
    assert.ok(Math.abs(atMenu.left - 77 * atMenu.cell.width) < 0.5, JSON.stringify(atMenu));
    assert.ok(Math.abs(atMenu.top + atMenu.height - 25 * atMenu.cell.height) < 0.5, JSON.stringify(atMenu));
    assert.ok(atMenu.height > 0 && atMenu.height < atMenu.cell.height / 2, JSON.stringify(atMenu));
    await typeStep(page, { verb: "press", key: "?" });
    assert.equal((await box()).display, "none");
    await page.context().close();
  });

  test("fills a phone held sideways, every column and the touch keys in sight", async () => {
    for (const viewport of [{ width: 844, height: 390 }, { width: 640, height: 360 }, { width: 1920, height: 1080 }]) {
      const page = await openWorksheet(browser, html, { viewport, hasTouch: true });
      const sizes = await page.evaluate(() => {
        const s = document.getElementById("screen").getBoundingClientRect();
        const k = document.getElementById("keys").getBoundingClientRect();
        return { screen: { left: s.left, right: s.right, top: s.top, bottom: s.bottom, width: s.width },
                 keys: { top: k.top, bottom: k.bottom }, cell: kalvorinPage.cellSize() };
      });
      const label = `${viewport.width}x${viewport.height}: ${JSON.stringify(sizes)}`;
      assert.ok(sizes.screen.left >= 0 && sizes.screen.right <= viewport.width, label);
      assert.ok(sizes.screen.bottom <= sizes.keys.top && sizes.keys.bottom <= viewport.height, label);
      // Filling the width, or the height, whichever runs out first.
      assert.ok(sizes.screen.width > 0.85 * viewport.width || sizes.screen.bottom > sizes.keys.top - 0.15 * viewport.height, label);
      assert.ok(sizes.cell.width >= 7.5, label);
      await page.screenshot({ path: join(shots, `phone-${viewport.width}x${viewport.height}.png`) });
      await page.context().close();
    }
  });

  // The parts the page unpacks, read here by zlib: of each pack its count
  // and lengths (32 bits, little-endian), then a script and its WebAssembly;
  // the worksheet's, then the report's module's.
  // The decoder of the page's packed texts, as the page holds it.
  function pageDecoder(text) {
    const found = /\n {2}(function fromBase85\(text\) \{\n[\s\S]*?\n\})\n/.exec(text);
    assert.ok(found, "the page's decoder");
    return new Function(`return ${found[1]};`)();
  }
  function unpacked(text) {
    const found = /const PACKED = (\["[^"]*"(?:,"[^"]*")*\]);/.exec(text);
    assert.ok(found, "the page's programs packed");
    const decode = pageDecoder(text);
    const parts = [];
    for (const pack of JSON.parse(found[1])) {
      const bytes = inflateRawSync(decode(pack));
      const count = bytes.readUInt32LE(0);
      for (let i = 0, at = 4 * (count + 1); i < count; ++i) {
        const length = bytes.readUInt32LE(4 * (i + 1));
        parts.push(bytes.subarray(at, at + length));
        at += length;
      }
    }
    return parts;
  }

  test("decodes its packed texts back to the bytes packed, and holds them in a script as they are", () => {
    const decode = pageDecoder(readFileSync(html, "utf8"));
    // A stream of bytes that repeats nothing a deflate could find (xorshift).
    let state = 0x2545f491;
    const random = Buffer.alloc(1 << 20).map(() => {
      state ^= state << 13; state ^= state >>> 17; state ^= state << 5;
      return state & 255;
    });
    const cases = [
      ["empty", Buffer.alloc(0)],
      ...[1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => [`${n} bytes of 0xff`, Buffer.alloc(n, 0xff)]),
      ...[1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => [`${n} zero bytes`, Buffer.alloc(n)]),
      ...[1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => [`${n} bytes, each its own`, Buffer.from([...Array(n).keys()].map((i) => 37 * i + 200))]),
      ["all 256 byte values", Buffer.from([...Array(256).keys()])],
      ["all 256 byte values, from the highest", Buffer.from([...Array(256).keys()].reverse())],
      ["1 MB of random bytes", random],
      ["1 MB of random bytes less one", random.subarray(1)],
    ];
    for (const [name, bytes] of cases) {
      const text = toBase85(bytes);
      assert.equal(text.length, Math.ceil((bytes.length * 5) / 4), name);
      assert.doesNotMatch(text, /["'`\\<&]|[^!-~]/, name);
      assert.deepEqual(Buffer.from(decode(text)), bytes, name);
    }
    // The digits are 85 characters, each once; any other character, or a
    // text no packing gives, is refused rather than read as some bytes.
    assert.equal(new Set(DIGITS).size, 85);
    for (const bad of ["ab\"de", "abcd~", "a", "abcdef", "ab cd", "abcd\u00e9", "~~~~~", "{{{{{"]) {
      assert.throws(() => decode(bad), Error, JSON.stringify(bad));
    }
  });

  test("says it cannot unpack a program whose packed text is spoilt, and why", async () => {
    const text = readFileSync(html, "utf8");
    const found = /const PACKED = \["([^"]*)"/.exec(text);
    const pack = found[1];
    const cases = [
      ["a character not of its digits", `${pack.slice(0, 100)}~${pack.slice(101)}`, /cannot unpack its program: .*"~" at 100/],
      ["a length no packing gives", pack.slice(0, 5 * Math.floor(pack.length / 5) - 4), /cannot unpack its program: .*one too many/],
      ["its deflated bytes cut short", pack.slice(0, 5 * Math.floor(pack.length / 10)), /cannot unpack its program: /],
    ];
    const dir = scratch();
    try {
      for (const [name, spoilt, message] of cases) {
        // The unpacker's script with the spoilt text, and its hash in the
        // policy in place of the one it had, so that the policy still runs it.
        const scripts = [...text.matchAll(/<script>([\s\S]*?)<\/script>/g)];
        const unpacker = scripts.find((m) => m[1].includes("const PACKED = "));
        const changed = unpacker[1].replace(pack, () => spoilt);
        const hash = (script) => `'sha256-${createHash("sha256").update(script, "utf8").digest("base64")}'`;
        const page = text.replace(unpacker[1], () => changed).replace(hash(unpacker[1]), () => hash(changed));
        const file = join(dir, "kalvorin.html");
        writeFileSync(file, page);
        const context = await browser.newContext();
        const tab = await context.newPage();
        await tab.goto(pageUrl(file));
        await tab.waitForSelector("body.failed", { timeout: 10000 });
        assert.match(await tab.textContent("#failure"), message, name);
        await context.close();
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  // The page's Content-Security-Policy.
  test("its policy allows its own scripts by their hashes, its WebAssembly and styles, and nothing from outside", () => {
    const text = readFileSync(html, "utf8");
    const found = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(text);
    assert.ok(found, "a policy");
    assert.ok(found.index < text.indexOf("<script"), "the policy before any script");
    const policy = Object.fromEntries(found[1].split(";").map((d) => d.trim().split(/\s+/)).map(([name, ...v]) => [name, v]));
    // The hashes of the scripts as they are in the page, worked out here.
    const scripts = [...text.matchAll(/<script>([\s\S]*?)<\/script>/g)]
      .map((m) => `'sha256-${createHash("sha256").update(m[1], "utf8").digest("base64")}'`);
    assert.equal([...text.matchAll(/<script\b/g)].length, scripts.length, "no script but those");
    // And the scripts it unpacks and runs.
    const parts = unpacked(text);
    scripts.unshift(...[parts[2], parts[0]].map((script) => `'sha256-${createHash("sha256").update(script).digest("base64")}'`));
    assert.deepEqual(policy, {
      "default-src": ["'none'"],
      "script-src": [...scripts, "'wasm-unsafe-eval'"],
      "style-src": ["'unsafe-inline'"],
      "img-src": ["data:"],
      "connect-src": ["'none'"],
      "frame-src": ["'none'"],
      "form-action": ["'none'"],
      "base-uri": ["'none'"],
    });
  });

  test("works in full under its policy: keys, a save, the log, its CSV, the report and its download; a request elsewhere is refused", async () => {
    const site = await serve(readFileSync(html));
    const elsewhere = await serve("<p>elsewhere</p>");
    const context = await browser.newContext({ acceptDownloads: true });
    try {
      // What the policy refuses, as the page is told of it.
      await context.addInitScript(() => {
        window.__refused = [];
        document.addEventListener("securitypolicyviolation", (event) =>
          window.__refused.push(`${event.effectiveDirective} ${event.blockedURI}`));
      });
      const requests = [];
      context.on("request", (request) => requests.push(request.url()));
      const page = await context.newPage();
      page.errors = [];
      page.on("pageerror", (error) => page.errors.push(error.message));
      page.on("console", (message) => { if (message.type() === "error") page.errors.push(message.text()); });
      page.on("dialog", (dialog) => dialog.accept());
      await page.goto(`${site.url}/kalvorin.html`);
      await idle(page);
      const downloads = [];
      page.on("download", (download) => downloads.push(download.suggestedFilename()));
      const press = async (...keys) => { for (const key of keys) await typeStep(page, { verb: "press", key }); };
      // The worked example's guy, typed in; the screen saved.
      await press("ArrowDown", ..."200", "Enter", "ArrowDown", ..."100", "Enter", "ArrowDown", "ArrowDown", "ArrowDown",
                  "ArrowDown", "ArrowDown", ..."4.41", "Enter", "ArrowDown", ..."10", "Enter", "ArrowDown", ..."9.5",
                  "Enter", "ArrowDown", "g", "3", "Enter");
      assert.match((await shown(page)).rows[7], /^GUY LINE TYPE  :  5\/16 EHS/);
      await press("s", ..."csp.txt", "Enter");
      await page.waitForFunction(() => kalvorinPage.state.downloads === 1);
      // The log, its CSV, its report in the frame and downloaded.
      await page.click("#log-open");
      await page.fill("#log-guy", "L1-N");
      await page.click("#log-add");
      assert.match(await page.innerText("#log-message"), /L1-N logged/);
      await Promise.all([page.waitForEvent("download"), page.click("#log-download")]);
      await page.click("#log-report");
      await page.waitForFunction(() => !document.getElementById("report").hidden);
      const frame = page.frameLocator("#report-frame");
      await frame.locator("h1").waitFor();
      assert.match(await frame.locator("body").innerText(), /L1-N/);
      // The report's own style holds in the frame: its table is laid out.
      assert.notEqual(await frame.locator("table").first().evaluate((t) => getComputedStyle(t).borderCollapse), "separate");
      await Promise.all([page.waitForEvent("download"), page.click("#report-download")]);
      await page.click("#report-close");
      await page.click("#log-close");
      assert.deepEqual(downloads.map((name) => name.replace(/\d{4}-\d\d-\d\d/, "DATE")),
                       ["csp.txt", "site-DATE.csv", "site-report-DATE.html"]);
      assert.deepEqual(await page.evaluate(() => window.__refused), [], "nothing the page does is refused");
      assert.deepEqual(requests.filter((url) => !url.startsWith("blob:") && url !== "data:,"), [`${site.url}/kalvorin.html`],
                       "no request but the page");

      // Elsewhere: a fetch, an image, a script, a style, a frame, a form.
      const tried = await page.evaluate(async (other) => {
        const fetched = await fetch(`${other}/fetch`).then(() => "fetched", (error) => error.name);
        const image = await new Promise((resolve) => {
          const img = new Image();
          img.onload = () => resolve("loaded");
          img.onerror = () => resolve("refused");
          img.src = `${other}/image.png`;
        });
        const script = document.createElement("script");
        script.textContent = "window.__ran = true;";
        document.body.appendChild(script);
        const link = document.createElement("link");
        link.rel = "stylesheet";
        link.href = `${other}/style.css`;
        document.head.appendChild(link);
        const frame = document.createElement("iframe");
        frame.src = `${other}/frame`;
        document.body.appendChild(frame);
        await new Promise((resolve) => setTimeout(resolve, 500));
        return { fetched, image, ran: window.__ran === true };
      }, elsewhere.url);
      assert.deepEqual(tried, { fetched: "TypeError", image: "refused", ran: false });
      assert.deepEqual(elsewhere.asked, [], "no request reached the other origin");
      const refused = (await page.evaluate(() => window.__refused)).map((r) => r.split(" ")[0]).sort();
      assert.deepEqual(refused, ["connect-src", "frame-src", "img-src", "script-src-elem", "style-src-elem"]);
      // The worksheet goes on.
      await press("?");
      assert.match((await shown(page)).rows[24], /^\[SCRN# 1 of 13\]/);
      assert.deepEqual(page.errors.filter((e) => !/Content Security Policy|Failed to fetch|Refused/.test(e)), []);
    } finally {
      await context.close();
      site.close();
      elsewhere.close();
    }
  });
});

describe("waiting costs nothing", () => {
  // The page's own work in a trace: a timer, an animation frame or an idle
  // callback in its renderer, or a call into a script of the page itself.
  // The trace covers the whole browser: what the test harness runs there
  // (its evaluations, scripts of no page) and what other processes do is
  // not the page waiting.
  function pageWork(trace, url) {
    const started = trace.traceEvents.find((e) => e.name === "TracingStartedInBrowser");
    assert.ok(started, "the trace names the page's process");
    const frame = started.args.data.frames.find((f) => f.url === url && f.isOutermostMainFrame);
    assert.ok(frame, `the trace names the page's frame: ${JSON.stringify(started.args.data.frames)}`);
    const scheduling = ["TimerInstall", "TimerFire", "RequestAnimationFrame", "FireAnimationFrame", "FireIdleCallback"];
    const calls = ["FunctionCall", "EvaluateScript"];
    const work = [], harness = [];
    for (const e of trace.traceEvents) {
      if (e.pid !== frame.processId || !(scheduling.includes(e.name) || calls.includes(e.name))) continue;
      const data = e.args?.data || {};
      const what = `${e.name} ${data.functionName || ""} ${data.url || "(no script)"}:${data.lineNumber ?? ""}`;
      (scheduling.includes(e.name) || data.url === url ? work : harness).push(what);
    }
    return { work, harness };
  }

  test("no timer, animation frame or script runs in 5 idle seconds", async (t) => {
    const idleBrowser = await launch();
    try {
      const context = await idleBrowser.newContext();
      // Counts every way a page can schedule work, from before the page runs.
      await context.addInitScript(() => {
        window.__scheduled = { setTimeout: 0, setInterval: 0, requestAnimationFrame: 0, requestIdleCallback: 0 };
        for (const name of Object.keys(window.__scheduled)) {
          const original = window[name];
          if (!original) continue;
          window[name] = function (...args) {
            ++window.__scheduled[name];
            return original.apply(this, args);
          };
        }
      });
      const page = await context.newPage();
      await page.goto(pageUrl(html));
      await idle(page);
      // A key, so that the wait measured is one after a key, not only the first.
      await typeStep(page, { verb: "press", key: "ArrowDown" });
      // The page's start-up over before the wait is measured, however
      // loaded the machine: loaded, its fonts in, and two frames drawn since
      // the key, after which nothing of the start-up or the key is pending.
      await page.evaluate(async () => {
        await new Promise((resolve) => (document.readyState === "complete" ? resolve() : addEventListener("load", resolve)));
        await document.fonts.ready;
        for (let i = 0; i < 2; ++i) await new Promise((resolve) => requestAnimationFrame(resolve));
      });
      await idle(page);
      const cdp = await context.newCDPSession(page);
      await cdp.send("Performance.enable");
      const metric = async (name) =>
        (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === name).value;
      const before = await page.evaluate(() => ({ ...window.__scheduled }));
      const scriptBefore = await metric("ScriptDuration");
      await idleBrowser.startTracing(page, {
        categories: ["devtools.timeline", "disabled-by-default-devtools.timeline", "v8.execute"],
      });
      await new Promise((resolve) => setTimeout(resolve, 5000));
      const trace = JSON.parse((await idleBrowser.stopTracing()).toString("utf8"));
      const scriptAfter = await metric("ScriptDuration");
      const afterCounts = await page.evaluate(() => ({ ...window.__scheduled }));
      assert.deepEqual(afterCounts, before, "timers or animation frames asked for while waiting");
      const { work, harness } = pageWork(trace, pageUrl(html));
      if (harness.length) t.diagnostic(`the harness's own in the trace: ${harness.join("; ")}`);
      assert.deepEqual(work, [], "the page's work in the trace");
      // The getMetrics calls themselves run no page script.
      assert.ok(scriptAfter - scriptBefore < 0.005, `script ran for ${scriptAfter - scriptBefore} s`);
      assert.equal(await page.evaluate(() => kalvorinPage.state.waiting), true);
    } finally {
      await idleBrowser.close();
    }
  });
});
