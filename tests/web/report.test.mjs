// The HTML site report in a real browser: Debian's chromium, headless, over
// its DevTools protocol. Every chart mark stands where its number says and
// its number is the JSON report's; the page fits 360 and 1280 px, loads
// nothing, and prints on A4 and Letter with each level on one page.
//
//   KALVORIN_REPORT=build/kalvorin-report EXAMPLES=examples node --test tests/web/report.test.mjs
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { launch, pageUrl } from "./page.mjs";

const report = process.env.KALVORIN_REPORT && resolve(process.env.KALVORIN_REPORT);
const examples = process.env.EXAMPLES && resolve(process.env.EXAMPLES);
const shots = process.env.KALVORIN_SHOTS || mkdtempSync(join(tmpdir(), "kalvorin-report-shots-"));
if (!report || !examples) throw new Error("set KALVORIN_REPORT and EXAMPLES");
const work = mkdtempSync(join(tmpdir(), "kalvorin-report-web-"));

// The report of a site in one format; a refused row gives status 1.
function run(args) {
  try {
    // From the examples' folder, so that the report names them as a reader would.
    return execFileSync(report, args, { cwd: examples, encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
  } catch (e) {
    if (e.status === 1) return e.stdout;
    throw e;
  }
}

const heading = ["--site", "Kalvorin Hill mast", "--date", "2026-05-14", "--inspector", "A. Inspector"];
// The pages each example prints on: a level to a page, the heading and what
// to do with the first, or on a page of their own when what to do takes two
// lines a guy for six guys or more, and the rest of the report with the last, whose assumptions, kept
// whole, go on a page of their own when the changes since the previous
// inspection, or the constants of three wire types and their sources, come
// before them; the file with errors ends with its guys at no level and its
// refused rows on the second page, its assumptions on the third.
const cases = [
  { name: "site", args: ["site.csv"], pages: { A4: 5, Letter: 5 } },
  { name: "site-since-2025", args: ["--previous", "site-2025.csv", "site.csv"],
    pages: { A4: 5, Letter: 5 } },
  { name: "site-with-errors", args: ["site-with-errors.csv"], pages: { A4: 3, Letter: 3 } },
  { name: "site-inspection", args: ["site-inspection.csv"], pages: { A4: 5, Letter: 5 } },
  { name: "site-inspection-metric", args: ["site-inspection-metric.csv"], pages: { A4: 5, Letter: 5 } },
  { name: "site-returns", args: ["site-returns.csv"], pages: { A4: 3, Letter: 4 } },
];

function htmlOf(c) {
  const path = join(work, `${c.name}.html`);
  writeFileSync(path, run(["--format", "html", ...heading, ...c.args]));
  return path;
}
const jsonOf = (c) => JSON.parse(run(["--format", "json", ...c.args]));

// The fields of a CSV text, RFC 4180: quoted fields may hold commas, line
// feeds and doubled quotes.
function csvRecords(text) {
  const records = [];
  let record = [], field = "", quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const ch = text[i];
    if (quoted) {
      if (ch === '"' && text[i + 1] === '"') { field += '"'; ++i; }
      else if (ch === '"') quoted = false;
      else field += ch;
    } else if (ch === '"') quoted = true;
    else if (ch === ",") { record.push(field); field = ""; }
    else if (ch === "\n") { record.push(field); records.push(record); record = []; field = ""; }
    else field += ch;
  }
  if (field !== "" || record.length) { record.push(field); records.push(record); }
  return records;
}

// The CSV report as guy -> column -> field.
function csvOf(c) {
  const [names, ...rows] = csvRecords(run(["--format", "csv", ...c.args]));
  return Object.fromEntries(rows.map((fields) => {
    assert.equal(fields.length, names.length, fields.join(","));
    return [fields[0], Object.fromEntries(names.map((n, i) => [n, fields[i]]))];
  }));
}

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// A page on the file with every request it makes recorded.
async function open(path, viewport = { width: 1280, height: 900 }) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  page.requests = [];
  page.errors = [];
  page.on("request", (r) => page.requests.push(r.url()));
  page.on("console", (m) => { if (m.type() === "error") page.errors.push(m.text()); });
  await page.goto(pageUrl(path));
  return page;
}

// Every mark of the page: its data, where the scale puts it and where the
// browser drew it, in the chart's own units.
function marksOf(page) {
  return page.evaluate(() => [...document.querySelectorAll("svg.chart")].map((svg) => {
    const d = svg.dataset;
    const scale = (p) => +d.yTop + (+d.percentTop - p) / (+d.percentTop - +d.percentBottom) * (+d.yBottom - +d.yTop);
    const centre = (el) => { const b = el.getBBox(); return [b.x + b.width / 2, b.y + b.height / 2]; };
    const mark = (el) => ({ guy: el.dataset.guy, method: el.dataset.method, percent: el.dataset.percent,
                            verdict: el.dataset.verdict, x: +el.dataset.x, y: +el.dataset.y,
                            scaled: scale(+el.dataset.percent), drawn: centre(el) });
    const bands = {};
    for (const b of svg.querySelectorAll("rect.band"))
      bands[b.dataset.guy] = { low: +b.dataset.low, high: +b.dataset.high, top: +b.getAttribute("y"),
                               bottom: +b.getAttribute("y") + +b.getAttribute("height"),
                               left: +b.getAttribute("x"), right: +b.getAttribute("x") + +b.getAttribute("width"),
                               topScaled: scale(+b.dataset.high), bottomScaled: scale(+b.dataset.low) };
    const design = svg.querySelector("line.design");
    const bars = {};
    for (const b of svg.querySelectorAll("g.error-bar"))
      bars[`${b.dataset.guy} ${b.dataset.method}`] = {
        low: +b.dataset.low, high: b.dataset.high === "inf" ? Infinity : +b.dataset.high,
        yLow: +b.dataset.yLow, yHigh: +b.dataset.yHigh, scaledLow: scale(+b.dataset.low),
        scaledHigh: scale(Math.min(b.dataset.high === "inf" ? Infinity : +b.dataset.high, +d.percentTop)),
        drawn: (() => { const r = b.getBBox(); return [r.y, r.y + r.height]; })() };
    return { marks: [...svg.querySelectorAll("g.mark")].map(mark), bars,
             previous: [...svg.querySelectorAll("circle.previous")].map(mark),
             bands, design: { y: +design.getAttribute("y1"), scaled: scale(100) } };
  }));
}

const near = (a, b, what) => assert.ok(Math.abs(a - b) < 0.05, `${what}: ${a} vs ${b}`);
const number = (v) => (v === null ? "" : typeof v === "number" ? v.toFixed(1) : String(v));

for (const c of cases) {
  describe(`report ${c.name}`, () => {
    const path = htmlOf(c);
    const json = jsonOf(c);
    const guys = Object.fromEntries(json.guys.map((g) => [g.guy, g]));

    test("every mark stands at its value, in or out of its guy's band as its verdict says", async () => {
      const page = await open(path);
      const charts = await marksOf(page);
      assert.equal(charts.length, json.levels.length);
      let marks = 0;
      for (const chart of charts) {
        near(chart.design.y, chart.design.scaled, "design line at 100 %");
        for (const m of chart.marks) {
          ++marks;
          const g = guys[m.guy];
          const tension = g[`${m.method}_tension`];
          assert.equal(m.percent, number(g.chart[`${m.method}_percent`]), `${m.guy} ${m.method}: JSON's percent`);
          assert.equal(m.verdict, tension.verdict.toLowerCase(), `${m.guy} ${m.method}: JSON's verdict`);
          near(m.y, m.scaled, `${m.guy} ${m.method} y`);
          near(m.drawn[0], m.x, `${m.guy} ${m.method} drawn x`);
          // A triangle's box centre lies a little off its point; within a pixel.
          assert.ok(Math.abs(m.drawn[1] - m.y) < 1.5, `${m.guy} ${m.method} drawn y ${m.drawn[1]} vs ${m.y}`);
          const band = chart.bands[m.guy];
          near(band.low, g.chart.band_low_percent, `${m.guy} band low`);
          near(band.high, g.chart.band_high_percent, `${m.guy} band high`);
          near(band.top, band.topScaled, `${m.guy} band top`);
          near(band.bottom, band.bottomScaled, `${m.guy} band bottom`);
          assert.ok(m.x > band.left && m.x < band.right, `${m.guy} ${m.method} over its own band`);
          const inside = m.y >= band.top && m.y <= band.bottom;
          if (m.verdict === "ok") assert.ok(inside, `${m.guy} ${m.method} at ${m.percent} % is ok`);
          if (m.verdict === "high") assert.ok(m.y < band.top);
          if (m.verdict === "low") assert.ok(m.y > band.bottom);
          // Its error bar: the JSON's interval in percent of the design
          // tension, drawn where the scale puts it; wholly within the band
          // when ok, wholly outside when HIGH or LOW, across an edge when
          // UNSURE.
          const bar = chart.bars[`${m.guy} ${m.method}`];
          const [unit, places] = json.units === "si" ? ["kn", 3] : ["lb", 1];
          const low = tension[`low_${unit}`], high = tension[`high_${unit}`];
          const design = g.design[`at_temperature_${unit}`];
          assert.ok(bar, `${m.guy} ${m.method} has an error bar`);
          assert.ok(Math.abs(bar.low - low / design * 100) < 0.15, `${m.guy} ${m.method} bar low ${bar.low}`);
          if (typeof high === "number")
            assert.ok(Math.abs(bar.high - high / design * 100) < 0.15, `${m.guy} ${m.method} bar high ${bar.high}`);
          else assert.equal(bar.high, Infinity);
          near(bar.yLow, bar.scaledLow, `${m.guy} ${m.method} bar low y`);
          near(bar.yHigh, bar.scaledHigh, `${m.guy} ${m.method} bar high y`);
          assert.ok(Math.abs(bar.drawn[1] - bar.yLow) < 1 && Math.abs(bar.drawn[0] - bar.yHigh) < 1,
                    `${m.guy} ${m.method} bar drawn ${bar.drawn}`);
          // Judged in pounds, as the verdict is, not in the rounded percents:
          // inside the band narrowed by each edge's own uncertainty, or
          // outside it widened by it.
          const allowed = [g.design[`allowed_low_${unit}`], g.design[`allowed_high_${unit}`]];
          const edgeU = [g.design[`allowed_low_u_${unit}`] ?? 0, g.design[`allowed_high_u_${unit}`] ?? 0];
          const highEnd = typeof high === "number" ? high : Infinity;
          const barInside = json.verdict === "band" ? bar.low >= band.low && bar.high <= band.high
                                              : low >= allowed[0] + edgeU[0] && highEnd <= allowed[1] - edgeU[1];
          const barOutside = json.verdict === "band" ? bar.low > band.high || bar.high < band.low
                                               : low > allowed[1] + edgeU[1] || highEnd < allowed[0] - edgeU[0];
          if (m.verdict === "ok") assert.ok(barInside, `${m.guy} ${m.method} ok bar inside`);
          if (m.verdict === "high" || m.verdict === "low") assert.ok(barOutside, `${m.guy} ${m.method} bar outside`);
          if (m.verdict === "unsure") assert.ok(!barInside && !barOutside, `${m.guy} ${m.method} bar across an edge`);
          void places;
        }
        for (const p of chart.previous) {
          const g = guys[p.guy];
          assert.equal(p.percent, number(g.previous[`${p.method}_percent`]), `${p.guy} ${p.method} then`);
          near(p.y, p.scaled, `${p.guy} ${p.method} then: y`);
          near(p.drawn[1], p.y, `${p.guy} ${p.method} then: drawn`);
        }
        if (json.previous)
          assert.equal(chart.previous.length, chart.marks.filter((m) => guys[m.guy].previous.since !== "new").length);
        else assert.equal(chart.previous.length, 0);
      }
      const charted = json.guys.filter((g) => (g.guy_height_ft ?? g.guy_height_m) != null)
        .reduce((n, g) => n + (g.chart.intercept_percent !== null) + (g.chart.pulse_percent !== null), 0);
      assert.equal(marks, charted, "a mark for every tension of a guy at a level");
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });

    test("every cell of the tables is the CSV report's, whose numbers are the JSON's", async () => {
      const page = await open(path);
      const rows = await page.evaluate(() => [...document.querySelectorAll("table.tensions tr[data-guy], table.changes tr[data-guy], table.intervals tr[data-guy]")].map((tr) => ({
        guy: tr.dataset.guy,
        table: ["tensions", "changes", "intervals"].find((t) => tr.closest("table").classList.contains(t)),
        cells: Object.fromEntries([...tr.querySelectorAll("td")].map((td) => [td.dataset.column, td.textContent])),
      })));
      const judged = json.guys.filter((g) => g.readings.length > 0).length;
      const count = (table) => rows.filter((r) => r.table === table).length;
      // Every guy with a reading has its row; a table that would show
      // nothing but labels (a guy with nothing that could be used, or no
      // tension for an interval) is left out.
      for (const table of ["tensions", "intervals"].concat(json.previous ? ["changes"] : []))
        assert.ok(count(table) <= json.guys.length, `${count(table)} rows of ${table}`);
      assert.ok(count("tensions") >= judged, `${count("tensions")} rows of tensions`);
      if (!json.previous)
        assert.equal(count("changes"), 0);
      assert.ok(judged > 0);
      const csv = csvOf(c);
      for (const r of rows)
        for (const [column, text] of Object.entries(r.cells)) {
          // An interval, low..high, is the CSV's two ends.
          const range = column.match(/^(intercept|pulse)_range_(lb|kn)$/);
          if (!range) {
            assert.equal(text, csv[r.guy][column], `${r.guy} ${column}`);
            continue;
          }
          const [low, high] = [csv[r.guy][`${range[1]}_tension_low_${range[2]}`],
                               csv[r.guy][`${range[1]}_tension_high_${range[2]}`]];
          assert.equal(text, low === "" ? "" : high === "unbounded" ? `above ${low}` : `${low}..${high}`,
                       `${r.guy} ${column}`);
        }
      // The tensions of the tables as the JSON report has them.
      for (const r of rows.filter((r) => "intercept_percent_of_design" in r.cells && "wire" in r.cells)) {
        const g = guys[r.guy];
        for (const method of ["intercept", "pulse"]) {
          const [unit, key, places] = json.units === "si" ? ["kn", "kilonewtons", 3] : ["lb", "pounds", 1];
          const want = g[`${method}_tension`][key];
          assert.equal(r.cells[`${method}_tension_${unit}`], want === null ? "" : want.toFixed(places), `${r.guy} ${method}`);
        }
        assert.equal(r.cells.intercept_percent_of_design, number(g.chart.intercept_percent), `${r.guy} icpt %`);
      }
      await page.context().close();
    });

    for (const width of [360, 1280])
      test(`no horizontal overflow at ${width} px`, async () => {
        const page = await open(path, { width, height: 800 });
        const over = await page.evaluate(() => ({
          page: document.documentElement.scrollWidth - document.documentElement.clientWidth,
          // Wider than the window: only what scrolls inside its own box.
          outside: [...document.body.querySelectorAll("*")].filter((el) => {
            const r = el.getBoundingClientRect();
            return r.right > document.documentElement.clientWidth + 0.5 && !el.closest(".wrap");
          }).map((el) => el.tagName + "." + el.className.baseVal ?? el.className),
        }));
        assert.equal(over.page, 0, "the page is wider than the window");
        assert.deepEqual(over.outside, []);
        if (width === 1280) await page.screenshot({ path: join(shots, `${c.name}-1280.png`), fullPage: true });
        await page.context().close();
      });

    test("loads nothing from anywhere", async () => {
      const page = await open(path);
      assert.deepEqual(page.requests, [pageUrl(path)]);
      const outside = await page.evaluate(() => [...document.querySelectorAll("[src],[href],link,script,img,iframe,object")].length);
      assert.equal(outside, 0);
      const policy = await page.evaluate(() => document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content);
      assert.match(policy, /default-src 'none'/);
      await page.context().close();
    });

    for (const format of ["A4", "Letter"])
      test(`prints on ${format}: ${c.pages[format]} pages, numbered, each level whole, nothing cut`, async () => {
        const page = await open(path, { width: 800, height: 1000 });
        await page.emulateMedia({ media: "print" });
        // The printed width: the paper less the page's margins of 12 mm.
        const paper = format === "A4" ? 210 : 215.9;
        await page.setViewportSize({ width: Math.floor((paper - 24) / 25.4 * 96), height: 1000 });
        const cut = await page.evaluate(() => [...document.querySelectorAll("table, svg.chart, p, li, h1, h2")]
          .filter((el) => el.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5
                          || el.scrollWidth > el.clientWidth + 1)
          .map((el) => el.tagName + " " + el.textContent.slice(0, 30)));
        assert.deepEqual(cut, [], "cut at the right edge");
        const pdf = join(work, `${c.name}-${format}.pdf`);
        await page.pdf({ path: pdf, format, printBackground: true });
        await page.context().close();
        const prefix = join(work, `${c.name}-${format}`);
        execFileSync("pdftoppm", ["-png", "-r", "60", pdf, prefix]);
        const pngs = readdirSync(work).filter((f) => f.startsWith(`${c.name}-${format}-`) && f.endsWith(".png"));
        assert.equal(pngs.length, c.pages[format], "pages");
        if (format === "A4") execFileSync("pdftoppm", ["-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", pdf,
                                                       join(shots, `report-${c.name}`)]);
        const pages = execFileSync("pdftotext", ["-layout", pdf, "-"], { encoding: "utf8" }).split("\f");
        const n = c.pages[format];
        for (let i = 0; i < n; ++i) assert.match(pages[i], new RegExp(`Page ${i + 1} of ${n}`), `page ${i + 1} numbered`);
        // A level's heading and its last guy's row on one page.
        for (const [k, level] of json.levels.entries()) {
          const last = level.guys[level.guys.length - 1];
          const on = pages.findIndex((p) => p.includes(`Level ${k + 1}: guys at`));
          assert.ok(on >= 0, `level ${k + 1} printed`);
          assert.ok(pages[on].split(`Level ${k + 1}: guys at`)[1].includes(last), `level ${k + 1} whole on page ${on + 1}`);
        }
      });
  });
}

describe("report with the mast's plumb", () => {
  const args = ["--plumb", "site-inspection-plumb.csv", "site-inspection.csv"];
  const path = join(work, "plumb.html");
  writeFileSync(path, run(["--format", "html", ...args]));
  const json = JSON.parse(run(["--format", "json", ...args]));

  test("each elevation stands in both views at its offset, inside the 1/400 envelope as its verdict says", async () => {
    const page = await open(path);
    const views = await page.evaluate(() => [...document.querySelectorAll("svg.mast-profile")].map((svg) => {
      const d = svg.dataset;
      const band = svg.querySelector("path.band").getBBox();
      return { axis: d.axis, extent: +d.extentFt, top: +d.topFt, left: +d.xLeft, right: +d.xRight,
               yTop: +d.yTop, yBottom: +d.yBottom, band: { left: band.x, right: band.x + band.width },
               points: [...svg.querySelectorAll("circle")].map((c) => ({
                 elevation: +c.dataset.elevationFt, offset: +c.dataset.offsetFt, cls: c.getAttribute("class"),
                 cx: +c.getAttribute("cx"), cy: +c.getAttribute("cy") })) };
    }));
    assert.deepEqual(views.map((v) => v.axis), ["east", "north"]);
    const solved = json.plumb.filter((e) => e.offset_ft !== null);
    for (const v of views) {
      assert.equal(v.points.length, solved.length);
      for (const p of v.points) {
        const e = json.plumb.find((x) => x.elevation_ft === p.elevation);
        assert.ok(e, `elevation ${p.elevation} in the JSON`);
        const toward = (e.offset_direction_deg ?? 0) * Math.PI / 180;
        const across = e.offset_ft * (v.axis === "east" ? Math.sin(toward) : Math.cos(toward));
        assert.ok(Math.abs(across - p.offset) < 0.002, `${v.axis} at ${p.elevation}: ${across} vs ${p.offset}`);
        const x = v.left + (p.offset + v.extent) / (2 * v.extent) * (v.right - v.left);
        const y = v.yTop + (1 - p.elevation / v.top) * (v.yBottom - v.yTop);
        assert.ok(Math.abs(x - p.cx) < 0.05 && Math.abs(y - p.cy) < 0.05, `drawn where its offset puts it`);
        assert.equal(p.cls, e.plumb_verdict === "outside" ? "outside" : e.plumb_verdict === "UNSURE" ? "unsure" : "ok");
        // Inside the envelope of 1/400 of its elevation when it is plumb.
        const edge = p.elevation / 400 / (2 * v.extent) * (v.right - v.left);
        if (e.plumb_verdict === "ok") assert.ok(Math.abs(p.cx - (v.left + v.right) / 2) <= edge + 0.05);
      }
      assert.ok(v.band.right - v.band.left > 0, "the envelope is drawn");
    }
    const cells = await page.evaluate(() => [...document.querySelectorAll("table.plumb tbody tr")].map((tr) =>
      Object.fromEntries([...tr.querySelectorAll("td")].map((td) => [td.dataset.column, td.textContent]))));
    assert.equal(cells.length, json.plumb.length);
    for (const [i, row] of cells.entries())
      for (const [column, text] of Object.entries(row)) {
        const v = json.plumb[i][column];
        assert.equal(text, v === null ? "" : typeof v === "number" ? String(text && (+text).toFixed(text.split(".")[1]?.length ?? 0)) : v,
                     `${column} at ${json.plumb[i].elevation_ft}`);
        if (typeof v === "number") assert.ok(Math.abs(+text - v) < 1e-9, `${column}: ${text} vs ${v}`);
      }
    await page.screenshot({ path: join(shots, "report-plumb.png"), fullPage: true });
    assert.deepEqual(page.requests, [pageUrl(path)]);
    await page.context().close();
  });

  test("no horizontal overflow at 360 px", async () => {
    const page = await open(path, { width: 360, height: 800 });
    const over = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(over <= 0, `overflow of ${over} px`);
    await page.context().close();
  });
});

describe("report of a file deep in folders", () => {
  test("its long name wraps at 360 px", async () => {
    const folder = join(work, "inspections_of_the_Kalvorin_Hill_mast_for_the_year_2026", "December_readings");
    mkdirSync(folder, { recursive: true });
    const csv = join(folder, "Kalvorin_Hill_mast_guy_tensions_2026_12_30_afternoon_round.csv");
    writeFileSync(csv, "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses\n" +
      "L1-N,200,100,3,4.41,10,9.5\nL1-SE,205,100,3,4.88,10,9.1\n");
    const path = join(work, "deep.html");
    writeFileSync(path, run(["--format", "html", csv]));
    const page = await open(path, { width: 360, height: 800 });
    const over = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    await page.screenshot({ path: join(shots, "report-deep-360.png") });
    assert.ok(over <= 0, `overflow of ${over} px`);
    await page.context().close();
  });
});

describe("report of hostile labels", () => {
  test("a label of markup shows as text and loads nothing", async () => {
    const csv = join(work, "hostile.csv");
    writeFileSync(csv, "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses\n" +
      "<img src=http://127.0.0.1:9/x onerror=alert(1)>,200,100,3,4.41,10,9.5\n" +
      "\"a\"\"'&amp;<script>fetch('http://127.0.0.1:9')</script>\",205,100,3,4.88,10,9.1\n");
    const path = join(work, "hostile.html");
    writeFileSync(path, run(["--format", "html", "--site", "</title><style>*{}</style>", "--inspector", "<b>x</b>", csv]));
    const page = await open(path);
    const seen = await page.evaluate(() => ({
      elements: document.querySelectorAll("img, script, b + style, dd b").length,
      rows: [...document.querySelectorAll("table.tensions tr[data-guy]")].map((tr) => tr.dataset.guy),
      marks: [...document.querySelectorAll("g.mark")].map((g) => g.dataset.guy),
      title: document.title, inspector: document.getElementById("inspector").textContent,
    }));
    assert.equal(seen.elements, 0);
    const labels = ["<img src=http://127.0.0.1:9/x onerror=alert(1)>", "a\"'&amp;<script>fetch('http://127.0.0.1:9')</script>"];
    assert.deepEqual(seen.rows, labels);
    assert.deepEqual(seen.marks, [labels[0], labels[0], labels[1], labels[1]]);
    assert.equal(seen.title, "Site report: </title><style>*{}</style>");
    assert.equal(seen.inspector, "<b>x</b>");
    assert.deepEqual(page.requests, [pageUrl(path)]);
    await page.context().close();
  });
});
