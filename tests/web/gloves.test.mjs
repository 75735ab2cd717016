// kalvorin.html in gloved hands, in Debian's chromium at a phone's sizes: a
// guy from the number pad alone, the keys that erase asking first, the log's
// buttons and tables at 360 px, and the site's name in the CSV.
//
//   KALVORIN_HTML=build/web/web/kalvorin.html KALVORIN_REPORT=build/kalvorin-report \
//     node --test tests/web/gloves.test.mjs
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { idle, launch, openWorksheet, shown } from "./page.mjs";

const html = process.env.KALVORIN_HTML && resolve(process.env.KALVORIN_HTML);
const reportCommand = process.env.KALVORIN_REPORT && resolve(process.env.KALVORIN_REPORT);
const shots = process.env.KALVORIN_SHOTS || mkdtempSync(join(tmpdir(), "kalvorin-gloves-shots-"));
if (!html || !reportCommand) throw new Error("set KALVORIN_HTML and KALVORIN_REPORT");

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const UPRIGHT = { width: 360, height: 740 }, SIDEWAYS = { width: 740, height: 360 };
const open = (viewport) => openWorksheet(browser, html, { viewport, hasTouch: true });

// Taps a key of the pad (or of the keys) as a finger does.
async function tapKey(page, block, key) {
  await page.tap(`#${block} button[data-key="${key}"]`);
  await idle(page);
}
// Taps the keys that type `text` and Enter on the pad.
async function padType(page, text) {
  for (const ch of String(text)) await tapKey(page, "pad", ch);
  await tapKey(page, "pad", "Enter");
}
const entries = (page) => page.evaluate(() => kalvorinField.entries());
const boxOf = (page, selector) => page.evaluate((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
}, selector);

// The guy of the log's third row in the field tests: a wire of its own.
const GUY = [["guy_dist", "200"], ["guy_hght", "200"], ["guy_type", null], ["guy_brk", "11200"],
             ["guy_wght", "0.205"], ["intr_angl", null], ["intr_dist", "6.82"], ["pulse_tx", "10"], ["pulses", "7.6"]];

async function guyFromPad(page) {
  await page.tap("#pad-open");
  for (const [, value] of GUY) {
    await tapKey(page, "pad", "ArrowDown");
    if (value === null) continue;
    // A slip taken back: the last digit typed twice, one rubbed out.
    await padType(page, value.slice(0, 1) + "9");
    await tapKey(page, "pad", "ArrowUp");
    await tapKey(page, "pad", "ArrowDown");
  }
  // Every row typed again over the slip, from the top.
  for (let i = 0; i < GUY.length; ++i) await tapKey(page, "pad", "ArrowUp");
  for (const [, value] of GUY) {
    await tapKey(page, "pad", "ArrowDown");
    if (value === null) continue;
    for (const ch of value + "5") await tapKey(page, "pad", ch);
    await tapKey(page, "pad", "Backspace");
    await tapKey(page, "pad", "Enter");
  }
}

describe("the number pad", { concurrency: 2 }, () => {
  for (const viewport of [UPRIGHT, SIDEWAYS]) {
    test(`${viewport.width} x ${viewport.height}: a guy from the pad alone, the worksheet in view, then logged`, async () => {
      const page = await open(viewport);
      await guyFromPad(page);
      const e = await entries(page);
      for (const [name, value] of GUY)
        if (value !== null) assert.equal(e[name], Number(value), `${name}: ${JSON.stringify(e)}`);
      // Never the phone's keyboard: its field never had the focus.
      assert.notEqual(await page.evaluate(() => document.activeElement.id), "typing");
      const m = await page.evaluate(() => {
        const box = (el) => { const r = el.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
        return { screen: box(document.getElementById("screen")),
                 keys: [...document.querySelectorAll("#pad button")].map((b) => ({ label: b.textContent, box: box(b) })),
                 keysShown: document.getElementById("keys").getBoundingClientRect().height };
      });
      assert.equal(m.keysShown, 0, "the pad in the keys' place");
      const upright = viewport.height > viewport.width;
      assert.ok((upright ? m.screen.height : m.screen.width) / 80 >= 7, `${JSON.stringify(m.screen)}: 7 px a column`);
      const inside = (a) => a.left >= -0.5 && a.top >= -0.5 && a.right <= viewport.width + 0.5 && a.bottom <= viewport.height + 0.5;
      assert.ok(inside(m.screen), "the worksheet in view");
      assert.ok(m.keys.length >= 18, `${m.keys.length} keys`);
      for (const key of m.keys) {
        assert.ok(key.box.width >= 44 && key.box.height >= 44 && inside(key.box), JSON.stringify(key));
        assert.ok(!(key.box.left < m.screen.right && key.box.right > m.screen.left &&
                    key.box.top < m.screen.bottom && key.box.bottom > m.screen.top), `${JSON.stringify(key)} over the worksheet`);
      }
      await page.screenshot({ path: join(shots, `pad-${viewport.width}x${viewport.height}.png`) });
      // The worksheet's tensions stand on its screen; the log takes the guy.
      assert.match((await shown(page)).rows[14], /ANCHOR TENSION =\s+\d/);
      await page.tap("#pad-log");
      await page.fill("#log-guy", "L2-N");
      await page.tap("#log-add");
      const log = await page.evaluate(() => kalvorinField.log());
      assert.equal(log.length, 1);
      assert.equal(log[0].guy, "L2-N");
      assert.equal(log[0].guy_brk, 11200);
      assert.equal(log[0].pulses, 7.6);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }
  test("the pad gives the keys back", async () => {
    const page = await open(SIDEWAYS);
    await page.tap("#pad-open");
    await page.tap("#pad-close");
    assert.ok((await boxOf(page, "#keys")).height > 0);
    assert.equal((await boxOf(page, "#pad")).height, 0);
    await page.context().close();
  });
});

describe("keys that erase ask first", { concurrency: 3 }, () => {
  // Each key, where the worksheet holds a value it would erase, and how to
  // tell whether it acted.
  const cases = [
    { name: "C", block: "keys", at: 2, acted: (e) => e.guy_dist === 0 },
    { name: "Q", block: "keys", at: 2, acted: (e, rows) => /REALLY WANT TO QUIT/.test(rows[24]) },
    { name: "Enter", block: "keys", at: 3, acted: (e) => e.guy_dist === 0 },
    { name: "Enter", block: "pad", at: 3, acted: (e) => e.guy_dist === 0 },
  ];
  // A value in the first row, the bar on that row (3) or on the Function
  // Menu (2), nothing typed.
  async function withValue(page, where = 3) {
    await page.tap("#pad-open");
    await tapKey(page, "pad", "ArrowDown");
    await padType(page, "200");
    for (let n = 0; n < 12 && (await page.evaluate(() => kalvorinField.rowAt())) !== where; ++n)
      await tapKey(page, "pad", "ArrowUp");
    assert.equal(await page.evaluate(() => kalvorinField.rowAt()), where);
    assert.equal((await entries(page)).guy_dist, 200);
  }
  async function state(page) {
    return { e: await entries(page), rows: (await shown(page)).rows };
  }
  const show = (block, shown) => (page) => page.evaluate(([b, s]) => kalvorinPad.showPad(b === "pad" ? s : !s), [block, shown]);
  for (const c of cases) {
    test(`${c.name} of the ${c.block}: one tap asks, another key forgets it, a second tap acts`, async () => {
      const page = await open(SIDEWAYS);
      await withValue(page, c.at);
      await show(c.block, true)(page);
      const selector = `#${c.block} button[data-key="${c.name}"]`;
      await page.tap(selector);
      await idle(page);
      let s = await state(page);
      assert.ok(!c.acted(s.e, s.rows), `one tap acted: ${s.rows[24]}`);
      assert.ok(await page.evaluate((q) => document.querySelector(q).classList.contains("asking"), selector));
      assert.match(await page.textContent("#status"), /tap it again, or hold it/);
      // Another key between: the next tap asks afresh.
      const [away, back] = c.at === 2 ? ["ArrowDown", "ArrowUp"] : ["ArrowUp", "ArrowDown"];
      await page.tap(`#${c.block} button[data-key="${away}"]`);
      await idle(page);
      await page.tap(`#${c.block} button[data-key="${back}"]`);
      await idle(page);
      assert.equal(await page.evaluate(() => kalvorinField.rowAt()), c.at);
      await page.tap(selector);
      await idle(page);
      s = await state(page);
      assert.ok(!c.acted(s.e, s.rows), "a tap after another key acted");
      await page.tap(selector);
      await idle(page);
      s = await state(page);
      assert.ok(c.acted(s.e, s.rows), `two taps did not act: ${s.rows[24]} ${JSON.stringify(s.e)}`);
      await page.context().close();
    });
    test(`${c.name} of the ${c.block}: a long press acts`, async () => {
      const page = await open(SIDEWAYS);
      await withValue(page, c.at);
      await show(c.block, true)(page);
      const box = await boxOf(page, `#${c.block} button[data-key="${c.name}"]`);
      await page.mouse.move(box.left + box.width / 2, box.top + box.height / 2);
      await page.mouse.down();
      await page.waitForFunction(() => kalvorinField.entries().guy_dist !== 200 || /QUIT/.test(kalvorinPage.rows()[24]));
      await page.mouse.up();
      await idle(page);
      const s = await state(page);
      assert.ok(c.acted(s.e, s.rows), `held, did not act: ${s.rows[24]}`);
      await page.context().close();
    });
  }
  test("Enter on a row with nothing in it, and Enter after digits, act at once", async () => {
    const page = await open(SIDEWAYS);
    await page.tap("#pad-open");
    await tapKey(page, "pad", "ArrowDown");
    await tapKey(page, "pad", "Enter");
    assert.equal(await page.evaluate(() => document.querySelectorAll(".asking").length), 0);
    await padType(page, "200");
    assert.equal((await entries(page)).guy_dist, 200);
    await page.context().close();
  });
  test("the keyboard's keys act at once, as in the terminal", async () => {
    const page = await open(SIDEWAYS);
    await withValue(page);
    await page.keyboard.press("Enter");
    await idle(page);
    assert.equal((await entries(page)).guy_dist, 0);
    await page.context().close();
  });
});

describe("the site log at 360 px", () => {
  async function logged(page, n) {
    await page.evaluate((count) => {
      const rows = [];
      for (let i = 0; i < count; ++i)
        rows.push({ guy: `L${i + 1}-NORTHEAST-OUTER`, level: String(i + 1), guy_dist: 200, guy_hght: 100 + i, wire: 3,
                    intr_dist: 4.41, pulse_tx: 10, pulses: 9.5, guy_type: "", azimuth: "", temperature: "", note: "" });
      localStorage.setItem("kalvorin.log", JSON.stringify(rows));
      localStorage.setItem("kalvorin.site", JSON.stringify("Hill 7, \"north\" mast"));
    }, n);
    await page.reload();
    await idle(page);
    await page.tap("#log-open");
  }
  test("the button of a change is hidden until a change, and hidden again after", async () => {
    const page = await open(UPRIGHT);
    await logged(page, 2);
    const visible = () => page.isVisible("#log-cancel");
    assert.equal(await visible(), false);
    await page.tap("#log-rows tbody tr:nth-child(2) button");
    assert.equal(await visible(), true);
    await page.tap("#log-cancel");
    assert.equal(await visible(), false);
    assert.equal(await page.inputValue("#log-guy"), "");
    await page.context().close();
  });
  test("the log's table scrolls with its cue, the guy in view; the cue goes at its end", async () => {
    const page = await open(UPRIGHT);
    await logged(page, 3);
    const look = () => page.evaluate(() => {
      const wide = document.querySelector("#log .wide"), s = wide.firstElementChild;
      const first = document.querySelector("#log-rows tbody td").getBoundingClientRect();
      return { cut: s.scrollWidth > s.clientWidth, cue: getComputedStyle(wide, "::after").display,
               guyLeft: first.left, boxLeft: s.getBoundingClientRect().left };
    });
    let m = await look();
    assert.ok(m.cut, "the table is wider than 360 px");
    assert.equal(m.cue, "block");
    await page.screenshot({ path: join(shots, "log-360x740.png") });
    await page.evaluate(() => { const s = document.querySelector("#log .wide > .scroll"); s.scrollLeft = s.scrollWidth; });
    await page.waitForFunction(() => !document.querySelector("#log .wide").classList.contains("more"));
    m = await look();
    assert.equal(m.cue, "none");
    assert.ok(Math.abs(m.guyLeft - m.boxLeft) < 1, `the guy's column stays: ${JSON.stringify(m)}`);
    await page.context().close();
  });
  test("every table of the report wider than the screen scrolls with its cue, the guy in view", async () => {
    const page = await open(UPRIGHT);
    await logged(page, 3);
    await page.tap("#log-report");
    await page.waitForFunction(() => !document.getElementById("report").hidden);
    const frame = page.frameLocator("#report-frame");
    await frame.locator("table").first().waitFor();
    const tables = await page.frames()[1].evaluate(() => [...document.querySelectorAll("table")].map((t) => {
      const wrap = t.parentElement, style = getComputedStyle(wrap);
      const first = t.querySelector("tbody td, tbody th");
      return { cut: t.scrollWidth > document.documentElement.clientWidth, scrolls: style.overflowX,
               cue: style.backgroundImage, attach: style.backgroundAttachment,
               sticky: first ? getComputedStyle(first).position : "", wrap: wrap.className };
    }));
    assert.ok(tables.some((t) => t.cut), "some table is wider than 360 px");
    for (const t of tables.filter((x) => x.cut)) {
      assert.equal(t.wrap, "wrap", JSON.stringify(t));
      assert.equal(t.scrolls, "auto", JSON.stringify(t));
      // A shadow that stays at the edge, and a cover that scrolls over it at the end.
      assert.match(t.cue, /radial-gradient/, JSON.stringify(t));
      assert.match(t.attach, /local.*scroll/, JSON.stringify(t));
      assert.equal(t.sticky, "sticky", JSON.stringify(t));
    }
    await page.screenshot({ path: join(shots, "report-360x740.png") });
    await page.context().close();
  });
  test("the CSV names the site, and loads back with it", async () => {
    const page = await open(UPRIGHT);
    page.on("dialog", (dialog) => dialog.accept());
    await logged(page, 2);
    const [download] = await Promise.all([page.waitForEvent("download"), page.tap("#log-download")]);
    const dir = mkdtempSync(join(tmpdir(), "kalvorin-gloves-"));
    try {
      const file = join(dir, "site.csv");
      await download.saveAs(file);
      const text = readFileSync(file, "utf8");
      const [header, first] = text.split("\r\n");
      const names = header.split(",");
      assert.ok(names.includes("site"), header);
      assert.ok(first.includes('"Hill 7, ""north"" mast"'), first);
      // kalvorin-report reads the file.
      const report = JSON.parse(execFileSync(reportCommand, [file, "--format", "json"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }));
      assert.ok(JSON.stringify(report).includes("L2-NORTHEAST-OUTER"));
      await page.fill("#log-site", "");
      await page.dispatchEvent("#log-site", "change");
      await page.setInputFiles("#log-load", file);
      await page.waitForFunction(() => /loaded/.test(document.getElementById("log-message").textContent));
      assert.equal(await page.inputValue("#log-site"), 'Hill 7, "north" mast');
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    await page.context().close();
  });
});
