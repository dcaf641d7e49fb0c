// Loads a generated report.html in headless Chromium and uses it the way a
// reader does: filters, narrows by facets, sorts, opens a finding's details,
// switches the theme and waits for the diagram.
//
//   node report_test.mjs --page fixture|offline|example --out DIR [--fixture BIN]
//        [--corvantis BIN --example DIR] [--rich FILE] [--mermaid DIR] [--screenshots DIR]
//
// "fixture" is the hand-built page whose texts try to escape it, "offline"
// the same page made with --html-offline and opened with every request
// refused, "example" the bundled example project's. Exits 77 (skipped) when
// Chromium or the node modules are missing.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, rmSync } from "node:fs";
import path from "node:path";
import { inflateSync } from "node:zlib";

import {
  args, cdnURL, check, checkScriptHashes, finish, launch, mermaidBytes, mermaidSRI, mermaidVersion, open, rowTexts,
  sameList, SKIP, tablesDrawn, theme,
} from "./harness.mjs";

// --- the report under test ------------------------------------------------
const out = path.resolve(args.out);
const pageDir = path.join(out, args.page);
rmSync(pageDir, { recursive: true, force: true });
mkdirSync(pageDir, { recursive: true });
const hostile = args.page === "fixture" || args.page === "offline";
if (hostile) {
  execFileSync(args.fixture, [pageDir, ...(args.page === "offline" ? ["--offline"] : [])], { stdio: "inherit" });
} else if (args.page === "example") {
  if (!existsSync(args.example)) {
    console.log(`skipped: no example project at ${args.example}`);
    process.exit(SKIP);
  }
  execFileSync(args.corvantis, ["analyze", args.example, "--format", "html", "--output-dir", pageDir],
               { stdio: "inherit" });
} else {
  console.error("--page must be fixture, offline or example");
  process.exit(2);
}
const reportFile = path.join(pageDir, "report.html");
const html = readFileSync(reportFile, "utf8");

// --- the pinned Mermaid build ----------------------------------------------
if (args.page === "offline") {
  const packed = html.match(/<script type="text\/plain" id="diagramLibrary">([A-Za-z0-9+/=]+)<\/script>/);
  check(packed && inflateSync(Buffer.from(packed[1], "base64")).equals(mermaidBytes),
        `the page carries mermaid ${mermaidVersion}, the pinned build, inline, packed and whole`);
  check(html.includes(`'${mermaidSRI}'`), "the policy admits it by the integrity hash the online page gives the CDN");
  check(!html.includes(cdnURL) && !html.includes("fonts.googleapis"), "the page names neither the CDN nor the font service");
} else {
  const tag = html.match(/<script type="text\/plain" id="diagramLibrary" src="([^"]+)" integrity="([^"]+)" crossorigin="anonymous"><\/script>/);
  check(tag !== null, "the diagram library is loaded with an integrity hash and crossorigin");
  check(tag && tag[1] === cdnURL, `the page pins mermaid ${mermaidVersion}, the version installed here`, tag && tag[1]);
  check(tag && tag[2] === mermaidSRI, "the integrity hash is that of the pinned mermaid.min.js",
        tag ? `${tag[2]} != ${mermaidSRI}` : "");
}
checkScriptHashes(html);

// --- browser --------------------------------------------------------------
const browser = await launch();
const serve = { [cdnURL]: mermaidBytes };

async function checkFilter(page, input, table, query) {
  const all = await page.$$eval(`#${table} tbody tr.row`, (rows) => rows.map((r) => r.textContent));
  await page.fill(`#${input}`, "");
  await page.locator(`#${input}`).pressSequentially(query);
  const shown = await page.$$eval(`#${table} tbody tr.row`, (rows) => rows.map((r) => r.textContent));
  const want = all.filter((t) => t.toLowerCase().includes(query.toLowerCase()));
  check(sameList(shown, want) && want.length > 0 && want.length < all.length,
        `#${input} "${query}" keeps exactly the rows containing it in any case`,
        `shown ${shown.length}, want ${want.length} of ${all.length}`);
  await page.fill(`#${input}`, "");
  await page.locator(`#${input}`).press("Backspace");
  const back = await page.$$eval(`#${table} tbody tr.row`, (rows) => rows.map((r) => r.textContent));
  check(sameList(back, all), `#${input} cleared shows every row again`);
  return shown;
}

async function checkSort(page, table, col, numeric) {
  const head = page.locator(`#${table} thead th`).nth(col);
  const label = (await head.textContent()).trim();
  const compare = numeric ? (a, b) => Number(a) - Number(b) : (a, b) => a.localeCompare(b);
  const before = await rowTexts(page, table, col);
  await head.click();
  const asc = await rowTexts(page, table, col);
  const attrs = await page.$eval(`#${table}`, (t) => [t.dataset.sortCol, t.dataset.sortDir]);
  check(sameList(asc, [...before].sort(compare)) && sameList(attrs, [String(col), "asc"]),
        `${table} "${label}" first click sorts ascending${numeric ? " as numbers" : ""}`,
        `${JSON.stringify(asc)} ${attrs}`);
  await head.click();
  const desc = await rowTexts(page, table, col);
  const attrs2 = await page.$eval(`#${table}`, (t) => [t.dataset.sortCol, t.dataset.sortDir]);
  check(sameList(desc, [...asc].reverse()) && sameList(attrs2, [String(col), "desc"]),
        `${table} "${label}" second click sorts descending`, `${JSON.stringify(desc)} ${attrs2}`);
  return asc;
}

// The diagram is drawn once it comes near the screen. Waits for a drawing to
// finish past the drawn-th since the page opened; null when none does.
async function waitForDiagram(page, drawn = 0) {
  await page.evaluate(() => document.getElementById("diagram").scrollIntoView({ behavior: "instant" }));
  try {
    await page.waitForFunction((n) => window.__diagramsDrawn > n, drawn);
  } catch {
    return null;
  }
  return page.evaluate(() => {
    const svg = document.querySelector("pre.mermaid svg");
    return svg && {
      role: svg.getAttribute("aria-roledescription") || "",
      inheritance: svg.querySelectorAll('[marker-start*="extension"], [marker-end*="extension"]').length,
      text: svg.textContent,
    };
  });
}
const drawings = (page) => page.evaluate(() => window.__diagramsDrawn);

// The details of the first drawn row whose text holds needle, opened by its button.
async function openDetails(page, needle) {
  const row = page.locator("#violTable tbody tr.row", { hasText: needle }).first();
  await row.locator("button.expand").click();
  const details = page.locator("#violTable tbody tr.row", { hasText: needle }).first().locator("xpath=following-sibling::tr[1]");
  return {
    row,
    expanded: await row.locator("button.expand").getAttribute("aria-expanded"),
    cls: await details.getAttribute("class"),
    text: await details.textContent(),
    items: await details.locator("li").allTextContents(),
    codes: await details.locator(".loc code").allTextContents(),
    snippet: await details.locator("pre.snippet").allTextContents(),
    message: await details.locator("p.message").allTextContents(),
  };
}

try {
  const { page, context, errors, requests } =
    await open(browser, reportFile, { serve, permissions: ["clipboard-read", "clipboard-write"] });

  if (args.page === "offline") {
    check(requests.length === 0, "the offline page makes no request at all", requests.join(" "));
    const font = await page.evaluate(() => getComputedStyle(document.body).fontFamily);
    check(!/DM Sans/.test(font), "the offline page sets text in the system's fonts", font);
  }
  // Two frames after the tables are drawn, the diagram's observer has said
  // whether the diagram is near.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  check(await page.evaluate(() => typeof window.mermaid) === "undefined" && !requests.includes(cdnURL),
        "the diagram library waits until the diagram comes near the screen");
  const svg = await waitForDiagram(page);
  check(svg !== null && svg.role.startsWith("class"), "the class diagram renders to an SVG", JSON.stringify(svg));
  check(await page.evaluate(() => typeof window.mermaid === "object"), "the library ran past its integrity check");
  if (args.page !== "offline") check(requests.filter((u) => u === cdnURL).length === 1, "the CDN address was requested once");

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
    if (hostile) {
      const shown = await checkFilter(page, "violFilter", "violTable", "USER");
      check(shown.length === 1, 'violation filter "USER" keeps the one UserService row');
      const literal = await checkFilter(page, "violFilter", "violTable", "(MAP<STRING, LIST<FOO>>)");
      check(literal.length === 1, "a query's regular-expression characters match themselves");
      check(await page.$eval('[data-count-for="violTable"]', (e) => e.textContent) === "",
            "the count is blank again without a query");
      await checkSort(page, "violTable", 2, true);                      // Line
      const files = await checkSort(page, "violTable", 1, false);       // File
      check(files.length === 8, "sorting keeps every row");
    } else {
      const first = await page.$eval("#violTable tbody tr.row td:nth-child(4)", (td) => td.textContent.trim());
      await checkFilter(page, "violFilter", "violTable", first.toUpperCase());
      await checkSort(page, "violTable", 2, true);
      await checkSort(page, "violTable", 1, false);
    }
  } else {
    check(!hostile, "the fixture has a violations table");
  }
  if (await page.$("#classTable")) {
    const query = hostile ? "USER" :
      (await page.$eval("#classTable tbody tr.row:last-child td", (td) => td.textContent.trim())).toUpperCase();
    const shown = await checkFilter(page, "classFilter", "classTable", query);
    if (hostile) check(shown.length === 2, 'class filter "USER" keeps UserService and users');
    await checkSort(page, "classTable", 2, true);    // Methods
    await checkSort(page, "classTable", 0, false);   // Class
  }

  if (hostile) {
    // What the analysed code said stays text, however it tries to leave the data block.
    const injected = await page.evaluate(() => ({
      flag: window.__injected, img: document.querySelectorAll("main img").length,
      bold: document.querySelectorAll("main b").length,
      scripts: document.querySelectorAll("script").length,
    }));
    check(injected.flag === undefined && injected.img === 0 && injected.bold === 0 && injected.scripts === 4,
          "markup and script in findings stay text; the only scripts are the page's, the diagram's, the library " +
          "waiting and the library run", JSON.stringify(injected));
    const cells = await page.$$eval("#violTable td.msg", (tds) => tds.map((td) => td.textContent));
    check(cells.includes("Unused variable 'cache' (Map<String, List<Foo>>) in place"),
          "generics in a message read literally");
    check(cells.includes('String literal "{{TotalViolations}}" appears 4 times & more'),
          "template tags in a message read literally");
    check(cells.includes("</template></script><script>window.__injected=3</script><!--<script> \u2028\u2029 bad \ufffd\ufffd\ufffd bytes"),
          "the end of the data block, comment openers and line separators read literally; bytes that are not UTF-8 read as U+FFFD");
    const long = cells.find((c) => c.startsWith("0123456789 "));
    check(long && long.length === 601 && long.endsWith("\u2026"), "a megabyte-long message is cut short in its row",
          long && String(long.length));
    const widths = await page.$eval("#violTable", (t) => [Math.round(t.getBoundingClientRect().width), t.parentElement.clientWidth]);
    check(widths[0] <= widths[1], "a long message without spaces wraps inside the table's card", JSON.stringify(widths));
    const badge = await page.$$eval("#violTable tbody tr.row", (rows) => {
      const row = rows.find((r) => r.textContent.includes("UserService.java"));
      const b = row.querySelector(".badge");
      return [b.className, b.textContent];
    });
    check(sameList(badge, ["badge critical", "CRITICAL"]), "a critical finding gets its badge style", badge);
    check(svg && svg.inheritance > 0, "the <|-- arrows reach the renderer as inheritance");

    // Details: the breakdown, groups, snippet and other copy, and a copyable path:line.
    const coupling = await openDetails(page, "coupled to 12 types");
    check(coupling.expanded === "true" && coupling.cls === "details-row", "a row's button opens its details below it");
    check(sameList(coupling.items, ["Order (via field)", "Receipt (via return of place())"]),
          "coupling details list each coupled type with its reason", JSON.stringify(coupling.items));
    check(sameList(coupling.codes, ["src/com/shop/OrderService.java:100"]) &&
          coupling.text.includes("CV002 HighCoupling") && coupling.text.includes("com.shop.OrderService") &&
          coupling.text.includes("How to fix"), "details show path:line, the rule, the class and how to fix it",
          coupling.text);
    // The button says "Copied" once the clipboard holds the text, and only
    // for a moment: an observer set up before the click cannot miss it.
    const copyButton = "#violTable tbody tr.details-row .loc button";
    await page.evaluate((selector) => {
      const b = document.querySelector(selector);
      window.__copyDone = new Promise((done) => new MutationObserver((_, observer) => {
        if (b.textContent === "Copy") return;
        observer.disconnect();
        done();
      }).observe(b, { childList: true, characterData: true, subtree: true }));
    }, copyButton);
    await page.locator(copyButton).first().click();
    await page.evaluate(() => window.__copyDone);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    check(copied === "src/com/shop/OrderService.java:100", "Copy puts path:line on the clipboard", copied);
    await coupling.row.locator("button.expand").click();
    check(await page.$$eval("#violTable tbody tr.details-row", (rows) => rows.length) === 0,
          "a second click on the button closes the details");

    const cohesion = await openDetails(page, "low cohesion");
    check(sameList(cohesion.items, ["Group 1: methods [total()] share fields [items]",
                                    "Group 2: methods [rename(), label()] share fields [name, title]",
                                    "Group 3: methods [id()] share fields []",
                                    "Move methods rename(), label() with fields name, title to a new class"]) &&
          cohesion.text.includes("id()") && cohesion.text.includes("How to split"),
          "cohesion details list the method groups, how to split them and the methods using no field",
          JSON.stringify(cohesion.items));
    const duplicate = await openDetails(page, "window.__injected=3");
    check(sameList(duplicate.snippet, ['if (a < b) {\n  return "</template>";\n}']),
          "duplicate details show the snippet as it is", JSON.stringify(duplicate.snippet));
    check(duplicate.codes.includes("src/com/shop/</script>Copy.java:20-27"), "and the other copy's path:lines",
          JSON.stringify(duplicate.codes));
    const huge = await openDetails(page, "0123456789 0123456789");
    check(huge.message.length === 1 && huge.message[0].length >= 1 << 20, "the details hold the long message whole");
    await page.locator("#violTable tbody tr.row", { hasText: "Class Order has low cohesion" }).first().click();
    check(await page.$$eval("#violTable tbody tr.details-row", (rows) => rows.length) === 2,
          "a click anywhere on an open row closes it too");

    // Facets: counts per value; values of a facet add up, facets narrow each other.
    const chips = () => page.$$eval("#violFacets .chip", (cs) =>
      Object.fromEntries(cs.map((c) => [c.dataset.facet + ":" + c.dataset.value, Number(c.querySelector(".chip-count").textContent)])));
    const counts = await chips();
    check(counts["severity:Critical"] === 2 && counts["severity:Warning"] === 3 && counts["severity:Info"] === 3 &&
          counts["type:Controller"] === 2 && counts["rule:CV002 HighCoupling"] === 1,
          "facets count the findings of each severity, GRASP pattern and rule", JSON.stringify(counts));
    await page.click('#violFacets .chip[data-facet="severity"][data-value="Critical"]');
    const critical = await rowTexts(page, "violTable", 0);
    const narrowed = await chips();
    check(critical.length === 2 && critical.every((t) => t === "CRITICAL"), "the Critical chip keeps the critical findings",
          JSON.stringify(critical));
    check(narrowed["severity:Warning"] === 3 && narrowed["type:Controller"] === 1 && narrowed["type:High Cohesion"] === 0,
          "the other facets count within it, its own facet as if it were not chosen", JSON.stringify(narrowed));
    await page.click('#violFacets .chip[data-facet="severity"][data-value="Warning"]');
    check((await rowTexts(page, "violTable", 0)).length === 5, "a second severity adds its findings");
    await page.click('#violFacets .chip[data-facet="type"][data-value="High Cohesion"]');
    check(sameList(await rowTexts(page, "violTable", 3), ["High Cohesion CV003"]), "a GRASP pattern narrows them");
    await page.click("#violFacets button.clear");
    check((await rowTexts(page, "violTable", 0)).length === 8 &&
          await page.$$eval('#violFacets .chip[aria-pressed="true"]', (cs) => cs.length) === 0,
          "Clear filters brings every finding back");
  }

  // Theme switch, in both directions, with the diagram drawn again; the
  // choice outlives a reload.
  const opened = await theme(page);
  check(sameList(opened, [true, "☀ Light"]), "the page opens dark for a dark system, the button labelled ☀ Light",
        JSON.stringify(opened));
  const shoot = async (name) => {
    if (!args.screenshots) return;
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: path.join(args.screenshots, `${args.page}-${name}.png`), fullPage: true });
  };
  await shoot("dark");
  const drawnDark = await drawings(page);
  await page.click("#themeBtn");
  check(sameList(await theme(page), [false, "● Dark"]), "the theme button switches to light and relabels itself ● Dark");
  check((await waitForDiagram(page, drawnDark)) !== null, "the diagram is drawn again after the switch");
  await shoot("light");
  await page.reload({ waitUntil: "commit" });
  await tablesDrawn(page);
  check(sameList(await theme(page), [false, "● Dark"]), "the chosen theme is kept across a reload");
  await page.click("#themeBtn");
  check(sameList(await theme(page), [true, "☀ Light"]), "a second click switches back to dark");

  // The same Mermaid build must accept the diagram generator's richest output.
  if (args.rich && existsSync(args.rich)) {
    await waitForDiagram(page);  // the library runs once the diagram is near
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
  if (args.page === "offline") check(requests.length === 0, "nor did using it make any request", requests.join(" "));
  if (args.screenshots) {
    await page.setViewportSize({ width: 390, height: 844 });
    await page.screenshot({ path: path.join(args.screenshots, `${args.page}-narrow.png`), fullPage: false });
  }
  await context.close();

  if (args.page === "fixture") {
    // A tampered library must be refused by the integrity check.
    const tampered = Buffer.concat([mermaidBytes, Buffer.from("\n;window.__tampered=1;\n")]);
    const t = await open(browser, reportFile, { serve: { [cdnURL]: tampered } });
    await t.page.evaluate(() => document.getElementById("diagram").scrollIntoView({ behavior: "instant" }));
    // Settled: the browser refused the copy, or (wrongly) drew with it.
    await t.page.waitForFunction(() => window.__scriptsRefused > 0 || window.__diagramsDrawn > 0);
    check(await t.page.$("pre.mermaid svg") === null, "a copy that fails the integrity check draws no diagram");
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

    // A browser that cannot unpack the page's data says so where the tables would be.
    const old = await open(browser, reportFile, { serve, init: () => { delete window.DecompressionStream; } });
    const said = await old.page.$$eval("tbody tr.empty-row", (rows) =>
      rows.map((r) => `${r.closest("table").id}: ${r.textContent}`));
    check(said.length === 2 && said.every((t) => t.includes("This browser cannot read the report's data.")),
          "without DecompressionStream each table says the browser cannot read the data", JSON.stringify(said));
    check(old.errors.every((e) => e.includes("the report data cannot be read")), "and nothing else fails",
          old.errors.join(" | "));
    await old.context.close();
  }
} finally {
  await browser.close();
}
finish();
