// kalvorin.html as the inspector's field tool, in Debian's chromium: the
// page on a phone held either way, the entries given back after a reload,
// the Tap key timing the pulses, and the site log read by kalvorin-report
// and reported in the page.
//
//   KALVORIN_HTML=build/web/web/kalvorin.html KALVORIN_REPORT=build/kalvorin-report \
//     node --test tests/web/field.test.mjs
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { idle, launch, openWorksheet, pageUrl, shown, typeStep } from "./page.mjs";

const html = process.env.KALVORIN_HTML && resolve(process.env.KALVORIN_HTML);
const reportCommand = process.env.KALVORIN_REPORT && resolve(process.env.KALVORIN_REPORT);
const shots = process.env.KALVORIN_SHOTS || mkdtempSync(join(tmpdir(), "kalvorin-field-shots-"));
if (!html || !reportCommand) throw new Error("set KALVORIN_HTML and KALVORIN_REPORT");

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

async function press(page, ...keys) {
  for (const key of keys) await typeStep(page, { verb: "press", key });
}
async function type(page, text) {
  for (const ch of String(text)) await typeStep(page, { verb: "type", key: ch });
  await press(page, "Enter");
}

// A guy typed in from the Function Menu: every row it gives, then its type
// from the guy line table; the bar ends on the Function Menu.
async function enterGuy(page, guy) {
  await press(page, "c");
  const rows = ["guy_dist", "guy_hght", "guy_type", "guy_brk", "guy_wght", "intr_angl", "intr_dist",
                "pulse_tx", "pulses"];
  for (const row of rows) {
    await press(page, "ArrowDown");
    if (guy[row] !== undefined) await type(page, guy[row]);
  }
  await press(page, "ArrowDown");
  if (guy.wire) {
    await press(page, "g");
    await type(page, guy.wire);
  }
}

// The tension a row of the worksheet shows, in lb.
function tension(rows, row) {
  const match = /^ANCHOR TENSION =\s+(\S+) #/.exec(rows[row - 1]);
  assert.ok(match, `row ${row}: ${rows[row - 1]}`);
  return Number(match[1]);
}

// Every request a context makes but the page itself and its own data and
// blob URLs.
function requestsOf(context) {
  const requests = [];
  context.on("request", (request) => {
    const url = request.url();
    if (url !== pageUrl(html) && !url.startsWith("data:") && !url.startsWith("blob:")) requests.push(url);
  });
  return requests;
}

describe("the page on a phone", { concurrency: 2 }, () => {
  for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
    test(`${viewport.width} x ${viewport.height}: 7 px a column or more, every key 44 x 44 px with its label inside`, async () => {
      const page = await openWorksheet(browser, html, { viewport, hasTouch: true });
      const m = await page.evaluate(() => {
        const box = (el) => { const r = el.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
        const keys = [...document.querySelectorAll("#keys button")].map((button) => {
          const range = document.createRange();
          range.selectNodeContents(button);
          return { label: button.textContent, box: box(button), text: box(range),
                   clipped: button.scrollWidth > button.clientWidth || button.scrollHeight > button.clientHeight };
        });
        return { turned: document.body.classList.contains("turned"), screen: box(document.getElementById("screen")), keys };
      });
      const label = `${viewport.width}x${viewport.height}`;
      const upright = viewport.height > viewport.width;
      assert.equal(m.turned, upright, `${label}: turned a quarter when upright`);
      // The columns run along the long side: across the screen, or down it
      // when the worksheet is turned.
      const column = (upright ? m.screen.height : m.screen.width) / 80;
      assert.ok(column >= 7, `${label}: ${column} px a column`);
      const inside = (a, b) => a.left >= b.left - 0.5 && a.right <= b.right + 0.5 && a.top >= b.top - 0.5 && a.bottom <= b.bottom + 0.5;
      const view = { left: 0, top: 0, right: viewport.width, bottom: viewport.height };
      assert.ok(inside(m.screen, view), `${label}: the worksheet in sight`);
      assert.ok(m.keys.length >= 19, `${label}: ${m.keys.length} keys`);
      for (const key of m.keys) {
        const what = `${label} key ${key.label}: ${JSON.stringify(key)}`;
        assert.ok(key.box.width >= 44 && key.box.height >= 44, what);
        assert.ok(key.label.trim() !== "" && inside(key.text, key.box) && !key.clipped, what);
        assert.ok(inside(key.box, view), what);
        const overlaps = key.box.left < m.screen.right && key.box.right > m.screen.left &&
                         key.box.top < m.screen.bottom && key.box.bottom > m.screen.top;
        assert.ok(!overlaps, `${what}: over the worksheet`);
      }
      // The keys still type: Down and a digit from the keys on the screen.
      await typeStep(page, { verb: "tap", key: "ArrowDown" });
      assert.match((await shown(page)).rows[24], /^ANCHOR DISTANCE/);
      await page.screenshot({ path: join(shots, `field-${label}.png`) });
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }
});

describe("the entries kept", { concurrency: 2 }, () => {
  test("a reload types the accepted entries back, and the screen is what the worksheet made of them", async () => {
    const page = await openWorksheet(browser, html);
    page.on("dialog", (dialog) => dialog.accept());
    await enterGuy(page, { guy_dist: "  300", guy_hght: "4e2", intr_angl: "51.6", pulse_tx: "20", pulses: "8.7", wire: 3 });
    // A half-typed entry is not an accepted one.
    await press(page, "ArrowDown", ..."123");
    const before = await shown(page);
    await page.reload();
    await idle(page);
    const after = await shown(page);
    for (let r = 0; r < 22; ++r) assert.equal(after.rows[r], before.rows[r], `row ${r + 1}`);
    assert.match(after.rows[3], /^ANCHOR DISTANCE:  300\.00 FT/);
    assert.match(after.rows[7], /^GUY LINE TYPE  :  5\/16 EHS  7-strand/);
    assert.equal(after.cursor.row, 24, "back on the Function Menu");
    // And again: what was given back is kept for the next reload.
    await page.reload();
    await idle(page);
    assert.deepEqual((await shown(page)).rows.slice(0, 22), before.rows.slice(0, 22));
    // C clears the worksheet, and a reload then gives back nothing.
    await press(page, "c");
    await page.reload();
    await idle(page);
    assert.match((await shown(page)).rows[3], /^ANCHOR DISTANCE: ####\.## FT/);
    await page.context().close();
  });

  test("leaving asks first while entries are neither logged nor saved", async () => {
    const page = await openWorksheet(browser, html);
    const asked = [];
    page.on("dialog", async (dialog) => {
      asked.push(dialog.type());
      await dialog.accept();
    });
    const leave = async () => {
      asked.length = 0;
      await page.reload();
      await idle(page);
      return asked.filter((type) => type === "beforeunload").length;
    };
    assert.equal(await leave(), 0, "nothing entered: no question");
    await press(page, "ArrowDown");
    await type(page, 250);
    assert.equal(await leave(), 1, "an entry neither logged nor saved");
    // Saved with S (the reload left the bar on the Function Menu): no
    // question, until an entry changes again.
    await press(page, "s", ..."g1.txt", "Enter");
    await idle(page);
    assert.equal(await leave(), 0, "saved");
    await press(page, "ArrowDown");
    await type(page, 260);
    assert.equal(await leave(), 1, "changed since the save");
    // Logged: no question.
    await page.click("#log-open");
    await page.fill("#log-guy", "L1-N");
    await page.click("#log-add");
    await page.click("#log-close");
    assert.equal(await leave(), 0, "logged");
    await page.context().close();
  });
});

describe("the Tap key", { concurrency: 2 }, () => {
  // Taps at known times: the page's clock is the test's.
  async function tapAt(page, times) {
    await page.evaluate(() => { window.__now = 0; performance.now = () => window.__now; });
    for (const ms of times) {
      await page.evaluate((t) => { window.__now = t; }, ms);
      await page.tap("#tap");
    }
    await page.tap("#tap-done");
    await idle(page);
    return page.innerText("#status");
  }

  test("11 taps 0.8 s apart type 8.0 s and 10 pulses into rows 17 and 18, from wherever the bar stands", async () => {
    for (const start of [[], ["ArrowDown"], ["ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown"]]) {
      const page = await openWorksheet(browser, html, { hasTouch: true });
      await press(page, ...start);
      const status = await tapAt(page, Array.from({ length: 11 }, (_, i) => 1000 + 800 * i));
      const rows = (await shown(page)).rows;
      assert.match(rows[16], /^PULSE TX PERIOD:    8\.0 SEC/, `from ${start.length}`);
      assert.match(rows[17], /^PULSES\/PERIOD  :   10\.0/, `from ${start.length}`);
      assert.match(status, /10 returns in 8\.00 s; intervals spread ±0\.000 s/);
      await page.context().close();
    }
  });

  test("uneven taps: the period from first to last, the spread of the intervals", async () => {
    const page = await openWorksheet(browser, html, { hasTouch: true });
    // Intervals 1.0, 1.2, 0.8, 1.0 s: mean 1.0, sample deviation sqrt(0.08/3).
    const status = await tapAt(page, [0, 1000, 2200, 3000, 4000]);
    const rows = (await shown(page)).rows;
    assert.match(rows[16], /^PULSE TX PERIOD:    4\.0 SEC/);
    assert.match(rows[17], /^PULSES\/PERIOD  :    4\.0/);
    assert.match(status, new RegExp(`±${Math.sqrt(0.08 / 3).toFixed(3)} s`));
    // The log keeps the spread beside the period, as the half-width of the
    // same standard uncertainty.
    await page.click("#log-open");
    await page.fill("#log-guy", "L1-E");
    await page.click("#log-add");
    const [row] = await page.evaluate(() => kalvorinField.log());
    assert.equal(row.returns_time, 4);
    assert.equal(row.returns, 4);
    assert.equal(row.resolution, Number((Math.sqrt(3) * Math.sqrt(0.08 / 3)).toFixed(3)));
    await page.context().close();
  });

  // The taps are returns timed: logged as returns and their time, the count
  // exact, which the command reads so; pulses typed over them are counted.
  test("taps logged are returns timed, read by kalvorin-report with the count exact; pulses typed are counted", async () => {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, acceptDownloads: true });
    const page = await context.newPage();
    page.on("dialog", (dialog) => dialog.accept());
    await page.goto(pageUrl(html));
    await idle(page);
    const dir = mkdtempSync(join(tmpdir(), "kalvorin-field-"));
    try {
      // Pulses typed by hand: a count in a period.
      await enterGuy(page, { guy_dist: 200, guy_hght: 100, pulse_tx: "10.53", pulses: "10", wire: 3 });
      await page.click("#log-open");
      assert.match(await page.innerText("#log-readings"), /period 10\.53 s, 10 pulses/);
      await page.fill("#log-guy", "P1");
      await page.click("#log-add");
      await page.click("#log-close");
      // The same numbers tapped, 10 returns in 10.53 s evenly: returns timed.
      await page.evaluate(() => { window.__now = 0; performance.now = () => window.__now; });
      for (const ms of Array.from({ length: 11 }, (_, i) => 1053 * i)) {
        await page.evaluate((t) => { window.__now = t; }, ms);
        await page.tap("#tap");
      }
      await page.tap("#tap-done");
      await idle(page);
      assert.match(await page.innerText("#status"), /^10 returns in 10\.53 s/);
      await page.click("#log-open");
      assert.match(await page.innerText("#log-readings"), /10 returns in 10\.53 s/);
      await page.fill("#log-guy", "R1");
      await page.click("#log-add");
      const cells = await page.locator("#log-rows tbody tr").evaluateAll(
        (rows) => rows.map((r) => [...r.cells].slice(6, 8).map((c) => c.innerText)));
      assert.deepEqual(cells, [["10.53", "10"], ["10.53", "10 returns"]]);
      await page.screenshot({ path: join(shots, "field-log-returns.png") });
      const csv = await downloaded(page, () => page.click("#log-download"));
      const lines = csv.text.trim().split("\r\n");
      const header = lines[0].split(",");
      const field = (line, name) => lines[line].split(",")[header.indexOf(name)];
      assert.equal(field(1, "pulses"), "10");
      assert.equal(field(1, "pulse_period_s"), "10.53");
      assert.equal(field(1, "returns"), "");
      assert.equal(field(2, "returns"), "10");
      assert.equal(field(2, "returns_time_s"), "10.53");
      assert.equal(field(2, "pulses"), "");
      writeFileSync(join(dir, csv.name), csv.text);
      const out = execFileSync(reportCommand, ["--format", "csv", csv.name], { cwd: dir, encoding: "utf8" })
        .trim().split("\n");
      const names = out[0].split(",");
      const of = (label, name) => out.find((l) => l.startsWith(label + ",")).split(",")[names.indexOf(name)];
      // Ten returns exact decide; "10" pulses read to half a pulse cannot.
      assert.equal(of("R1", "pulse_verdict"), "ok");
      assert.equal(of("P1", "pulse_verdict"), "UNSURE", csv.text);
      assert.equal(of("R1", "pulse_tension_lb"), of("P1", "pulse_tension_lb"));
    } finally {
      rmSync(dir, { recursive: true, force: true });
      await context.close();
    }
  });

  test("while the worksheet is busy the taps wait, and a period it does not take is not typed", async () => {
    const page = await openWorksheet(browser, html, { hasTouch: true });
    await press(page, "ArrowDown", ..."12");   // half-typed
    const status = await tapAt(page, [0, 2000, 4000]);
    assert.match(status, /Finish what the worksheet is doing/);
    assert.match((await shown(page)).rows[24], /^ANCHOR DISTANCE: 12/);
    await press(page, "Enter");
    await page.tap("#tap-done");
    await idle(page);
    assert.match((await shown(page)).rows[16], /^PULSE TX PERIOD:    4\.0 SEC/);
    assert.match((await shown(page)).rows[3], /^ANCHOR DISTANCE:   12\.00 FT/);
    // 120 s is past the worksheet's 99.9.
    const long = await tapAt(page, [0, 60000, 120000]);
    assert.match(long, /120\.00 s is not a pulse period the worksheet takes/);
    assert.match((await shown(page)).rows[16], /^PULSE TX PERIOD:    4\.0 SEC/);
    await page.context().close();
  });
});

describe("the site log", () => {
  // Three guys of the worked example's kind, each by other methods.
  const guys = [
    { label: "L1-N", level: "1", azimuth: "0", temperature: "68", note: "worked example",
      keys: { guy_dist: 200, guy_hght: 100, intr_dist: 4.41, pulse_tx: 10, pulses: 9.5, wire: 3 } },
    { label: "L3-SE", level: "3", azimuth: "120", temperature: "68", note: "a note, with \"quotes\"",
      keys: { guy_dist: 205, guy_hght: 290, intr_angl: 54.06, pulse_tx: 20, pulses: 14.8, wire: 5 } },
    // A type of its own: its strength and weight typed.
    { label: "L2-N", level: "2", azimuth: "0", temperature: "70", note: "",
      keys: { guy_dist: 200, guy_hght: 200, guy_brk: 11200, guy_wght: 0.205, intr_dist: 6.82, pulse_tx: 10, pulses: 7.6 } },
  ];

  test("three logged guys: the CSV that kalvorin-report reads gives the tensions the worksheet showed; changed, removed, loaded back; the report in the page", async () => {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, acceptDownloads: true });
    const requests = requestsOf(context);
    const page = await context.newPage();
    page.errors = [];
    page.on("pageerror", (error) => page.errors.push(error.message));
    page.on("dialog", (dialog) => dialog.accept());
    await page.goto(pageUrl(html));
    await idle(page);
    const dir = mkdtempSync(join(tmpdir(), "kalvorin-field-"));
    try {
      const shownTensions = {};
      for (const guy of guys) {
        await enterGuy(page, guy.keys);
        const rows = (await shown(page)).rows;
        shownTensions[guy.label] = { intercept: tension(rows, 15), pulse: tension(rows, 19) };
        await page.tap("#log-open");
        await page.fill("#log-guy", guy.label);
        await page.fill("#log-level", guy.level);
        await page.fill("#log-azimuth", guy.azimuth);
        await page.fill("#log-temperature", guy.temperature);
        await page.fill("#log-note", guy.note);
        await page.click("#log-add");
        assert.match(await page.innerText("#log-message"), new RegExp(`${guy.label} logged`));
        await page.click("#log-close");
      }
      // A fourth, removed, and the second's level changed and back.
      await page.tap("#log-open");
      await page.fill("#log-guy", "mistake");
      await page.click("#log-add");
      assert.equal(await page.locator("#log-rows tbody tr").count(), 4);
      await page.locator("#log-rows tbody tr").nth(3).getByText("Remove").click();
      assert.ok(await page.isHidden("#log-cancel"), "no change to keep from while none is begun");
      await page.locator("#log-rows tbody tr").nth(1).getByText("Change").click();
      assert.equal(await page.inputValue("#log-guy"), "L3-SE");
      assert.ok(await page.isVisible("#log-cancel"), "a change begun can be left");
      await page.fill("#log-level", "9");
      await page.click("#log-add");
      assert.ok(await page.isHidden("#log-cancel"), "the change kept");
      assert.equal(await page.locator("#log-rows tbody tr").nth(1).locator("td").nth(1).innerText(), "9");
      await page.locator("#log-rows tbody tr").nth(1).getByText("Change").click();
      await page.fill("#log-level", "3");
      await page.click("#log-add");
      await page.screenshot({ path: join(shots, "field-log.png") });

      // An azimuth past a full turn is refused with its reason.
      await page.fill("#log-guy", "bad");
      await page.fill("#log-azimuth", "400");
      await page.click("#log-add");
      assert.match(await page.innerText("#log-message"), /azimuth is a number from 0 to 360, not "400"/);
      await page.fill("#log-guy", "");
      await page.fill("#log-azimuth", "");

      const [download] = await Promise.all([page.waitForEvent("download"), page.click("#log-download")]);
      const csvPath = join(dir, download.suggestedFilename());
      await download.saveAs(csvPath);
      const csv = readFileSync(csvPath, "utf8");
      const header = csv.split("\r\n")[0].split(",");
      assert.deepEqual(header, ["guy", "level", "anchor_distance_ft", "guy_height_ft", "wire", "breaking_strength_lb",
                                "weight_lb_per_ft", "intercept_angle_deg", "intercept_distance_ft", "pulse_period_s",
                                "pulses", "returns", "returns_time_s", "frequency_hz", "frequency_resolution_hz",
                                "azimuth_deg", "temperature_f", "notes", "pulse_period_resolution_s"]);
      // Read unchanged by the command: every row used (status 0), the
      // worksheet's columns as the worksheet showed them.
      // Exits 0 (every row used) or throws.
      const csvOut = execFileSync(reportCommand, ["--format", "csv", csvPath], { encoding: "utf8" }).trim().split("\n");
      const names = csvOut[0].split(",");
      const rowOf = (label) => {
        const line = csvOut.find((l) => l.startsWith(label + ","));
        assert.ok(line, `${label} in the report`);
        return line;
      };
      const reportTensions = {};
      for (const guy of guys) {
        // The fields before the notes have no commas.
        const fields = rowOf(guy.label).split(",");
        const at = (name) => Number(fields[names.indexOf(name)]);
        reportTensions[guy.label] = at("intercept_tension_lb");
        // The worksheet's formulas, beside the report's exact tensions.
        assert.equal(at("intercept_worksheet_tension_lb"), shownTensions[guy.label].intercept, `${guy.label} intercept`);
        assert.equal(at("pulse_worksheet_tension_lb"), shownTensions[guy.label].pulse, `${guy.label} pulse`);
        assert.equal(at("azimuth_deg"), Number(guy.azimuth), `${guy.label} azimuth`);
      }
      assert.ok(csvOut.length === guys.length + 1, csvOut.join("\n"));

      // Loaded back, in place of a log emptied meanwhile.
      const before = await page.evaluate(() => kalvorinField.log());
      for (let i = 0; i < 3; ++i) await page.locator("#log-rows tbody tr").nth(0).getByText("Remove").click();
      assert.equal(await page.locator("#log-rows tbody tr").count(), 0);
      await page.setInputFiles("#log-load", csvPath);
      await page.waitForFunction(() => kalvorinField.log().length === 3);
      const loaded = await page.evaluate(() => kalvorinField.log());
      const readings = ["guy", "level", "azimuth", "temperature", "note", "guy_dist", "guy_hght", "wire", "guy_brk",
                        "guy_wght", "intr_angl", "intr_dist", "pulse_tx", "pulses"];
      const pick = (row) => Object.fromEntries(readings.map((k) => [k, row[k]]));
      assert.deepEqual(loaded.map(pick), before.map(pick));

      // The report of the log, in the page, and downloaded.
      await page.fill("#log-site", "Kalvorin Hill");
      await page.click("#log-report");
      await page.waitForFunction(() => !document.getElementById("report").hidden);
      const frame = page.frameLocator("#report-frame");
      const text = await frame.locator("body").innerText();
      for (const guy of guys) {
        assert.ok(text.includes(guy.label), `${guy.label} in the page's report`);
        // The report's own tension, the exact catenary's.
        const t = reportTensions[guy.label].toFixed(1);
        assert.ok(text.includes(Number(t).toLocaleString("en-US", { minimumFractionDigits: 1 })) || text.includes(t),
                  `${guy.label}'s ${t} lb in the page's report`);
      }
      assert.equal(await page.innerText("#report-messages"), "");
      await page.screenshot({ path: join(shots, "field-report.png") });
      const [html2] = await Promise.all([page.waitForEvent("download"), page.click("#report-download")]);
      const reportPath = join(dir, "report.html");
      await html2.saveAs(reportPath);
      const fromCommand = execFileSync(reportCommand, ["--format", "html", "--date", new Date().toISOString().slice(0, 10),
                                                       "--site", "Kalvorin Hill", download.suggestedFilename()],
                                       { cwd: dir, encoding: "utf8" });
      assert.equal(readFileSync(reportPath, "utf8"), fromCommand, "the page's report is the command's");
      assert.deepEqual(requests, [], "no request");
      assert.deepEqual(page.errors, []);
    } finally {
      rmSync(dir, { recursive: true, force: true });
      await context.close();
    }
  });

  test("the log outlives a reload; a file without a guy column is not loaded, and says why", async () => {
    const page = await openWorksheet(browser, html);
    page.on("dialog", (dialog) => dialog.accept());
    await enterGuy(page, guys[0].keys);
    await page.click("#log-open");
    await page.fill("#log-guy", "L1-N");
    await page.click("#log-add");
    await page.reload();
    await idle(page);
    assert.deepEqual((await page.evaluate(() => kalvorinField.log())).map((r) => r.guy), ["L1-N"]);
    const dir = mkdtempSync(join(tmpdir(), "kalvorin-field-"));
    try {
      writeFileSync(join(dir, "odd.csv"), "name,height\nA,3\n");
      await page.click("#log-open");
      await page.setInputFiles("#log-load", join(dir, "odd.csv"));
      await page.waitForFunction(() => document.getElementById("log-message").textContent !== "");
      assert.match(await page.innerText("#log-message"), /odd\.csv cannot be loaded: its first row names no guy column/);
      assert.equal((await page.evaluate(() => kalvorinField.log())).length, 1);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    await page.context().close();
  });
});

// A page whose browser already keeps `values` (name to stored text) when it
// loads: put there by the page's first load, which then loads again.
async function openWithStorage(values, options = {}) {
  const context = await browser.newContext({ viewport: options.viewport || { width: 1000, height: 560 },
                                             hasTouch: options.hasTouch || false, acceptDownloads: true });
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(error.message));
  page.on("console", (message) => { if (message.type() === "error") page.errors.push(message.text()); });
  page.on("dialog", (dialog) => dialog.accept());
  await page.goto(pageUrl(html));
  await idle(page);
  await page.evaluate((seed) => {
    localStorage.clear();
    for (const [name, text] of Object.entries(seed)) localStorage.setItem(name, text);
  }, values);
  await page.reload();
  await idle(page);
  return page;
}
const SET_ASIDE = "Part of what this browser kept cannot be read, and is set aside: Log, to see it";
const storage = (page) => page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
// The notices of what was set aside, in the log's box, and the keys of each.
const notices = (page) => page.locator("#set-aside p > span").evaluateAll((spans) =>
  spans.map((span) => span.textContent.trim()));
const noticeKeys = (page) => page.locator("#set-aside p").evaluateAll((ps) =>
  ps.map((p) => [...p.querySelectorAll("button")].map((b) => b.textContent)));
async function downloaded(page, click) {
  const [download] = await Promise.all([page.waitForEvent("download"), click()]);
  return { name: download.suggestedFilename(), text: readFileSync(await download.path(), "utf8") };
}

describe("storage the page cannot read", { concurrency: 4 }, () => {
  // Each of these once made the Log key throw ("log.forEach is not a
  // function"), or was read as an empty log and written over.
  const logs = [
    ["{}", "it is not a list of readings"],
    ["null", "it is not a list of readings"],
    ["5", "it is not a list of readings"],
    ['"abc"', "it is not a list of readings"],
    ["[null]", "its entry 1 is not a reading"],
    ['[{"guy":"L1-N","pulses":9.5},5]', "its entry 2 is not a reading"],
    ['[{"guy":{"first":"L1"}}]', "the guy of its entry 1 is not text"],
    ['[{"guy":"L1-N","pulses":"9.5"}]', "the pulses of its entry 1 is not a number"],
    ['[{"guy":"L1-N",', "it is not JSON"],
  ];
  for (const [text, why] of logs) {
    test(`a site log of ${text} is set aside as it was, offered, and the log starts afresh`, async () => {
      const page = await openWithStorage({ "kalvorin.log": text });
      assert.deepEqual(page.errors, [], text);
      assert.deepEqual(await notices(page), [
        `The site log this browser kept cannot be read (${why}): it is set aside as it was, and the log starts ` +
        "empty."], text);
      assert.deepEqual(await noticeKeys(page), [["Download it", "Forget it"]], text);
      let kept = await storage(page);
      assert.equal(kept["kalvorin.log.set-aside"], text, `${text}: set aside as it was`);
      assert.equal(kept["kalvorin.log"], undefined, text);
      assert.equal(await page.innerText("#status"), SET_ASIDE, text);
      if (text === "{}") await page.screenshot({ path: join(shots, "field-set-aside.png") });
      // The log opens, takes a guy, downloads.
      await press(page, "ArrowDown");
      await type(page, 200);
      await page.click("#log-open");
      assert.ok(await page.isVisible("#set-aside"), text);
      if (text === "{}") await page.screenshot({ path: join(shots, "field-set-aside-log.png") });
      assert.equal(await page.locator("#log-rows tbody tr").count(), 0, text);
      await page.fill("#log-guy", "L1-N");
      await page.click("#log-add");
      assert.match(await page.innerText("#log-message"), /L1-N logged: 1 in the log/, text);
      const csv = await downloaded(page, () => page.click("#log-download"));
      assert.equal(csv.text.split("\r\n").filter(Boolean).length, 2, `${text}: a header and L1-N`);
      // What was set aside, downloaded as it was.
      const aside = await downloaded(page, () => page.getByRole("button", { name: "Download it" }).click());
      assert.match(aside.name, /^site-log-set-aside-\d{4}-\d\d-\d\d\.txt$/, text);
      assert.equal(aside.text, text, text);
      assert.match((await notices(page))[0], /^The site log this browser could not read is downloaded as site-log-set-aside-/);
      // Still set aside after a reload, beside the new log; gone once forgotten.
      await page.reload();
      await idle(page);
      assert.equal((await notices(page)).length, 1, text);
      assert.deepEqual((await page.evaluate(() => kalvorinField.log())).map((r) => r.guy), ["L1-N"], text);
      await page.click("#log-open");
      await page.getByRole("button", { name: "Forget it" }).click();
      assert.deepEqual(await notices(page), [], text);
      assert.ok(await page.isHidden("#set-aside"), text);
      assert.equal(await page.innerText("#status"), "", text);
      kept = await storage(page);
      assert.equal(kept["kalvorin.log.set-aside"], undefined, text);
      assert.equal(JSON.parse(kept["kalvorin.log"])[0].guy, "L1-N", text);
      await page.reload();
      await idle(page);
      assert.deepEqual(await notices(page), [], text);
      assert.equal(await page.innerText("#status"), "", text);
      assert.deepEqual(page.errors, [], text);
      await page.context().close();
    });
  }

  test("a second unread log is set aside beside the first, and each is offered", async () => {
    const page = await openWithStorage({ "kalvorin.log": "{}", "kalvorin.log.set-aside": "[7]" },
                                       { viewport: { width: 844, height: 390 }, hasTouch: true });
    assert.deepEqual((await notices(page)).map((n) => n.replace(/\).*/s, ")")), [
      "The site log this browser kept cannot be read (its entry 1 is not a reading)",
      "The site log this browser kept cannot be read (it is not a list of readings)"]);
    const kept = await storage(page);
    assert.equal(kept["kalvorin.log.set-aside"], "[7]");
    assert.equal(kept["kalvorin.log.set-aside.2"], "{}");
    assert.equal(await page.innerText("#status"), SET_ASIDE);
    await page.screenshot({ path: join(shots, "field-set-aside-phone.png") });
    await page.tap("#log-open");
    await page.screenshot({ path: join(shots, "field-set-aside-phone-log.png") });
    const second = await downloaded(page, () => page.getByRole("button", { name: "Download it" }).nth(1).click());
    assert.equal(second.text, "{}");
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  // An entry of 200,000 characters once stopped the page's script as it
  // loaded ("Maximum call stack size exceeded"): no log, no Tap key.
  const entries = { guy_dist: 200, guy_hght: 100, guy_type: "", guy_brk: 0, guy_wght: 0, intr_angl: 0,
                    intr_dist: 4.41, pulse_tx: 0, pulses: 0, wire: 0, table_wire: 0 };
  const badEntries = [
    ["entries with an anchor distance of 200,000 digits, as text", { ...entries, guy_dist: "1".repeat(200000) },
     "their anchor_distance_ft is not a number"],
    ["entries with a type of 200,000 characters", { ...entries, guy_type: "x".repeat(200000) },
     "their guy type is not a text of at most 20 characters"],
    ["entries with wire 1e9", { ...entries, wire: 1e9 }, "their wire is not a type of the guy line table"],
    ["entries that are a list", [1, 2, 3], "they are not the worksheet's entries"],
  ];
  for (const [name, value, why] of badEntries) {
    test(`${name}: set aside, and the worksheet, the Tap key and the log work`, async () => {
      const text = JSON.stringify(value);
      const page = await openWithStorage({ "kalvorin.entries": text }, { hasTouch: true });
      const label = why;
      assert.deepEqual(page.errors, [], label);
      assert.deepEqual(await notices(page), [
        `The worksheet's entries this browser kept cannot be read (${why}): they are set aside as they were, and ` +
        "the worksheet starts without them."], label);
      assert.deepEqual(await noticeKeys(page), [["Download them", "Forget them"]], label);
      assert.equal((await storage(page))["kalvorin.entries.set-aside"], text, label);
      assert.match((await shown(page)).rows[3], /^ANCHOR DISTANCE: ####\.## FT/, label);
      if (typeof value.guy_dist === "string") await page.screenshot({ path: join(shots, "field-set-aside-entries.png") });
      // The Tap key types its period.
      await page.evaluate(() => { window.__now = 0; performance.now = () => window.__now; });
      for (const ms of [0, 2000, 4000]) {
        await page.evaluate((t) => { window.__now = t; }, ms);
        await page.tap("#tap");
      }
      await page.tap("#tap-done");
      await idle(page);
      assert.match((await shown(page)).rows[16], /^PULSE TX PERIOD:    4\.0 SEC/, label);
      // The entries are kept afresh: a reload types them back.
      await page.reload();
      await idle(page);
      assert.match((await shown(page)).rows[16], /^PULSE TX PERIOD:    4\.0 SEC/, label);
      await page.click("#log-open");
      const aside = await downloaded(page, () => page.getByRole("button", { name: "Download them" }).click());
      assert.equal(aside.text, text, label);
      await page.fill("#log-guy", "L1-N");
      await page.click("#log-add");
      assert.match(await page.innerText("#log-message"), /L1-N logged: 1 in the log/, label);
      assert.deepEqual(page.errors, [], label);
      await page.context().close();
    });
  }

  test("a site name that is not a short text is set aside, and the report goes on without it", async () => {
    const page = await openWithStorage({ "kalvorin.site": JSON.stringify({ name: "Hill" }) });
    assert.deepEqual(await notices(page), [
      "The site's name this browser kept cannot be read (it is not a name of at most 200 characters): it is set " +
      "aside as it was, and the name starts empty."]);
    assert.equal(await page.inputValue("#log-site"), "");
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test("with no room to set it aside, an unread log is left where it was and never written over", async () => {
    const text = JSON.stringify("x".repeat(1000));
    const page = await openWithStorage({ "kalvorin.log": text }, { hasTouch: true });
    // The browser's storage filled to the last character, the unread log in
    // it; then the page loads again.
    await page.evaluate(() => {
      localStorage.clear();
      let low = 0, high = 1 << 23;
      while (low < high) {
        const mid = Math.ceil((low + high) / 2);
        try {
          localStorage.setItem("filler", "f".repeat(mid));
          low = mid;
        } catch (e) {
          high = mid - 1;
        }
      }
      localStorage.setItem("filler", "f".repeat(low));
    });
    await page.evaluate((t) => {
      localStorage.setItem("filler", localStorage.getItem("filler").slice(t.length + 20));
      localStorage.setItem("kalvorin.log", t);
      for (let room = 20; room > 0; --room) {
        try {
          localStorage.setItem("room", "r".repeat(room));
          return;
        } catch (e) {
          // less room than that
        }
      }
    }, text);
    await page.reload();
    await idle(page);
    assert.deepEqual(await notices(page), [
      "The site log this browser kept cannot be read (it is not a list of readings): there is no room to set it " +
      "aside, so it is left as it was, and nothing is kept in its place until it is forgotten."]);
    assert.equal((await storage(page))["kalvorin.log"], text);
    await page.evaluate(() => { window.__now = 0; performance.now = () => window.__now; });
    for (const ms of [0, 2000, 4100]) {
      await page.evaluate((t) => { window.__now = t; }, ms);
      await page.tap("#tap");
    }
    await page.tap("#tap-done");
    await idle(page);
    await page.click("#log-open");
    await page.fill("#log-guy", "L1-N");
    await page.click("#log-add");
    assert.match(await page.innerText("#status"), /^The site log is not kept: the one this browser cannot read is in its place/);
    assert.equal((await storage(page))["kalvorin.log"], text, "not written over");
    assert.equal((await downloaded(page, () => page.getByRole("button", { name: "Download it" }).click())).text, text);
    await page.getByRole("button", { name: "Forget it" }).click();
    assert.deepEqual(JSON.parse((await storage(page))["kalvorin.log"]).map((r) => r.guy), ["L1-N"], "kept once forgotten");
    assert.deepEqual(page.errors.filter((e) => !/quota/i.test(e)), []);
    await page.context().close();
  });

  // The log once reached the report on the report's stack of 5 MB, which a
  // log of 1.3 million characters overran ("memory access out of bounds").
  test("a log of 1.5 million characters: the report in the page, the command's own", async () => {
    const note = (i) => `note ${i} `.padEnd(500000, "n");
    const log = ["L1-N", "L2-N", "L3-N"].map((guy, i) => ({
      guy, level: String(i + 1), azimuth: "", temperature: "", note: note(i), guy_dist: 200, guy_hght: 100 * (i + 1),
      wire: 3, guy_brk: 0, guy_wght: 0, intr_angl: 0, intr_dist: 4.41, pulse_tx: 10, pulses: 9.5, guy_type: "" }));
    const page = await openWithStorage({ "kalvorin.log": JSON.stringify(log) });
    const dir = mkdtempSync(join(tmpdir(), "kalvorin-field-"));
    try {
      await page.click("#log-open");
      const csv = await downloaded(page, () => page.click("#log-download"));
      assert.ok(csv.text.length > 1500000, `${csv.text.length} characters`);
      writeFileSync(join(dir, csv.name), csv.text);
      const date = new Date().toISOString().slice(0, 10);
      await page.click("#log-report");
      await page.waitForFunction(() => !document.getElementById("report").hidden);
      const report = await downloaded(page, () => page.click("#report-download"));
      const fromCommand = execFileSync(reportCommand, ["--format", "html", "--date", date, csv.name],
                                       { cwd: dir, encoding: "utf8", maxBuffer: 64 << 20 });
      assert.ok(report.text === fromCommand, "the page's report is the command's");
      assert.equal(await page.innerText("#report-messages"), "");
      assert.deepEqual(page.errors, []);
    } finally {
      rmSync(dir, { recursive: true, force: true });
      await page.context().close();
    }
  });

  // A log that is read, however long its entries, works in full.
  test("a log entry of 200,000 characters: the Tap key works, and the log opens, adds, downloads and reports", async () => {
    const note = "n".repeat(200000);
    const log = [{ guy: "L1-N", level: "1", azimuth: "", temperature: "", note, guy_dist: 200, guy_hght: 100,
                   wire: 3, guy_brk: 0, guy_wght: 0, intr_angl: 0, intr_dist: 4.41, pulse_tx: 10, pulses: 9.5,
                   guy_type: "" }];
    const page = await openWithStorage({ "kalvorin.log": JSON.stringify(log) }, { hasTouch: true });
    assert.deepEqual(await notices(page), []);
    await page.evaluate(() => { window.__now = 0; performance.now = () => window.__now; });
    for (const ms of [0, 2000, 4100]) {
      await page.evaluate((t) => { window.__now = t; }, ms);
      await page.tap("#tap");
    }
    await page.tap("#tap-done");
    await idle(page);
    assert.match((await shown(page)).rows[16], /^PULSE TX PERIOD:    4\.1 SEC/);
    await page.click("#log-open");
    assert.equal(await page.locator("#log-rows tbody tr").count(), 1);
    await page.fill("#log-guy", "L2-N");
    await page.click("#log-add");
    assert.match(await page.innerText("#log-message"), /L2-N logged: 2 in the log/);
    const csv = await downloaded(page, () => page.click("#log-download"));
    assert.ok(csv.text.includes(`,${note},`), "the note downloaded whole");
    await page.click("#log-report");
    await page.waitForFunction(() => !document.getElementById("report").hidden);
    const report = page.frameLocator("#report-frame");
    await report.locator("h1").waitFor();
    assert.match(await report.locator("body").innerText(), /L1-N/);
    assert.equal(await page.innerText("#report-messages"), "");
    await page.click("#report-close");
    await page.click("#log-close");
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});
