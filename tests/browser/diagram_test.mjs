// The diagram of a project too large for the class diagram: the page draws
// the package diagram, and a chooser draws the class diagram of one package
// at a time. Mermaid's "Maximum text size" error never shows, not even for a
// package whose own class diagram is too long, and nothing errs.
//
//   node diagram_test.mjs --fixture BIN --out DIR [--packages N] [--mermaid DIR] [--screenshots DIR]
//
// Exits 77 (skipped) when Chromium or the node modules are missing.
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, statSync } from "node:fs";
import path from "node:path";

import { args, cdnURL, check, finish, launch, mermaidBytes, open } from "./harness.mjs";

const packages = Number(args.packages || 40);
const pageDir = path.join(path.resolve(args.out), "packages");
rmSync(pageDir, { recursive: true, force: true });
mkdirSync(pageDir, { recursive: true });
execFileSync(args.fixture, [pageDir, "--packages", String(packages)], { stdio: "inherit" });
const reportFile = path.join(pageDir, "report.html");
const html = readFileSync(reportFile, "utf8");

const maxText = Number((html.match(/data-max-text="(\d+)"/) || [])[1]);
const note = ((html.match(/The class diagram is ([\d,]+) characters long/) || [])[1] || "").replace(/,/g, "");
check(maxText === 50000 && Number(note) > maxText, "the page names the class diagram's length, past the limit it sets",
      `${note} / ${maxText}`);
check(!html.includes("namespace org_example"), "the whole-project class diagram is not in the page");
console.log(`page: ${statSync(reportFile).size} bytes for a class diagram of ${note} characters`);

const options = (page) => page.$$eval("#diagramPackage option", (os) => os.map((o) => [o.value, o.textContent]));
const choose = async (page, label) => {
  const value = (await options(page)).find(([, text]) => text.startsWith(label))[0];
  await page.selectOption("#diagramPackage", value);
};
// Waits until the block holds a drawing or a message that differs from what it held before.
async function drawing(page, before = "") {
  await page.waitForFunction((old) => {
    const pre = document.querySelector("#diagram pre.mermaid");
    const now = pre.querySelector("svg, .diagram-message");
    return now && pre.innerHTML !== old;
  }, before, { polling: 200 });
  return page.$eval("#diagram pre.mermaid", (pre) => ({
    html: pre.innerHTML,
    svg: !!pre.querySelector("svg"),
    role: (pre.querySelector("svg") || { getAttribute: () => "" }).getAttribute("aria-roledescription") || "",
    text: pre.textContent,
    labels: [...pre.querySelectorAll(".edgeLabel")].map((e) => e.textContent.trim()).filter(Boolean),
  }));
}
const noLimitError = (page) => page.evaluate(() => !document.body.textContent.includes("Maximum text size"));

const browser = await launch();
try {
  const { page, context, errors } = await open(browser, reportFile, { serve: { [cdnURL]: mermaidBytes } });
  await page.evaluate(() => document.getElementById("diagram").scrollIntoView({ behavior: "instant" }));

  // --- the package diagram ---------------------------------------------------
  let shown = await drawing(page);
  check(shown.svg && shown.role.startsWith("class"), "the package diagram renders to an SVG", shown.role);
  check(shown.text.includes("org.example.module3.service") && shown.text.includes("20 classes") &&
        shown.text.includes("400 classes") && shown.text.includes("${package}"),
        "its boxes name each package, the template's one included, with its class count",
        ["org.example.module3.service", "20 classes", "400 classes", "${package}"].filter((t) => !shown.text.includes(t)).join(", "));
  check(shown.labels.length >= packages && shown.labels.every((l) => /^\d+$/.test(l)),
        "its dependencies are labelled with relation counts", JSON.stringify(shown.labels.slice(0, 5)));
  const entries = await options(page);
  check(entries.length === packages + 1 && entries[0][1] === "All packages" &&
        entries.some(([, t]) => t === "huge (400)"), "the chooser lists every package with its class count",
        JSON.stringify(entries.slice(0, 3)));
  if (args.screenshots) {
    mkdirSync(args.screenshots, { recursive: true });
    await page.screenshot({ path: path.join(args.screenshots, "packages.png"), fullPage: false });
  }

  // --- one package's class diagram ---------------------------------------------
  await choose(page, "org.example.module3.service");
  shown = await drawing(page, shown.html);
  check(shown.svg && shown.text.includes("Type19") && shown.text.includes("handle1(") && !shown.text.includes("«package»"),
        "choosing a package draws its class diagram", shown.text.slice(0, 120));
  await choose(page, "${package}");
  shown = await drawing(page, shown.html);
  check(shown.svg && shown.text.includes("Type7"), "the package of a template source draws too");

  // --- a package too large even alone ------------------------------------------
  await choose(page, "huge");
  shown = await drawing(page, shown.html);
  check(!shown.svg && /characters long, more than the page draws \(50,000\)/.test(shown.text) &&
        shown.text.includes("--split-packages"), "a package too long to draw is named, with the way to get it",
        shown.text);

  // --- and back ------------------------------------------------------------------
  await choose(page, "All packages");
  shown = await drawing(page, shown.html);
  check(shown.svg && shown.text.includes("«package»"), "All packages brings the package diagram back");
  await page.click("#themeBtn");
  shown = await drawing(page, shown.html);
  check(shown.svg && shown.text.includes("«package»"), "and the theme switch draws it again, not the class diagram");

  check(await noLimitError(page), "no \"Maximum text size\" error anywhere in the page");
  check(errors.length === 0, "no script errors", errors.join(" | "));
  await context.close();
} finally {
  await browser.close();
}
finish();
