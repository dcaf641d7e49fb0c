#!/usr/bin/env python3
"""Runs `corvantis analyze --format sarif,json` on the example project and on a
small made-up project, validates each report.sarif against the SARIF 2.1.0
schema kept beside this script, and checks the shape that code-scanning
services need: one run with an automation id, the full rules list, exactly
one location per result relative to %SRCROOT%, fingerprints, and the same
findings as report.json.

Usage: check_sarif.py CORVANTIS EXAMPLE_DIR
"""
import json
import os
import subprocess
import sys
import tempfile
import urllib.parse

try:
    import jsonschema
except ImportError:
    sys.exit("python3-jsonschema is needed: apt-get install python3-jsonschema")

HERE = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(HERE, "sarif-schema-2.1.0.json"), encoding="utf-8") as f:
    SCHEMA = json.load(f)

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def analyze(corvantis, project, out):
    subprocess.run([corvantis, "analyze", project, "--format", "sarif,json", "--output-dir", out],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(out, "report.sarif"), encoding="utf-8") as f:
        sarif = json.load(f)
    with open(os.path.join(out, "report.json"), encoding="utf-8") as f:
        report = json.load(f)
    return sarif, report


def check_shape(name, sarif, report, root):
    errors = sorted(jsonschema.Draft4Validator(SCHEMA).iter_errors(sarif), key=lambda e: list(e.path))
    for e in errors[:5]:
        failures.append(f"{name}: schema: {'/'.join(map(str, e.path))}: {e.message}")
    runs = sarif["runs"]
    check(len(runs) == 1, f"{name}: one run")
    run = runs[0]
    check(run.get("automationDetails", {}).get("id"), f"{name}: automationDetails.id")
    rules = run["tool"]["driver"]["rules"]
    check(len(rules) > 0, f"{name}: rules listed")
    check(run["tool"]["driver"].get("version"), f"{name}: tool version")
    base = run["originalUriBaseIds"]["%SRCROOT%"]["uri"]
    check(base == "file://" + urllib.parse.quote(os.path.abspath(root)) + "/", f"{name}: %SRCROOT% is {base}")
    violations = report["violations"] or []
    # Findings suppressed in the code are in SARIF only, marked as such.
    results = [r for r in run["results"] if "suppressions" not in r]
    check(len(results) == len(violations), f"{name}: {len(results)} results for {len(violations)} findings")
    for r, v in zip(results, violations):
        check(rules[r["ruleIndex"]]["id"] == r["ruleId"], f"{name}: ruleIndex of {r['ruleId']}")
        check(r["message"]["text"] == v["message"], f"{name}: message {r['message']['text']!r}")
        check(r["level"] == {"critical": "error", "warning": "warning", "info": "note"}[v["severity"]],
              f"{name}: level of {v['severity']}")
        locations = r.get("locations", [])
        check(len(locations) == 1, f"{name}: exactly one location, not {len(locations)}")
        art = locations[0]["physicalLocation"]["artifactLocation"]
        check(art.get("uriBaseId") == "%SRCROOT%", f"{name}: uriBaseId of {art['uri']}")
        check(not art["uri"].startswith("/") and "\\" not in art["uri"], f"{name}: relative uri {art['uri']}")
        local = os.path.join(root, urllib.parse.unquote(art["uri"]))
        check(os.path.samefile(local, v["file"]), f"{name}: {art['uri']} is {v['file']}")
        region = locations[0]["physicalLocation"]["region"]
        check(region["startLine"] >= 1, f"{name}: startLine")
        check(len(r.get("partialFingerprints", {})) == 1, f"{name}: fingerprint")
    return run


def main():
    corvantis, example = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        sarif, report = analyze(corvantis, example, os.path.join(tmp, "example"))
        check_shape("example", sarif, report, example)

        # A project whose path needs encoding, with a duplicate block and a file that does not parse.
        project = os.path.join(tmp, "my project")
        os.makedirs(os.path.join(project, "src é"))
        block = "".join(f"    total = total + price * {i} / rate;\n" for i in range(8))
        for cls in ("First", "Second"):
            with open(os.path.join(project, "src é", cls + ".java"), "w", encoding="utf-8") as f:
                f.write(f"class {cls} {{\n  int total;\n  void run(int price, int rate) {{\n{block}  }}\n}}\n")
        with open(os.path.join(project, "Broken.java"), "w", encoding="utf-8") as f:
            f.write("class Broken { void f( }\n")
        with open(os.path.join(project, "Quiet.java"), "w", encoding="utf-8") as f:
            f.write('class Quiet {\n  @SuppressWarnings("corvantis:CV001")\n'
                    '  void f(int a, int b, int c, int d, int e, int f, int g, int h) {}\n}\n')
        sarif, report = analyze(corvantis, project, os.path.join(tmp, "made"))
        run = check_shape("made-up", sarif, report, project)
        quiet = [r for r in run["results"] if "suppressions" in r]
        check([r["ruleId"] for r in quiet] == ["CV001"] and quiet[0]["suppressions"] == [{"kind": "inSource"}],
              f"made-up: one finding suppressed in the code: {quiet}")
        dups = [r for r in run["results"] if r["ruleId"] == "CV009"]
        check(len(dups) >= 1, "made-up: a duplicate finding")
        for r in dups:
            related = r.get("relatedLocations", [])
            check(len(related) == 1 and related[0]["physicalLocation"]["artifactLocation"]["uri"].startswith("src%20%C3%A9/"),
                  f"made-up: duplicate's other copy {related}")
            region = r["locations"][0]["physicalLocation"]["region"]
            check(region.get("endLine", 0) > region["startLine"], "made-up: duplicate block spans lines")
        notes = run["invocations"][0].get("toolExecutionNotifications", [])
        check(run["invocations"][0]["executionSuccessful"] is True, "made-up: executionSuccessful")
        check(any(n["locations"][0]["physicalLocation"]["artifactLocation"]["uri"] == "Broken.java" for n in notes),
              f"made-up: a notification for the broken file: {notes}")

        # Lines moved by an edit above a finding keep its fingerprint.
        def prints(run):
            return sorted(next(iter(r["partialFingerprints"].values())) for r in run["results"])
        before = prints(run)
        for cls in ("First", "Second"):
            path = os.path.join(project, "src é", cls + ".java")
            with open(path, encoding="utf-8") as f:
                text = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write("// a new header\n\n" + text)
        sarif, _ = analyze(corvantis, project, os.path.join(tmp, "moved"))
        check(prints(sarif["runs"][0]) == before, "made-up: fingerprints survive moved lines")
        check(len(set(before)) == len(before), "made-up: fingerprints are distinct")

    for f in failures:
        print("FAIL:", f)
    if failures:
        sys.exit(1)
    print("SARIF reports valid")


if __name__ == "__main__":
    main()
