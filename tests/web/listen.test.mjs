// The page's Listen in Debian's chromium: a guy's ringing made here from
// the exact catenary's round trip (its own closed form, not the program's),
// with decaying sideways harmonics, in-plane modes on the other axes,
// gravity, drift and noise, dispatched as devicemotion events at 60 Hz with
// +-5 ms of jitter and a dropped event now and then, for a 20 s record: the
// fundamental within 0.5 %, the tension logged with the guy within 1 % of
// the model's; two guys ringing are refused with the reason, nothing logged.
//
//   KALVORIN_HTML=build/web/web/kalvorin.html node --test tests/web/listen.test.mjs
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { launch, openWorksheet, typeStep } from "./page.mjs";

const html = process.env.KALVORIN_HTML && resolve(process.env.KALVORIN_HTML);
const shots = process.env.KALVORIN_SHOTS || mkdtempSync(join(tmpdir(), "kalvorin-listen-shots-"));
if (!html) throw new Error("set KALVORIN_HTML");

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const g = 9.80665 / 0.3048;  // ft/s^2
// y = a cosh((x - x0) / a) + c through (0, 0) and (d, h), a = H / w: the
// anchor tension and the round trip of a pulse at sqrt(T g / w), T = H
// cosh, by Simpson's rule.
function catenary(d, h, w, horizontal) {
  const a = horizontal / w;
  const x0 = d / 2 - a * Math.asinh(h / (2 * a * Math.sinh(d / (2 * a))));
  const steps = 4000, dx = d / steps;
  const f = (x) => Math.sqrt(Math.cosh((x - x0) / a));
  let sum = f(0) + f(d);
  for (let i = 1; i < steps; ++i) sum += (i % 2 ? 4 : 2) * f(i * dx);
  return { anchor: horizontal * Math.cosh(-x0 / a), roundTrip: 2 * Math.sqrt(w / (horizontal * g)) * sum * dx / 3 };
}
function atAnchorTension(d, h, w, tension) {
  let lo = 0, hi = tension;
  for (let i = 0; i < 100; ++i) {
    const mid = (lo + hi) / 2;
    if (catenary(d, h, w, mid).anchor < tension) lo = mid; else hi = mid;
  }
  return catenary(d, h, w, (lo + hi) / 2);
}

async function press(page, ...keys) {
  for (const key of keys) await typeStep(page, { verb: "press", key });
}
async function type(page, text) {
  for (const ch of String(text)) await typeStep(page, { verb: "type", key: ch });
  await press(page, "Enter");
}
// The guy's span and wire typed into the worksheet from the Function Menu.
async function enterSpan(page, guy) {
  await press(page, "c", "ArrowDown");
  await type(page, guy.d);
  await press(page, "ArrowDown");
  await type(page, guy.h);
  await press(page, "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown",
              "ArrowDown", "g");
  await type(page, guy.wire);
}

// A record of `seconds` dispatched in the page as the phone's events: each
// ringing {hz, amplitude, axis} decays over 8 s; gravity on z, a slow drift,
// noise; the next event due 1/60 s on, +-5 ms, one in fifty dropped.
function ring(page, modes, seconds) {
  return page.evaluate(({ modes, seconds }) => new Promise((done) => {
    let seed = 12345;
    const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    const noise = () => (random() + random() + random() - 1.5) * 0.03;
    const t0 = performance.now();
    let k = 0, sent = 0;
    function tick() {
      const t = (performance.now() - t0) / 1000;
      if (t > seconds + 0.3) return done(sent);
      if (random() > 0.02) {
        const v = [0, 0, 9.81];
        for (const m of modes) v[m.axis] += m.amplitude * Math.exp(-t / 8) * Math.sin(2 * Math.PI * m.hz * t + m.axis);
        v[0] += 0.02 * t; v[1] -= 0.01 * t;
        window.dispatchEvent(new DeviceMotionEvent("devicemotion", {
          accelerationIncludingGravity: { x: v[0] + noise(), y: v[1] + noise(), z: v[2] + noise() }, interval: 16 }));
        ++sent;
      }
      ++k;
      const due = t0 + k * 1000 / 60 + (random() * 2 - 1) * 5;
      setTimeout(tick, Math.max(0, due - performance.now()));
    }
    tick();
  }), { modes, seconds });
}

// The sideways harmonics 1..10 of a guy, 1/n each on x; its in-plane modes
// on y and z: the antisymmetric at the even harmonics, the symmetric a
// little above the odd ones, the first most.
function guyModes(f1) {
  const modes = [];
  for (let n = 1; n <= 10; ++n) modes.push({ hz: n * f1, amplitude: 1 / n, axis: 0 });
  modes.push({ hz: 1.12 * f1, amplitude: 0.25, axis: 1 }, { hz: 2 * f1, amplitude: 0.2, axis: 2 },
             { hz: 3.03 * f1, amplitude: 0.15, axis: 1 }, { hz: 4 * f1, amplitude: 0.1, axis: 2 });
  return modes;
}

async function listen(page, modes) {
  await page.click("#log-open");
  await page.click("#listen-open");
  await page.click("#listen-start");
  await ring(page, modes, 20);
  // Done when the record is read and, for a frequency, its tension worked out.
  await page.waitForFunction(() => !document.getElementById("listen-start").disabled &&
                                   (kalvorinListen.found() === null || /tension/.test(document.getElementById("listen-result").textContent)),
                             null, { timeout: 10000 });
  return page.evaluate(() => ({ status: document.getElementById("listen-status").textContent,
                                result: document.getElementById("listen-result").textContent,
                                found: kalvorinListen.found(),
                                log: !document.getElementById("listen-log").disabled }));
}

const guys = [
  { name: "a 100 ft chord at 30 deg of 1/4 EHS at 670 lb", d: 86.6, h: 50, wire: 2, w: 0.12, tension: 670 },
  { name: "200 x 100 ft of 5/16 EHS at 10 %", d: 200, h: 100, wire: 3, w: 0.205, tension: 1120 },
  { name: "300 x 400 ft of 3/8 EHS at 10 %", d: 300, h: 400, wire: 4, w: 0.273, tension: 1540 },
];

describe("Listen", { concurrency: 4 }, () => {
  // The worksheets typed one after another, then listened to side by side.
  const pages = new Map();
  before(async () => {
    for (const guy of guys) {
      const page = await openWorksheet(browser, html, { viewport: { width: 360, height: 740 }, hasTouch: true });
      await enterSpan(page, guy);
      pages.set(guy, page);
    }
  });
  for (const guy of guys) {
    test(`${guy.name}: the fundamental within 0.5 %, the tension logged within 1 %`, async () => {
      const model = atAnchorTension(guy.d, guy.h, guy.w, guy.tension);
      const f1 = 1 / model.roundTrip;
      const page = pages.get(guy);
      const heard = await listen(page, guyModes(f1));
      assert.ok(heard.found, `${guy.name}: ${heard.status} ${heard.result}`);
      const f = heard.found.frequency;
      assert.ok(Math.abs(f / f1 - 1) < 0.005, `${f} Hz against ${f1.toFixed(4)}: ${heard.result}`);
      assert.ok(heard.found.used.length >= 5, heard.result);
      assert.ok(Math.abs(heard.found.tension / guy.tension - 1) < 0.01, `${heard.found.tension} lb against ${guy.tension}: ${heard.result}`);
      if (guy.wire === 3) await page.screenshot({ path: join(shots, "listen-360x740.png") });
      // Logged with the guy: the row gives the frequency instead of pulses.
      await page.click("#listen-log");
      await page.fill("#log-guy", "L1-A");
      await page.click("#log-add");
      const row = await page.evaluate(() => kalvorinField.log().at(-1));
      assert.equal(row.frequency, f);
      assert.equal(row.frequency_resolution, heard.found.resolution);
      assert.equal(row.pulses, undefined);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }
  test("two guys ringing: refused with the reason, nothing logged", async () => {
    const page = await openWorksheet(browser, html, { viewport: { width: 360, height: 740 }, hasTouch: true });
    const modes = [];
    for (let n = 1; n <= 8; ++n) modes.push({ hz: 0.95 * n, amplitude: 1 / n, axis: 0 }, { hz: 1.23 * n, amplitude: 1 / n, axis: 0 });
    const heard = await listen(page, modes);
    assert.equal(heard.found, null);
    assert.equal(heard.log, false);
    assert.match(heard.status, /two series of harmonics ring|the harmonics disagree/);
    assert.match(heard.status, /nothing logged/);
    await page.screenshot({ path: join(shots, "listen-two-guys.png") });
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});
