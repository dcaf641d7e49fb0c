// The dashboard in headless Chromium against a real corvantis-server on
// 127.0.0.1, with the real analyzer's uploads: sign-in, the projects, the
// trend chart, one analysis with its diagram drawn by the Mermaid build the
// server serves, with every request off the server refused, and hostile
// names shown as text. Skipped (77) without Chromium or the node modules.
import { spawn, spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { args, check, finish, launch, newContext } from "../browser/harness.mjs";

const dir = mkdtempSync(path.join(tmpdir(), "corvantis-dashboard-"));
const db = `sqlite://${dir}/results.db`;
const out = args.out || dir;
mkdirSync(out, { recursive: true });

const token = (profile) => spawnSync(args.server, ["token", "create", "--profile", profile, "--db", db],
                                     { encoding: "utf8" }).stdout.trim();
const team = token("team");

const server = spawn(args.server, ["serve", "--listen", "127.0.0.1:0", "--db", db], { stdio: ["ignore", "ignore", "pipe"] });
const origin = await new Promise((resolve, reject) => {
  let err = "";
  server.stderr.on("data", (d) => {
    err += d;
    const m = err.match(/Listening on (http:\/\/127\.0\.0\.1:\d+)\n/);  // the whole line: pipes deliver pieces
    if (m) resolve(m[1]);
  });
  server.on("exit", () => reject(new Error(`server ended: ${err}`)));
});

let browser;
try {
  // Two runs of the real analyzer, so the trend has two points.
  for (let i = 0; i < 2; i++) {
    const run = spawnSync(args.corvantis, ["analyze", "--dir", args.example, "--format", "json", "--output-dir",
                                           path.join(dir, "out"), "--api-url", origin, "--api-token", team],
                          { encoding: "utf8" });
    check(run.status === 0 && run.stderr.includes("Results pushed to your Corvantis profile"),
          `analyze run ${i + 1} pushes its results`, run.stderr);
  }
  // A hostile upload of the same profile.
  const evil = "</script><script>alert(1)</script><img src=x onerror=alert(2)>";
  const body = {
    projectName: "evil" + evil, smellCount: 1, patternsDetected: 1, smells: ["Low Coupling"], patterns: ["Strategy"],
    suggestions: ["s" + evil],
    violations: [{ file: "F" + evil, line: 1, class: "C" + evil, type: "Low Coupling", message: "M" + evil,
                   severity: "critical", metric: 1 }],
    classStats: {}, classesAnalyzed: 0, filesWithIssues: 1,
    patternSuggestions: [{ pattern: "Strategy", description: "D" + evil, appliesTo: "A" + evil, rationale: "R" }],
    aiValidated: true, aiModel: "m" + evil, classDiagram: "classDiagram\n  class Evil",
  };
  const posted = await fetch(`${origin}/api/v1/analyses`, {
    method: "POST", headers: { "X-API-Key": team, "Content-Type": "application/json" }, body: JSON.stringify(body),
  });
  check(posted.status === 201, "a hostile upload is stored", String(posted.status));

  browser = await launch();
  const context = await newContext(browser, { viewport: { width: 1280, height: 900 } });
  const offServer = [];
  await context.route((url) => url.origin !== origin, (route) => {
    offServer.push(route.request().url());
    return route.abort("internetdisconnected");
  });
  const page = await context.newPage();
  const errors = [];
  const dialogs = [];
  page.on("pageerror", (e) => errors.push(`pageerror: ${e.message}`));
  // The refused sign-in answers 401 on purpose; Chromium logs that status.
  page.on("console", (m) => {
    if (m.type() === "error" && m.location().url !== `${origin}/signin`) errors.push(`console: ${m.text()}`);
  });
  page.on("dialog", (d) => { dialogs.push(d.message()); d.dismiss(); });
  // A page is read once the new document has come (the caller waits for
  // that), its last element is parsed and its stylesheet applied. The
  // diagram's scripts after it are waited for apart.
  const pageShown = () => page.waitForFunction(() => document.querySelector("body > footer") &&
    [...document.querySelectorAll("link[rel=stylesheet]")].every((link) => link.sheet));
  const signedIn = 'form[action="/signout"]';

  await page.goto(`${origin}/dashboard`, { waitUntil: "commit" });
  check(page.url() === `${origin}/signin`, "without a session the dashboard sends the reader to sign in", page.url());
  await page.fill("#token", "cvt_wrong");
  await page.click("button[type=submit]");
  await page.waitForSelector(".error");
  check((await page.textContent(".error")) === "That token is not valid.", "a wrong token is refused");
  await page.fill("#token", team);
  await page.click("button[type=submit]");
  await page.waitForSelector(signedIn, { state: "attached" });
  await pageShown();
  check(page.url() === `${origin}/dashboard`, "a valid token signs in", page.url());
  const cookie = (await context.cookies()).find((c) => c.name === "corvantis_session");
  check(cookie && cookie.httpOnly && cookie.sameSite === "Strict", "the session cookie is HttpOnly and SameSite=Strict",
        JSON.stringify(cookie));
  const projects = await page.$$eval("tbody tr td:first-child", (cells) => cells.map((c) => c.textContent));
  check(projects.includes("bookshop") && projects.includes("evil" + evil), "both projects are listed, names as text",
        JSON.stringify(projects));
  await page.screenshot({ path: path.join(out, "dashboard-projects.png"), fullPage: true });

  await page.click("text=bookshop");
  await page.waitForURL(`${origin}/dashboard/projects/bookshop`, { waitUntil: "commit" });
  await pageShown();
  const charts = await page.$$eval("svg.trend", (svgs) => svgs.map((s) => [s.getAttribute("aria-label"),
    s.querySelectorAll("polyline.series").length, s.getBoundingClientRect().width]));
  check(charts.length === 2 && charts[0][1] === 3 && charts[1][1] === 7 && charts.every((c) => c[2] > 200),
        "the trend charts draw a line per severity and per principle", JSON.stringify(charts));
  await page.screenshot({ path: path.join(out, "dashboard-project.png"), fullPage: true });

  await page.click("tbody tr:first-child a");
  await page.waitForSelector("html[data-diagram]", { state: "attached" });
  const drawn = await page.evaluate(() => [document.documentElement.getAttribute("data-diagram"),
    document.querySelectorAll("pre.mermaid svg g.node").length]);
  check(drawn[0] === "drawn" && drawn[1] >= 10, "the class diagram is drawn by the server's Mermaid build",
        JSON.stringify(drawn));
  const cells = () => page.$$eval("#findingsTable tbody tr", (rows) =>
    rows.map((r) => [r.cells[0].textContent.trim(), r.cells[1].textContent.trim()]));
  const all = await cells();
  check(all.length === 20, "every finding of the example is listed", String(all.length));
  await page.screenshot({ path: path.join(out, "dashboard-analysis.png"), fullPage: true });
  await page.selectOption("select[name=severity]", "warning");
  await page.selectOption("select[name=type]", "High Cohesion");
  await page.click("form.filters button");
  await page.waitForURL((url) => url.searchParams.get("severity") === "warning" &&
                                 url.searchParams.get("type") === "High Cohesion", { waitUntil: "commit" });
  await pageShown();
  const filtered = await cells();
  const wanted = all.filter(([s, t]) => s === "warning" && t === "High Cohesion");
  check(wanted.length > 0 && JSON.stringify(filtered) === JSON.stringify(wanted),
        "the filters keep exactly the findings of the chosen severity and principle", JSON.stringify(filtered));

  await page.goto(`${origin}/dashboard/projects/${encodeURIComponent("evil" + evil)}`, { waitUntil: "commit" });
  await page.click("tbody tr:first-child a");
  await page.waitForSelector("html[data-diagram]", { state: "attached" });
  const shown = await page.textContent("#findingsTable tbody");
  check(shown.includes("C" + evil) && shown.includes("M" + evil), "hostile names and messages show as text");
  check((await page.$$("img[src=x]")).length === 0, "no uploaded markup becomes an element");
  check(dialogs.length === 0, "no uploaded script runs", dialogs.join(", "));

  check(offServer.length === 0, "the pages ask nothing of any host but the server", offServer.join(" "));
  check(errors.length === 0, "no script errors", errors.join(" | "));
} finally {
  if (browser) await browser.close();
  server.kill("SIGTERM");
  rmSync(dir, { recursive: true, force: true });
}
finish();
