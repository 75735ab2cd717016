// kalvorin.html in headless chromium: the page's size, the time from opening
// it to its first whole frame, and from a key to the frame that shows it.
//
//   node bench/web_bench.mjs build-bench/web/web/kalvorin.html
import { statSync } from "node:fs";
import { resolve } from "node:path";
import { idle, launch, openWorksheet } from "../tests/web/page.mjs";

const html = resolve(process.argv[2] || "build/web/web/kalvorin.html");
const opens = 20, keys = 400;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const spread = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `${sorted[Math.floor(sorted.length * 0.1)].toFixed(1)}-${sorted[Math.floor(sorted.length * 0.9)].toFixed(1)}`;
};

const browser = await launch();
let failed = false;
const report = (what, value, unit, target, extra = "") => {
  const ok = value < target;
  failed ||= !ok;
  console.log(`${what.padEnd(34)} ${value.toFixed(unit === "KB" ? 0 : 1).padStart(8)} ${unit.padEnd(3)}` +
              ` (target < ${target} ${unit})${extra}  ${ok ? "ok" : "OVER"}`);
};

try {
  // Its programs deflated in it, unpacked as it opens.
  report("kalvorin.html", statSync(html).size / 1000, "KB", 600);

  // Each opening in a fresh context, so nothing is cached between them.
  // The time is from the start of the page's navigation to the drawing of
  // the worksheet as it waits for its first key; the browser shows it at its
  // next paint.
  // On a phone held upright, 360 x 740, where the unpacking and the first
  // frame are the phone's.
  const drawn = [];
  for (let i = 0; i < opens; ++i) {
    const page = await openWorksheet(browser, html, { viewport: { width: 360, height: 740 }, hasTouch: true });
    drawn.push(await page.evaluate(() => kalvorinPage.state.readyAt));
    await page.context().close();
  }
  report("opening to first whole frame, 360 x 740", median(drawn), "ms", 100, `, ${spread(drawn)} ms over ${opens}`);

  // The bar up and down between the Function Menu and the first input row:
  // each key moves it, recalculates and redraws.
  const page = await openWorksheet(browser, html);
  await page.evaluate(() => { kalvorinPage.state.keyToFrame = []; });
  for (let i = 0; i < keys; ++i) {
    await page.keyboard.press(i % 2 ? "ArrowUp" : "ArrowDown");
    await idle(page);
  }
  const latencies = await page.evaluate(() => kalvorinPage.state.keyToFrame);
  report("key to its frame drawn", median(latencies), "ms", 16, `, ${spread(latencies)} ms over ${latencies.length}`);

  // Waiting for a key: what the page spends in 5 seconds, once the last
  // key's bell has sounded (its end is an event of the page's script).
  await new Promise((done) => setTimeout(done, 1000));
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const metrics = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics
                                                   .map((m) => [m.name, m.value]));
  const before = await metrics();
  await new Promise((done) => setTimeout(done, 5000));
  const after = await metrics();
  // Script is the page's own; all tasks include the browser's (its garbage
  // collection after start-up, the metrics asked for here).
  const scriptMs = (after.ScriptDuration - before.ScriptDuration) * 1000;
  const taskMs = (after.TaskDuration - before.TaskDuration) * 1000;
  console.log(`${"waiting 5 s: page script".padEnd(34)} ${scriptMs.toFixed(1).padStart(8)} ms  (browser tasks ${taskMs.toFixed(1)} ms)`);
  await page.context().close();
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
