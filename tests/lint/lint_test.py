#!/usr/bin/env python3
"""Runs lint.py on small trees made in a temporary folder, one per case.

Each case lays files over a base tree of a few libraries and lists the
findings expected as "path:line: [rule]"; the case fails on any finding
missed or added, or on an exit status that disagrees with them.
"""

import os
import shutil
import subprocess
import sys
import tempfile

LINT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lint.py")

TOP = """\
# Lower folders first.
add_subdirectory(internal/base)
add_subdirectory(internal/lexer)
add_subdirectory(internal/config)
add_subdirectory(internal/scanner)
add_subdirectory(internal/metrics)
add_subdirectory(internal/report)
add_subdirectory(cmd)
if(CORVANTIS_TESTS)
  add_subdirectory(tests/e2e)
endif()
"""

BASE = {
    "CMakeLists.txt": TOP,
    "internal/base/CMakeLists.txt": "corvantis_library(base DEPS fmt::fmt Threads::Threads)\n",
    "internal/base/error.h": "#pragma once\n#include <string>\n",
    "internal/lexer/CMakeLists.txt": "corvantis_library(lexer DEPS corvantis_base PkgConfig::UTF8PROC)\n",
    "internal/lexer/lexer.h": '#pragma once\n#include "internal/base/error.h"\n',
    "internal/config/CMakeLists.txt": "corvantis_library(config DEPS corvantis_base)\n",
    "internal/config/config.h": '#include "internal/base/error.h"\n',
    "internal/scanner/CMakeLists.txt": "corvantis_library(scanner DEPS corvantis_config)\n",
    "internal/scanner/walk.h": '#include "internal/config/config.h"\n',
    "internal/metrics/CMakeLists.txt": ("# The checks.\ncorvantis_library(metrics DEPS corvantis_lexer\n"
                                        "  corvantis_config fmt::fmt TEST_DEPS corvantis_scanner)\n"),
    "internal/metrics/analyzer.h": '#include "internal/lexer/lexer.h"\n',
    "internal/report/CMakeLists.txt": "corvantis_library(report DEPS corvantis_metrics)\n",
    "internal/report/console.cc": '#include <iostream>\n#include "internal/metrics/analyzer.h"\n',
    "cmd/CMakeLists.txt": "corvantis_library(cmd DEPS corvantis_report corvantis_scanner CLI11::CLI11)\n",
    "cmd/root.cc": '#include "internal/report/console.h"\n#include "internal/scanner/walk.h"\n',
    "tests/e2e/CMakeLists.txt": "add_library(e2e_run STATIC run.cc)\n",
    "tests/e2e/run.cc": '#include "tests/e2e/run.h"\n#include "internal/base/error.h"\n',
    "main.cc": '#include "cmd/root.h"\nint main() { return 0; }\n',
}

CASES = []


def case(title, files, *expected, git=False):
    CASES.append((title, files, sorted(expected), git))


case("the base tree is clean", {})

# Layering: includes and DEPS.
case("a lower library includes a higher one",
     {"internal/lexer/lexer.cc": '#include "internal/base/error.h"\n#include "internal/metrics/analyzer.h"\n'},
     "internal/lexer/lexer.cc:2: [layering]")
case("includes reach through DEPS transitively",
     {"cmd/root.cc": '#include "internal/base/error.h"\n#include "internal/lexer/lexer.h"\n'
                     '#include "internal/config/config.h"\n'})
case("a lower library that is no dependency is out of reach",
     {"internal/scanner/walk.cc": '#include "internal/lexer/lexer.h"\n'},
     "internal/scanner/walk.cc:1: [layering]")
case("DEPS continued on the next line count",
     {"internal/metrics/analyzer.cc": '#include "internal/config/config.h"\n'})
case("test files reach TEST_DEPS, library files do not",
     {"internal/metrics/analyzer_test.cc": '#include "internal/scanner/walk.h"\n',
      "internal/metrics/analyzer.cc": '#include <vector>\n\n#include "internal/scanner/walk.h"\n'},
     "internal/metrics/analyzer.cc:3: [layering]")
case("a new library folder needs no edit of the lint",
     {"CMakeLists.txt": TOP.replace("add_subdirectory(cmd)", "add_subdirectory(internal/upload)\nadd_subdirectory(cmd)"),
      "internal/upload/CMakeLists.txt": "corvantis_library(upload DEPS corvantis_base)\n",
      "internal/upload/upload.cc": '#include "internal/upload/upload.h"\n#include "internal/base/error.h"\n'
                                   '#include "internal/metrics/analyzer.h"\n',
      "cmd/upload.cc": '#include "internal/upload/upload.h"\n'},
     "internal/upload/upload.cc:3: [layering]", "cmd/upload.cc:1: [layering]")
case("a dependency on a library added later",
     {"internal/config/CMakeLists.txt": "corvantis_library(config DEPS corvantis_base\n  corvantis_report)\n"},
     "internal/config/CMakeLists.txt:2: [layering]")
case("a dependency on a library no folder defines",
     {"internal/lexer/CMakeLists.txt": "corvantis_library(lexer DEPS corvantis_base TEST_DEPS corvantis_nothing)\n"},
     "internal/lexer/CMakeLists.txt:1: [layering]")
case("commented-out includes and testdata are not read",
     {"internal/lexer/lexer.cc": '// #include "internal/metrics/analyzer.h"\n/*\n#include "internal/report/x.h"\n*/\n',
      "internal/lexer/testdata/sample.cc": '#include "internal/metrics/analyzer.h"\n'})
case("quoted includes are written from the project root",
     {"internal/metrics/analyzer.cc": '#include "analyzer.h"\n#include <gtest/gtest.h>\n#include "tests/e2e/run.h"\n'
                                      '#  include "../lexer/lexer.h"\n'},
     "internal/metrics/analyzer.cc:1: [include]", "internal/metrics/analyzer.cc:3: [include]",
     "internal/metrics/analyzer.cc:4: [include]")
case("angle-bracket includes of project headers follow the layers too",
     {"internal/base/io.cc": "#include <internal/lexer/lexer.h>\n"},
     "internal/base/io.cc:1: [layering]")

# Ending the process.
case("exit and abort calls anywhere outside tests",
     {"cmd/validate.cc": ("void run(bool bad) {\n  std::exit(1);\n  exit(2);\n  ::abort();\n"
                          "  if (bad) std::_Exit(3);\n  std :: quick_exit(0);\n  return abort();\n}\n")},
     "cmd/validate.cc:2: [exit]", "cmd/validate.cc:3: [exit]", "cmd/validate.cc:4: [exit]",
     "cmd/validate.cc:5: [exit]", "cmd/validate.cc:6: [exit]", "cmd/validate.cc:7: [exit]")
case("names that only look like exit",
     {"internal/base/proc.cc": ("std::atexit(flush);\nonExit();\nproc.exit(1);\np->abort();\ntask::exit();\n"
                                "[[noreturn]] void abort(int code);\n"
                                'const char* s = "std::exit(1)";\n// exit(1)\n/* abort() */\n'
                                "char c = '\"'; exit_code(1);\n"
                                "int n = 1'000'000; auto r = R\"x(std::exit(1) \")x\";\n")})
case("tests, benchmarks and fuzz targets may exit",
     {"internal/base/error_test.cc": "void f() { std::exit(1); }\n",
      "tests/e2e/run.cc": "void f() { abort(); }\n",
      "bench/lexer_bench.cc": "void f() { exit(0); }\n",
      "fuzz/frontend_fuzz.cc": "void check(bool ok) { if (!ok) std::abort(); }\n"})
case("line numbers survive block comments, raw strings, character literals and digit separators",
     {"cmd/root.cc": ("/* one\n two\n three */\nauto s = R\"(\nstd::exit(9)\n)\";\nchar q = '\\'';\n"
                      "const char* t = \"\\\"exit(1)\\\"\";\nstd::exit(1);\n"
                      "long n = 1'000'000'000; std::exit(2);\n")},
     "cmd/root.cc:9: [exit]", "cmd/root.cc:10: [exit]")

# Terminal output.
case("terminal output outside cmd/ and the report writers",
     {"internal/metrics/analyzer.cc": ('void f() {\n  std::cout << 1;\n  std::cerr << 2;\n  printf("x");\n'
                                       '  fmt::print("{}", 3);\n  fmt::print(stderr, "{}", 4);\n'
                                       '  std::fprintf(stderr, "x");\n  fputs("x", stdout);\n'
                                       '  std::println("{}", 5);\n  fmt::print(\n      stdout, "{}", 6);\n'
                                       '  fmt::printf("%d", 7);\n  fmt::fprintf(stderr, "%d", 8);\n}\n')},
     *[f"internal/metrics/analyzer.cc:{n}: [output]" for n in (2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13)])
case("a caller's stream or file is not the terminal",
     {"internal/metrics/analyzer.cc": ('void f(std::ostream& out, FILE* file) {\n  out << 1;\n'
                                       '  fmt::print(out, "{}", 1);\n  fmt::print(file, "{}", 2);\n'
                                       '  auto s = fmt::format("{}", 3);\n  std::fprintf(file, "x");\n'
                                       '  char b[4]; snprintf(b, 4, "x");\n  sink.printf("x");\n'
                                       '  // std::cout << 1;\n  auto h = "std::cerr";\n}\n')})
case("cmd/, the report writers and tests may print",
     {"cmd/analyze.cc": 'void f() { std::cout << 1; fmt::print("x"); }\n',
      "internal/report/console.cc": "void f() { std::cout << 1; }\n",
      "internal/metrics/analyzer_test.cc": "void f() { std::cerr << 1; }\n",
      "tests/browser/fixture_report.cc": 'void f() { std::fprintf(stderr, "x"); }\n'})

# Final newline.
case("a text file without a final newline",
     {"internal/base/error.h": "#pragma once\n#include <string>",
      "docs/architecture.md": "# Architecture",
      "scripts/test.sh": "#!/bin/sh\n\necho",
      "CMakeLists.txt": TOP.rstrip("\n")},
     "internal/base/error.h:2: [newline]", "docs/architecture.md:1: [newline]",
     "scripts/test.sh:3: [newline]", "CMakeLists.txt:11: [newline]")
case("fixtures, the fuzz corpus, binary and empty files keep their bytes",
     {"internal/metrics/testdata/God.java": "class God {}",
      "cmd/testdata/upload_body.json": "{}",
      "fuzz/corpus/broken.java": "class {",
      "fuzz/pipeline_corpus/cut.java": "class A {",
      "docs/logo.png": b"\x89PNG\r\n\x1a\n\0\0",
      "docs/.keep": "",
      "docs/crlf.md": "line\r\n"})
case("a build folder outside git is not linted",
     {"build/generated/x.cc": "void f() { std::exit(1); }",
      "build-asan/y.h": "x"})
case("in a git checkout, ignored files are skipped and new ones linted",
     {".gitignore": "/build*/\nnode_modules/\n",
      "out/keep.cc": "void f() { std::exit(1); }\n",
      "build/x.cc": "void f() { std::exit(1); }",
      "tests/browser/node_modules/m/index.js": "x",
      "internal/lexer/new.cc": "void f() {\n  abort();\n}\n"},
     "out/keep.cc:1: [exit]", "internal/lexer/new.cc:2: [exit]", git=True)


def make_tree(root, files):
    merged = dict(BASE)
    merged.update(files)
    for rel, content in merged.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode())


def run_case(title, files, expected, git):
    root = tempfile.mkdtemp(prefix="lint_test_")
    try:
        make_tree(root, files)
        if git:
            subprocess.run(["git", "init", "-q", root], check=True)
        proc = subprocess.run([sys.executable, LINT, root], capture_output=True, text=True)
        got = sorted(line.split("]", 1)[0] + "]" for line in proc.stdout.splitlines())
        problems = []
        if got != expected:
            missed = [e for e in expected if e not in got]
            extra = [g for g in got if g not in expected]
            problems.append(f"missed {missed}, unexpected {extra}\n{proc.stdout}{proc.stderr}")
        if proc.returncode != (1 if expected else 0):
            problems.append(f"exit status {proc.returncode}\n{proc.stderr}")
        return problems
    finally:
        shutil.rmtree(root)


def main():
    have_git = shutil.which("git") is not None
    passed = failed = skipped = 0
    for title, files, expected, git in CASES:
        if git and not have_git:
            print(f"skip  {title} (no git)")
            skipped += 1
            continue
        problems = run_case(title, files, expected, git)
        if problems:
            failed += 1
            print(f"FAIL  {title}: " + "; ".join(problems))
        else:
            passed += 1
            print(f"ok    {title}")
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
