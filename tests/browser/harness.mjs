// What the browser tests share: their arguments, the skip when Chromium or
// the node modules are missing, the pass/fail tally, and a page opened from
// disk with the network under the test's control.
//
// A test waits for the state it reads (a selector, a URL, a value the page
// sets), never for a page's load event or a fixed time: on a busy machine
// Chromium can take far longer than Playwright's 30 s default to load a page
// that carries the diagram library. ctest's TIMEOUT bounds each test.
import { createHash } from "node:crypto";
import { existsSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
export const SKIP = 77;

export const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];

const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";
// The pinned Mermaid build: the npm package the report embeds offline.
export const mermaidDir = args.mermaid || path.join(here, "../../internal/report/mermaid/node_modules/mermaid");
const mermaidFile = path.join(mermaidDir, "dist/mermaid.min.js");
if (!existsSync(chromiumPath) || !existsSync(mermaidFile) ||
    !existsSync(path.join(here, "node_modules/playwright-core"))) {
  console.log(`skipped: needs ${chromiumPath}, npm ci in ${here} and in ${path.dirname(path.dirname(mermaidDir))}`);
  process.exit(SKIP);
}
const { chromium } = require("playwright-core");
export const mermaidVersion = JSON.parse(readFileSync(path.join(mermaidDir, "package.json"), "utf8")).version;
export const mermaidBytes = readFileSync(mermaidFile);
export const mermaidSRI = "sha384-" + createHash("sha384").update(mermaidBytes).digest("base64");
export const cdnURL = `https://cdn.jsdelivr.net/npm/mermaid@${mermaidVersion}/dist/mermaid.min.js`;

let failures = 0;
export function check(ok, what, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${!ok && detail ? `: ${detail}` : ""}`);
  if (!ok) failures++;
  return ok;
}
export const sameList = (a, b) => JSON.stringify(a) === JSON.stringify(b);

export function finish() {
  console.log(failures === 0 ? "all checks passed" : `${failures} check(s) failed`);
  process.exit(failures === 0 ? 0 : 1);
}

// How long one wait may take before it fails with its own message rather
// than ctest's timeout, which ends the whole test unexplained.
export const patience = 240_000;

// A browser context whose waits all have the test's patience.
export async function newContext(browser, options) {
  const context = await browser.newContext(options);
  context.setDefaultTimeout(patience);
  return context;
}

export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath, timeout: patience,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
}

const isFontURL = (url) => /^https:\/\/fonts\.(googleapis|gstatic)\.com\//.test(url);

// Opens file in a fresh context. serve maps an address to the body it gets;
// any other request off the disk is refused as if offline. Every request the
// page makes past its own file is listed in requests. Returns the page, its context, its script
// errors (refused web fonts aside) and the requests.
export async function open(browser, file, { serve = {}, colorScheme = "dark", width = 1280, height = 900,
                                            refuseStorage = false, permissions = [], init = null } = {}) {
  const context = await newContext(browser, { viewport: { width, height }, colorScheme });
  if (permissions.length) await context.grantPermissions(permissions);
  if (refuseStorage) {
    // As a browser set to block site data does: any use of localStorage throws.
    await context.addInitScript(() => {
      Object.defineProperty(window, "localStorage", {
        get() { throw new DOMException("storage refused", "SecurityError"); },
      });
    });
  }
  // What the diagram did, where a test can wait for it: drawings finished, and
  // scripts the browser refused (a library failing its integrity check).
  await context.addInitScript(() => {
    window.__diagramsDrawn = 0;
    window.__scriptsRefused = 0;
    document.addEventListener("diagramdrawn", () => { window.__diagramsDrawn++; });
    window.addEventListener("error", (e) => {
      if (e.target instanceof HTMLScriptElement) window.__scriptsRefused++;
    }, true);
  });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const errors = [];
  const requests = [];
  page.on("pageerror", (e) => errors.push(`pageerror: ${e.message}`));
  page.on("console", (m) => {
    if (m.type() === "error" && !isFontURL(m.location().url)) errors.push(`console: ${m.text()}`);
  });
  const self = pathToFileURL(file).href;
  page.on("request", (r) => {
    if (r.url() !== self && !r.url().startsWith("data:")) requests.push(r.url());
  });
  await context.route((url) => url.protocol !== "file:", (route) => {
    const url = route.request().url();
    if (url in serve) {
      return route.fulfill({
        status: 200, body: serve[url],
        headers: { "content-type": "text/javascript", "access-control-allow-origin": "*" },
      });
    }
    return route.abort("internetdisconnected");
  });
  await page.goto(self, { waitUntil: "commit" });
  await tablesDrawn(page);
  return { page, context, errors, requests };
}

// The tables are drawn once the document is read and the page's data
// unpacked; the page's script, in the head, says when.
export async function tablesDrawn(page) {
  await page.waitForFunction(() => window.corvantisReport);
  await page.evaluate(() => window.corvantisReport.tablesDrawn);
}

// The page's Content-Security-Policy must list the hash of every inline
// script it carries, or the browser refuses to run it.
export function checkScriptHashes(html) {
  const policy = (html.match(/<meta http-equiv="Content-Security-Policy" content="([^"]+)">/) || [])[1] || "";
  const scripts = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
  const missing = scripts.map((s) => "'sha256-" + createHash("sha256").update(s).digest("base64") + "'")
    .filter((hash, i) => !policy.includes(hash) &&
      !policy.includes("'sha384-" + createHash("sha384").update(scripts[i]).digest("base64") + "'"));
  check(scripts.length > 0 && missing.length === 0, `the policy lists the hash of each of the ${scripts.length} inline scripts`,
        `not listed: ${missing.join(" ")}`);
}

// The texts of one column of the rows drawn in a table.
export const rowTexts = (page, table, col) => page.$$eval(`#${table} tbody tr.row`, (rows, c) =>
  rows.map((r) => r.cells[c].textContent.trim()), col);

export const theme = (page) => page.evaluate(() => [document.documentElement.classList.contains("dark"),
                                                     document.getElementById("themeBtn").textContent]);
