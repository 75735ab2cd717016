// Opening kalvorin.html in Debian's chromium, headless, over the DevTools
// protocol, and typing key scripts into it: shared by the browser tests and
// the benchmark.
import { execFileSync } from "node:child_process";
import { accessSync, constants, readFileSync } from "node:fs";
import { delimiter, join } from "node:path";
import { pathToFileURL } from "node:url";

const { chromium } = await import("playwright-core").catch(() => {
  throw new Error("the DevTools client playwright-core is missing: scripts/install-deps test (npm ci in tests/web)");
});

// The chromium to drive: $CHROMIUM, else the first chromium on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const path = join(dir, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {
        // not here
      }
    }
  }
  return null;
}

export async function launch() {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("no chromium on PATH (scripts/install-deps web)");
  return chromium.launch({
    executablePath,
    headless: true,
    // Chromium's sandbox cannot start as root, and only there is it left off.
    chromiumSandbox: !(process.getuid && process.getuid() === 0),
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
}

export function pageUrl(html) {
  return pathToFileURL(html).href;
}

// A fresh page on the worksheet, waiting for its first key.
export async function openWorksheet(browser, html, options = {}) {
  const context = await browser.newContext({
    viewport: options.viewport || { width: 1000, height: 560 },
    hasTouch: options.hasTouch || false,
    acceptDownloads: true,
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.errors = errors;
  await page.goto(options.url || pageUrl(html));
  await idle(page);
  return page;
}

export function idle(page) {
  return page.evaluate(() => kalvorinPage.whenWaiting());
}

// Steps of a key script, as tests/web/scripted_screens reads them.
export function readScript(path) {
  const steps = [];
  for (const line of readFileSync(path, "utf8").split("\n")) {
    if (line === "" || line.startsWith("#")) continue;
    const space = line.indexOf(" ");
    const verb = space < 0 ? line : line.slice(0, space);
    const rest = space < 0 ? "" : line.slice(space + 1);
    if (verb === "type" || verb === "input") {
      for (const ch of rest) steps.push({ verb, key: ch });
    } else {
      steps.push({ verb, key: rest });
    }
  }
  return steps;
}

// What the page shows now: the characters, the attributes, the cursor and
// the bells rung so far.
export function shown(page) {
  return page.evaluate(() => ({
    rows: kalvorinPage.rows(),
    attrs: kalvorinPage.attrs(),
    cursor: kalvorinPage.cursor(),
    bells: kalvorinPage.state.bells,
    ended: kalvorinPage.state.ended,
  }));
}

// Types one step as a user would and waits until the program has acted on
// it and waits again, as the scripted console types its next key.
export async function typeStep(page, step) {
  if (step.verb === "press" || step.verb === "type") {
    await page.keyboard.press(step.key);
  } else if (step.verb === "tap") {
    const button = `#keys button[data-key="${step.key.replace(/["\\]/g, "\\$&")}"]`;
    await page.tap(button);
    // A key that would erase asks for a second tap, which gives the key.
    if (await page.$eval(button, (b) => b.classList.contains("asking"))) await page.tap(button);
  } else if (step.verb === "input") {
    // What a phone's keyboard does: text into the focused field, no key event.
    if (!(await page.evaluate(() => document.activeElement && document.activeElement.id === "typing")))
      await page.tap("#keyboard");
    await page.keyboard.insertText(step.key);
  } else {
    throw new Error(`unknown step ${step.verb}`);
  }
  await idle(page);
}

// The scripted console's screens and files for a script.
export function scripted(helper, script, dir) {
  return JSON.parse(execFileSync(helper, [script, dir], { encoding: "utf8" }));
}
