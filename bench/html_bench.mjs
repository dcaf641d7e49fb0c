// The HTML report at scale, timed in Debian's Chromium (headless, driven by
// playwright-core from tests/browser/node_modules): pages of synthetic
// findings written by the browser tests' fixture generator, opened from disk,
// the CDN's copy of the diagram library served from the pinned npm package
// and every other request (the web fonts) refused.
//
//   node bench/html_bench.mjs --fixture BUILD/tests/browser/browser_fixture_report
//        [--sizes 1000,25000] [--runs 5] [--out DIR] [--offline] [--reports DIR,...]
//
// --reports adds pages already written, each DIR holding a report.html and its
// report.json (corvantis analyze SRC --format html,json --output-dir DIR), such
// as a real project's. For each page it prints the page's size against report.json's and the
// median over the runs of:
//   interactive  navigation start to the first page of rows drawn and the
//                main thread free again (the next animation frame after it)
//   keystroke    a key typed into the findings search to the frame that shows
//                the filtered rows (each key of "handle1"; median and slowest)
//   sort         a click on a column heading to the frame that shows the
//                sorted rows (File, Line and Message, each sorted for the
//                first time; median and slowest)
// The machine's other work shows in the figures: the load average is printed
// before and after.
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, statSync } from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "../tests/browser/package.json"));
const { chromium } = require("playwright-core");
const mermaidDir = path.join(here, "../internal/report/mermaid/node_modules/mermaid");
const mermaidVersion = JSON.parse(readFileSync(path.join(mermaidDir, "package.json"), "utf8")).version;
const mermaidBytes = readFileSync(path.join(mermaidDir, "dist/mermaid.min.js"));
const cdnURL = `https://cdn.jsdelivr.net/npm/mermaid@${mermaidVersion}/dist/mermaid.min.js`;

const args = { sizes: "1000,25000", runs: "5", out: path.join(os.tmpdir(), "corvantis-html-bench") };
for (let i = 2; i < process.argv.length; i++) {
  const name = process.argv[i].replace(/^--/, "");
  if (name === "offline") args.offline = true;
  else args[name] = process.argv[++i];
}
if (!args.fixture && !args.reports) {
  console.error("usage: node bench/html_bench.mjs --fixture PATH [--sizes 1000,25000] [--runs 5] [--out DIR] " +
                "[--offline] [--reports DIR,...]");
  process.exit(2);
}
const sizes = args.fixture ? args.sizes.split(",").map(Number) : [];
const runs = Number(args.runs);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(0)} ms`;
const mb = (bytes) => `${(bytes / 1048576).toFixed(1)} MB`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
});

// Time from now to the frame after the work fn starts, inside the page.
const toNextFrame = `(fn) => new Promise((resolve) => {
  const t0 = performance.now();
  fn();
  requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
})`;

async function measure(file) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, colorScheme: "dark" });
  // The CDN serves the pinned build from disk, as a network would; anything else is refused.
  await context.route((url) => url.protocol !== "file:", (route) =>
    route.request().url() === cdnURL ? route.fulfill({ status: 200, body: mermaidBytes,
      headers: { "content-type": "text/javascript", "access-control-allow-origin": "*" } })
      : route.abort("internetdisconnected"));
  const page = await context.newPage();
  await page.goto(pathToFileURL(file).href, { waitUntil: "commit" });
  const handle = await page.waitForFunction(() => document.querySelector("#violTable tbody tr.row") &&
    new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0))),
    null, { polling: "raf", timeout: 120000 });
  const interactive = await handle.jsonValue();

  // Keystrokes: real key events, each timed from its keydown to the frame
  // after the search has run (it runs in the same task as the keydown).
  await page.evaluate(() => {
    window.__keys = [];
    document.getElementById("violFilter").addEventListener("keydown", (e) => {
      const down = e.timeStamp;
      requestAnimationFrame(() => setTimeout(() => window.__keys.push(performance.now() - down), 0));
    }, true);
  });
  await page.focus("#violFilter");
  const typed = "handle1";
  for (let i = 0; i < typed.length; i++) {
    await page.keyboard.press(typed[i]);
    await page.waitForFunction((n) => window.__keys.length === n, i + 1, { polling: "raf" });
  }
  const keystrokes = await page.evaluate(() => window.__keys);
  const matched = await page.$eval('[data-count-for="violTable"]', (e) => e.textContent);
  await page.fill("#violFilter", "");

  // Sorts: the first click on a column builds its order.
  const sorts = [];
  for (const col of [1, 2, 4]) {
    sorts.push(await page.evaluate(`(${toNextFrame})(() => document.querySelectorAll("#violTable thead th")[${col}].click())`));
  }
  const rowsInDocument = await page.$$eval("#violTable tbody tr", (rows) => rows.length);
  const findings = await page.$eval(".stat-value.primary", (e) => e.textContent);
  await context.close();
  return { interactive, keystrokes, sorts, matched, rowsInDocument, findings };
}

const load = () => os.loadavg().map((x) => x.toFixed(1)).join(" ");
console.log(`corvantis report.html benchmark: ${os.cpus().length} cores, ${os.cpus()[0].model}, ` +
            `chromium ${browser.version()}, median of ${runs} runs${args.offline ? ", offline page" : ""}, ` +
            `load average ${load()}`);
const pages = [];
for (const size of sizes) {
  const dir = path.join(args.out, String(size));
  mkdirSync(dir, { recursive: true });
  execFileSync(args.fixture, [dir, "--findings", String(size), ...(args.offline ? ["--offline"] : [])]);
  pages.push({ name: `${size} generated`, dir });
}
for (const dir of (args.reports || "").split(",").filter(Boolean)) pages.push({ name: path.basename(dir), dir });
try {
  for (const { name, dir } of pages) {
    const html = statSync(path.join(dir, "report.html")).size;
    const json = statSync(path.join(dir, "report.json")).size;
    const results = [];
    for (let r = 0; r < runs; r++) results.push(await measure(path.join(dir, "report.html")));
    const all = (key) => results.flatMap((x) => x[key]);
    console.log(`${name}: ${results[0].findings} findings, page ${mb(html)} = ${(html / json).toFixed(2)} x report.json ` +
                `(${mb(json)}); interactive ${ms(median(all("interactive")))}, ` +
                `keystroke ${ms(median(all("keystrokes")))} (slowest ${ms(Math.max(...all("keystrokes")))}), ` +
                `sort ${ms(median(all("sorts")))} (slowest ${ms(Math.max(...all("sorts")))}); ` +
                `"handle1" matched ${results[0].matched}, ${results[0].rowsInDocument} rows in the document`);
  }
  console.log(`load average ${load()}`);
} finally {
  await browser.close();
}
