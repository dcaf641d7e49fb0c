// The report of a large project: 25,000 generated findings. Only a page of
// rows may be in the document, and paging, the search, the facets, sorting
// and the details must still agree with the data (here the fixture's
// report.json, written beside the page). The page opens in the system's
// theme, light or dark, and keeps working where storage is refused.
//
//   node scale_test.mjs --fixture BIN --out DIR [--findings N] [--mermaid DIR] [--screenshots DIR]
//
// Screenshots of both themes go to --screenshots (test artefacts, not kept
// in the repository). Exits 77 (skipped) when Chromium or the node modules
// are missing.
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync } from "node:fs";
import path from "node:path";

import { args, cdnURL, check, finish, launch, mermaidBytes, open, rowTexts, sameList, theme } from "./harness.mjs";

const findings = Number(args.findings || 25000);
const pageDir = path.join(path.resolve(args.out), "scale");
rmSync(pageDir, { recursive: true, force: true });
mkdirSync(pageDir, { recursive: true });
execFileSync(args.fixture, [pageDir, "--findings", String(findings)], { stdio: "inherit" });
const reportFile = path.join(pageDir, "report.html");
const report = JSON.parse(readFileSync(path.join(pageDir, "report.json"), "utf8"));
const violations = report.violations;
check(violations.length === findings, `the fixture has ${findings} findings`);

const number = (n) => n.toLocaleString("en");
const countText = (page) => page.$eval('[data-count-for="violTable"]', (e) => e.textContent);
const rangeText = (page) => page.$eval('[data-pager-for="violTable"] .pager-range', (e) => e.textContent);
const rowsInDocument = (page) => page.$$eval("#violTable tbody tr", (rows) => rows.length);

const browser = await launch();
const serve = { [cdnURL]: mermaidBytes };
try {
  // --- both themes from the system's preference, with screenshots ---------
  for (const scheme of ["light", "dark"]) {
    const { page, context, errors } = await open(browser, reportFile, { serve, colorScheme: scheme });
    const dark = scheme === "dark";
    check(sameList(await theme(page), [dark, dark ? "☀ Light" : "● Dark"]),
          `a ${scheme} system opens the page ${scheme}, the button offering the other theme`);
    if (args.screenshots) {
      mkdirSync(args.screenshots, { recursive: true });
      await page.screenshot({ path: path.join(args.screenshots, `scale-${scheme}.png`), fullPage: false });
      await page.evaluate(() => document.getElementById("violations").scrollIntoView({ behavior: "instant" }));
      await page.locator("#violTable tbody tr.row").nth(1).locator("button.expand").click();
      await page.screenshot({ path: path.join(args.screenshots, `scale-${scheme}-findings.png`), fullPage: false });
    }
    check(errors.length === 0, `no script errors in the ${scheme} theme`, errors.join(" | "));
    await context.close();
  }

  const { page, context, errors } = await open(browser, reportFile, { serve });

  // --- windowing: a page of rows in the document ----------------------------
  const size = 50;
  check(await rowsInDocument(page) === size && await rangeText(page) === `Showing 1–${size} of ${number(findings)}`,
        `of all the findings, the document holds the first page of ${size} rows`, await rangeText(page));
  check(sameList(await rowTexts(page, "violTable", 4), violations.slice(0, size).map((v) => v.message)),
        "the first page shows the first findings in the report's order");
  await page.click('[data-pager-for="violTable"] button[aria-label="Next page"]');
  check(await rangeText(page) === `Showing ${size + 1}–${2 * size} of ${number(findings)}` &&
        (await rowTexts(page, "violTable", 4))[0] === violations[size].message, `Next shows the next ${size}`);
  await page.click('[data-pager-for="violTable"] button[aria-label="Last page"]');
  const lastLines = await rowTexts(page, "violTable", 2);
  check(lastLines.length === ((findings - 1) % size) + 1 && lastLines.at(-1) === String(violations.at(-1).line),
        "Last shows the end of the list");
  await page.selectOption('[data-pager-for="violTable"] select', "500");
  check(await rowsInDocument(page) <= 500 && await page.$eval('[data-pager-for="violTable"] button[aria-label="Next page"]', (b) => b.disabled),
        "a page of 500 rows still ends at the last finding");
  await page.selectOption('[data-pager-for="violTable"] select', String(size));
  await page.click('[data-pager-for="violTable"] button[aria-label="First page"]');

  // --- the search runs on the data ----------------------------------------
  const label = (v) => v.severity.toUpperCase();
  const query = "handle7for";
  const matching = violations.filter((v) =>
    [label(v), v.file, v.line, v.type, v.message].join("\n").toLowerCase().includes(query));
  await page.locator("#violFilter").pressSequentially(query.toUpperCase());
  check(matching.length > size && await countText(page) === `${number(matching.length)} of ${number(findings)}`,
        `the search counts the ${number(matching.length)} findings holding "${query}" in any case`, await countText(page));
  const shownMessages = await rowTexts(page, "violTable", 4);
  check(sameList(shownMessages, matching.slice(0, size).map((v) => v.message)),
        `and shows the first ${size} of them, in order`);
  await page.fill("#violFilter", "");
  await page.locator("#violFilter").press("Backspace");
  check(await countText(page) === "" && await rangeText(page) === `Showing 1–${size} of ${number(findings)}`,
        "clearing the search brings every finding back");

  // --- facets ---------------------------------------------------------------
  const chips = () => page.$$eval("#violFacets .chip", (cs) =>
    Object.fromEntries(cs.map((c) => [c.dataset.facet + ":" + c.dataset.value, Number(c.querySelector(".chip-count").textContent.replace(/,/g, ""))])));
  const tally = (list, key) => list.reduce((m, v) => ({ ...m, [key(v)]: (m[key(v)] || 0) + 1 }), {});
  const bySeverity = tally(violations, (v) => v.severity);
  const byType = tally(violations, (v) => v.type);
  const counts = await chips();
  check(counts["severity:Critical"] === bySeverity.critical && counts["severity:Info"] === bySeverity.info &&
        counts["type:Low Coupling"] === byType["Low Coupling"], "facet counts agree with the report",
        JSON.stringify(counts));
  await page.click('#violFacets .chip[data-facet="severity"][data-value="Critical"]');
  await page.click('#violFacets .chip[data-facet="type"][data-value="Low Coupling"]');
  const both = violations.filter((v) => v.severity === "critical" && v.type === "Low Coupling");
  const narrowed = await chips();
  check(await countText(page) === `${number(both.length)} of ${number(findings)}` &&
        narrowed["type:Low Coupling"] === both.length &&
        narrowed["severity:Warning"] === violations.filter((v) => v.severity === "warning" && v.type === "Low Coupling").length,
        "Critical and Low Coupling together keep the findings that are both, and the counts follow",
        `${await countText(page)} ${JSON.stringify(narrowed)}`);
  const severities = await rowTexts(page, "violTable", 0);
  check(severities.length === Math.min(size, both.length) && severities.every((s) => s === "CRITICAL"),
        "every row shown is a critical one");
  await page.click("#violFacets button.clear");

  // --- sorting the whole list -----------------------------------------------
  const lineHead = page.locator("#violTable thead th").nth(2);
  await lineHead.click();
  const ascending = (await rowTexts(page, "violTable", 2)).map(Number);
  const minLine = Math.min(...violations.map((v) => v.line));
  check(ascending[0] === minLine && sameList(ascending, [...ascending].sort((a, b) => a - b)) &&
        await page.$eval("#violTable", (t) => t.dataset.sortDir) === "asc",
        "sorting by Line orders all the findings, not just the page: the first row holds the smallest line");
  await lineHead.click();
  const descending = (await rowTexts(page, "violTable", 2)).map(Number);
  check(descending[0] === Math.max(...violations.map((v) => v.line)) &&
        await page.$eval("#violTable", (t) => t.dataset.sortDir) === "desc", "a second click puts the largest first");
  await page.locator("#violTable thead th").nth(1).click();
  const files = await rowTexts(page, "violTable", 1);
  const firstFile = violations.map((v) => v.file).sort((a, b) => a.localeCompare(b))[0];
  check(files[0] === firstFile, "sorting by File puts the first path in the locale's order first", `${files[0]} ${firstFile}`);

  // --- details ----------------------------------------------------------------
  await page.locator("#violFilter").fill("coupled to");
  await page.locator("#violFilter").press("End");
  const row = page.locator("#violTable tbody tr.row").first();
  await row.locator("button.expand").click();
  const items = await page.locator("#violTable tbody tr.details-row li").allTextContents();
  check(items.length === 14 && items.every((i) => /^Dependency\d+Handler \(via used in handle\d+For\d\(\)\)$/.test(i)),
        "a coupling finding opens to its fourteen coupled types", JSON.stringify(items.slice(0, 2)));
  check(await rowsInDocument(page) === size + 1, "the details add one row to the page, not to the data");

  // --- the class table is drawn the same way ------------------------------------
  const classes = Object.keys(report.class_stats).length;
  check(await page.$$eval("#classTable tbody tr", (rows) => rows.length) === size &&
        await page.$eval('[data-pager-for="classTable"] .pager-range', (e) => e.textContent) ===
          `Showing 1–${size} of ${number(classes)}`, `the class table holds ${size} of its ${number(classes)} rows`);

  check(errors.length === 0, "no script errors", errors.join(" | "));
  await context.close();

  // --- storage refused ----------------------------------------------------------
  const refused = await open(browser, reportFile, { serve, colorScheme: "light", refuseStorage: true });
  check(sameList(await theme(refused.page), [false, "● Dark"]), "where storage is refused the page still follows the system");
  await refused.page.click("#themeBtn");
  check(sameList(await theme(refused.page), [true, "☀ Light"]) && await rowsInDocument(refused.page) === size,
        "and the switch and the tables still work");
  check(refused.errors.length === 0, "with no script errors", refused.errors.join(" | "));
  await refused.context.close();
} finally {
  await browser.close();
}
finish();
