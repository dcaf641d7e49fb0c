// Loads a generated report.html in headless Chromium and uses it the way a
// reader does: filters, sorts, switches the theme and waits for the diagram.
//
//   node report_test.mjs --page fixture|example --out DIR [--fixture BIN]
//        [--corvantis BIN --example DIR] [--rich FILE] [--screenshots DIR]
//
// Exits 77 (skipped) when Chromium or the node modules are missing.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const SKIP = 77;

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];

const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";
const mermaidFile = path.join(here, "node_modules/mermaid/dist/mermaid.min.js");
if (!existsSync(chromiumPath) || !existsSync(mermaidFile) ||
    !existsSync(path.join(here, "node_modules/playwright-core"))) {
  console.log(`skipped: needs ${chromiumPath} and npm ci in ${here}`);
  process.exit(SKIP);
}
const { chromium } = require("playwright-core");
const mermaidVersion = JSON.parse(readFileSync(path.join(here, "node_modules/mermaid/package.json"), "utf8")).version;
const mermaidBytes = readFileSync(mermaidFile);
const mermaidSRI = "sha384-" + createHash("sha384").update(mermaidBytes).digest("base64");

let failures = 0;
function check(ok, what, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${!ok && detail ? `: ${detail}` : ""}`);
  if (!ok) failures++;
}
const sameList = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// --- the report under test ------------------------------------------------
const out = path.resolve(args.out || path.join(here, "out"));
const pageDir = path.join(out, args.page);
rmSync(pageDir, { recursive: true, force: true });
mkdirSync(pageDir, { recursive: true });
if (args.page === "fixture") {
  execFileSync(args.fixture, [pageDir], { stdio: "inherit" });
} else if (args.page === "example") {
  if (!existsSync(args.example)) {
    console.log(`skipped: no example project at ${args.example}`);
    process.exit(SKIP);
  }
  execFileSync(args.corvantis, ["analyze", args.example, "--format", "html", "--output-dir", pageDir],
               { stdio: "inherit" });
} else {
  console.error("--page must be fixture or example");
  process.exit(2);
}
const reportFile = path.join(pageDir, "report.html");
const html = readFileSync(reportFile, "utf8");

// --- the pinned Mermaid build ----------------------------------------------
const tag = html.match(/<script src="([^"]+)" integrity="([^"]+)" crossorigin="anonymous"><\/script>/);
check(tag !== null, "the diagram library is loaded with an integrity hash and crossorigin");
const cdnURL = tag ? tag[1] : "";
check(cdnURL === `https://cdn.jsdelivr.net/npm/mermaid@${mermaidVersion}/dist/mermaid.min.js`,
      `the page pins mermaid ${mermaidVersion}, the version installed here`, cdnURL);
check(tag && tag[2] === mermaidSRI, "the integrity hash is that of the installed mermaid.min.js",
      tag ? `${tag[2]} != ${mermaidSRI}` : "");

// --- browser --------------------------------------------------------------
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});

const isFontURL = (url) => /^https:\/\/fonts\.(googleapis|gstatic)\.com\//.test(url);

// Opens the report with the CDN routed to body; returns the page and the
// script errors it raised (failed web-font requests do not count).
async function open(body, { colorScheme = "dark", width = 1280 } = {}) {
  const context = await browser.newContext({ viewport: { width, height: 900 }, colorScheme });
  const page = await context.newPage();
  const errors = [];
  const served = [];
  page.on("pageerror", (e) => errors.push(`pageerror: ${e.message}`));
  page.on("console", (m) => {
    if (m.type() === "error" && !isFontURL(m.location().url)) errors.push(`console: ${m.text()}`);
  });
  await context.route("**/*", (route) => {
    const url = route.request().url();
    if (url === cdnURL) {
      served.push(url);
      return route.fulfill({
        status: 200, body,
        headers: { "content-type": "text/javascript", "access-control-allow-origin": "*" },
      });
    }
    if (url.startsWith("file:") || url.startsWith("data:")) return route.continue();
    return route.abort("internetdisconnected");  // web fonts and anything else: offline
  });
  await page.goto(pathToFileURL(reportFile).href, { waitUntil: "load" });
  return { page, context, errors, served };
}

const rowTexts = (page, table, col) => page.$$eval(`#${table} tbody tr`, (rows, c) =>
  rows.filter((r) => r.style.display !== "none").map((r) => r.cells[c].textContent.trim()), col);

async function checkFilter(page, input, table, query) {
  const all = await page.$$eval(`#${table} tbody tr`, (rows) => rows.map((r) => r.textContent));
  await page.fill(`#${input}`, "");
  await page.locator(`#${input}`).pressSequentially(query);
  const shown = await page.$$eval(`#${table} tbody tr`, (rows) =>
    rows.map((r) => r.style.display !== "none" && r.getClientRects().length > 0));
  const want = all.map((t) => t.toLowerCase().includes(query.toLowerCase()));
  check(sameList(shown, want) && want.some(Boolean) && !want.every(Boolean),
        `#${input} "${query}" keeps exactly the rows containing it in any case`,
        `shown ${JSON.stringify(shown)}, want ${JSON.stringify(want)}`);
  await page.fill(`#${input}`, "");
  await page.locator(`#${input}`).press("Backspace");
  const back = await page.$$eval(`#${table} tbody tr`, (rows) => rows.every((r) => r.style.display !== "none"));
  check(back, `#${input} cleared shows every row again`);
  return shown;
}

async function checkSort(page, table, col, numeric) {
  const head = page.locator(`#${table} thead th`).nth(col);
  const label = (await head.textContent()).trim();
  const compare = numeric ? (a, b) => Number(a) - Number(b) : (a, b) => a.localeCompare(b);
  await head.click();
  const asc = await rowTexts(page, table, col);
  const attrs = await page.$eval(`#${table}`, (t) => [t.dataset.sortCol, t.dataset.sortDir]);
  check(sameList(asc, [...asc].sort(compare)) && sameList(attrs, [String(col), "asc"]),
        `${table} "${label}" first click sorts ascending${numeric ? " as numbers" : ""}`,
        `${JSON.stringify(asc)} ${attrs}`);
  await head.click();
  const desc = await rowTexts(page, table, col);
  const attrs2 = await page.$eval(`#${table}`, (t) => [t.dataset.sortCol, t.dataset.sortDir]);
  check(sameList(desc, [...asc].sort(compare).reverse()) && sameList(attrs2, [String(col), "desc"]),
        `${table} "${label}" second click sorts descending`, `${JSON.stringify(desc)} ${attrs2}`);
  return asc;
}

async function waitForDiagram(page) {
  try {
    await page.waitForSelector("pre.mermaid svg", { timeout: 30000 });
  } catch {
    return null;
  }
  return page.$eval("pre.mermaid svg", (svg) => ({
    role: svg.getAttribute("aria-roledescription") || "",
    inheritance: svg.querySelectorAll('[marker-start*="extension"], [marker-end*="extension"]').length,
    text: svg.textContent,
  }));
}

try {
  const { page, context, errors, served } = await open(mermaidBytes);

  check(served.length === 1, "the CDN address was requested once and served the local copy");
  check(await page.evaluate(() => typeof window.mermaid === "object"), "the library loaded past its integrity check");
  const svg = await waitForDiagram(page);
  check(svg !== null && svg.role.startsWith("class"), "the class diagram renders to an SVG", JSON.stringify(svg));

  // The diagram fits the page; "Actual size" shows it at its natural width.
  if (svg) {
    await page.click("#diagramZoom");
    const z = await page.$eval("pre.mermaid svg", (el) =>
      [el.getBoundingClientRect().width, parseFloat(el.style.maxWidth), document.getElementById("diagramZoom").textContent]);
    check(Math.abs(z[0] - z[1]) < 2 && z[2] === "Fit to width", "the zoom button shows the diagram at its natural width",
          JSON.stringify(z));
    await page.click("#diagramZoom");
    const back = await page.$eval("pre.mermaid svg", (el) =>
      [el.getBoundingClientRect().width <= el.closest(".diagram").clientWidth, document.getElementById("diagramZoom").textContent]);
    check(sameList(back, [true, "Actual size"]), "a second click fits it to the page again", JSON.stringify(back));
  }

  // Filters and sorting.
  if (await page.$("#violTable")) {
    if (args.page === "fixture") {
      const shown = await checkFilter(page, "violFilter", "violTable", "USER");
      check(shown.filter(Boolean).length === 1, 'violation filter "USER" keeps the one UserService row');
      await checkSort(page, "violTable", 2, true);                      // Line
      const files = await checkSort(page, "violTable", 1, false);       // File
      check(files.length === 6, "sorting keeps every row");
    } else {
      const first = await page.$eval("#violTable tbody tr td:nth-child(4)", (td) => td.textContent.trim());
      await checkFilter(page, "violFilter", "violTable", first.toUpperCase());
      await checkSort(page, "violTable", 2, true);
      await checkSort(page, "violTable", 1, false);
    }
  } else {
    check(args.page !== "fixture", "the fixture has a violations table");
  }
  if (await page.$("#classTable")) {
    const query = args.page === "fixture" ? "USER" :
      (await page.$eval("#classTable tbody tr:last-child td", (td) => td.textContent.trim())).toUpperCase();
    const shown = await checkFilter(page, "classFilter", "classTable", query);
    if (args.page === "fixture") {
      check(shown.filter(Boolean).length === 2, 'class filter "USER" keeps UserService and users');
    }
    await checkSort(page, "classTable", 2, true);    // Methods
    await checkSort(page, "classTable", 0, false);   // Class
  }

  // What the analysed code said stays text.
  if (args.page === "fixture") {
    const injected = await page.evaluate(() => ({
      flag: window.__injected, img: document.querySelectorAll("main img").length,
      bold: document.querySelectorAll("main b").length,
    }));
    check(injected.flag === undefined && injected.img === 0 && injected.bold === 0,
          "markup and script in findings stay text", JSON.stringify(injected));
    const cells = await page.$$eval("#violTable td.msg", (tds) => tds.map((td) => td.textContent));
    check(cells.includes("Unused variable 'cache' (Map<String, List<Foo>>) in place"),
          "generics in a message read literally");
    check(cells.includes('String literal "{{TotalViolations}}" appears 4 times & more'),
          "template tags in a message read literally");
    const badge = await page.$$eval("#violTable tbody tr", (rows) => {
      const row = rows.find((r) => r.textContent.includes("UserService.java"));
      const b = row.querySelector(".badge");
      return [b.className, b.textContent];
    });
    check(sameList(badge, ["badge critical", "CRITICAL"]), "a critical finding gets its badge style", badge);
    check(svg && svg.inheritance > 0, "the <|-- arrows reach the renderer as inheritance");
  }

  // Theme switch, in both directions, with the diagram drawn again.
  const theme = () => page.evaluate(() => [document.documentElement.classList.contains("dark"),
                                           document.getElementById("themeBtn").textContent]);
  check(sameList(await theme(), [true, "☀ Light"]), "the page opens dark with the button labelled ☀ Light");
  const shoot = async (name) => {
    if (!args.screenshots) return;
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: path.join(args.screenshots, `${args.page}-${name}.png`), fullPage: true });
  };
  await shoot("dark");
  await page.click("#themeBtn");
  check(sameList(await theme(), [false, "● Dark"]), "the theme button switches to light and relabels itself ● Dark");
  await page.waitForTimeout(300);
  check((await waitForDiagram(page)) !== null, "the diagram is drawn again after the switch");
  await shoot("light");
  await page.click("#themeBtn");
  check(sameList(await theme(), [true, "☀ Light"]), "a second click switches back to dark");

  // The same Mermaid build must accept the diagram generator's richest output.
  if (args.rich && existsSync(args.rich)) {
    const text = readFileSync(args.rich, "utf8");
    const result = await page.evaluate(async (t) => {
      try {
        const { svg } = await window.mermaid.render("richDiagram", t);
        return svg.includes("<svg") ? "" : "no svg";
      } catch (e) {
        return String(e && e.message || e);
      }
    }, text);
    check(result === "", `${path.basename(args.rich)} renders without a syntax error`, result);
  } else if (args.rich) {
    console.log(`note: ${args.rich} is not there yet`);
  }

  check(errors.length === 0, "no script errors", errors.join(" | "));
  if (args.screenshots) {
    await page.setViewportSize({ width: 390, height: 844 });
    await page.screenshot({ path: path.join(args.screenshots, `${args.page}-narrow.png`), fullPage: false });
  }
  await context.close();

  // A tampered library must be refused by the integrity check.
  if (args.page === "fixture") {
    const tampered = Buffer.concat([mermaidBytes, Buffer.from("\n;window.__tampered=1;\n")]);
    const t = await open(tampered);
    const state = await t.page.evaluate(() => [typeof window.mermaid, window.__tampered]);
    check(state[0] === "undefined" && state[1] === undefined, "a copy that fails the integrity check never runs",
          JSON.stringify(state));
    check(await t.page.$eval("pre.mermaid", (pre) => pre.textContent.includes("BaseEntity <|-- Order")),
          "without the library the diagram source stays readable");
    const csp = await t.page.evaluate(() => {
      const s = document.createElement("script");
      s.textContent = "window.__inline = 1";
      document.body.appendChild(s);
      return window.__inline;
    });
    check(csp === undefined, "the page's content security policy refuses inline script it does not list");
    await t.context.close();
  }
} finally {
  await browser.close();
}

console.log(failures === 0 ? "all checks passed" : `${failures} check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
