// The pictures of the page in the README: the worked example typed into
// kalvorin.html at the size of a small laptop's window, or of a phone's
// (a third argument, WIDTHxHEIGHT).
//
//   node tests/web/screenshot.mjs build/web/web/kalvorin.html docs/kalvorin-web.png
//   node tests/web/screenshot.mjs build/web/web/kalvorin.html docs/kalvorin-phone.png 390x844
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { launch, openWorksheet, readScript, typeStep } from "./page.mjs";

const [html, out] = process.argv.slice(2, 4).map((path) => resolve(path));
const [width, height] = (process.argv[4] || "960x520").split("x").map(Number);
const here = dirname(fileURLToPath(import.meta.url));
const browser = await launch();
try {
  const page = await openWorksheet(browser, html, { viewport: { width, height }, hasTouch: process.argv[4] !== undefined });
  // The keys of the worked example up to its results, the bar then back on
  // the Function Menu.
  const steps = readScript(join(here, "scripts", "worked_example.keys"));
  const results = steps.findIndex((step, i) => step.verb === "check" && i > 1);
  for (const step of steps.slice(0, results)) if (step.verb !== "check") await typeStep(page, step);
  await typeStep(page, { verb: "press", key: "ArrowDown" });
  // The blinking bar is shown in its visible half.
  await page.addStyleTag({ content: "#blink-layer, #cursor { animation: none !important; }" });
  await page.screenshot({ path: out });
} finally {
  await browser.close();
}
