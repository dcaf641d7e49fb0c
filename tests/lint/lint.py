#!/usr/bin/env python3
"""House rules the compiler cannot see, reported as FILE:LINE: [rule] message.

  layering  a library includes only its own headers and those of the libraries
            it reaches through the DEPS of its corvantis_library() call (tests
            also through TEST_DEPS); a DEPS entry points to a library added
            earlier in the top CMakeLists.txt.
  include   a quoted include in a library is written from the project root.
  exit      no exit(), abort() and kin: errors travel as values to cmd/, which
            turns them into an exit status.
  output    only cmd/ and the report writers (internal/report/) write to the
            terminal, and the two mains hand them the process's streams;
            everything else returns text or takes a stream.
  newline   text files end with a newline.

The libraries and their dependencies are read from the CMake files on every
run, so a new library folder needs no edit here. Tests, benchmarks and fuzz
targets are exempt from the exit and output rules; testdata, the fuzz corpora
and the embedded AI prompts, whose exact bytes matter, from the newline rule.

Usage: lint.py [ROOT]   (exit status 0 clean, 1 findings, 2 unreadable tree)
"""

import os
import re
import subprocess
import sys
from bisect import bisect_right

CXX_EXTENSIONS = (".cc", ".h", ".cpp", ".hpp", ".inc")
# Folders skipped when the tree is not a git checkout (git ignores them anyway).
UNTRACKED_DIRS = {".git", "node_modules", ".cache"}


class Finding:
    def __init__(self, path, line, rule, message):
        self.path, self.line, self.rule, self.message = path, line, rule, message

    def __str__(self):
        return f"{self.path}:{self.line}: [{self.rule}] {self.message}"

    def key(self):
        return (self.path, self.line, self.rule, self.message)


class TreeError(Exception):
    pass


# ---------------------------------------------------------------------------
# Files


def list_files(root):
    """Tracked and new (not ignored) files when ROOT is a git checkout, else all."""
    if os.path.exists(os.path.join(root, ".git")):
        try:
            out = subprocess.run(
                ["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                check=True, capture_output=True).stdout
            names = sorted({n.decode() for n in out.split(b"\0") if n})
            # A file deleted in the work tree but not yet in the index is gone.
            return [n for n in names if os.path.isfile(os.path.join(root, n))]
        except (OSError, subprocess.CalledProcessError):
            pass
    names = []
    for d, dirs, files in os.walk(root):
        rel = os.path.relpath(d, root)
        dirs[:] = sorted(x for x in dirs if x not in UNTRACKED_DIRS
                         and not (rel == "." and (x.startswith("build") or x == "out")))
        for f in files:
            names.append(os.path.normpath(os.path.join(rel, f)))
    return sorted(names)


def read_bytes(root, rel):
    with open(os.path.join(root, rel), "rb") as f:
        return f.read()


def parts(rel):
    return rel.split("/")


def is_exempt_code(rel):
    """Tests, benchmarks, fuzz targets and fixtures may exit and print."""
    p = parts(rel)
    return (p[-1].endswith(("_test.cc", "_test.h")) or p[0] in ("tests", "bench", "fuzz")
            or "testdata" in p)


# ---------------------------------------------------------------------------
# C++ text: comments and literals blanked so that rules only see code


def strip_cxx(text):
    """Returns (no_comments, code): both as long as TEXT with its newlines kept.

    no_comments blanks comments; code also blanks the contents of string and
    character literals, keeping their quotes so a literal argument stays visible.
    """
    n = len(text)
    keep = list(text)   # comments blanked
    code = list(text)   # comments and literal contents blanked

    def blank(buf, a, b):
        for k in range(a, b):
            if buf[k] != "\n":
                buf[k] = " "

    i = 0
    while i < n:
        c = text[i]
        nxt = text[i + 1] if i + 1 < n else ""
        if c == "/" and nxt == "/":
            j = text.find("\n", i)
            j = n if j < 0 else j
            blank(keep, i, j)
            blank(code, i, j)
            i = j
        elif c == "/" and nxt == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(keep, i, j)
            blank(code, i, j)
            i = j
        elif c == '"':
            k = i
            while k > 0 and (text[k - 1].isalnum() or text[k - 1] == "_"):
                k -= 1
            if text[k:i] in ("R", "u8R", "uR", "UR", "LR"):
                d = re.match(r'([^()\\\s]{0,16})\(', text[i + 1:i + 18])
                if d:
                    end = text.find(")" + d.group(1) + '"', i + 1)
                    j = n if end < 0 else end + len(d.group(1)) + 2
                    blank(code, i + 1, j - 1)
                    i = j
                    continue
            j = i + 1
            while j < n and text[j] not in '"\n':
                j += 2 if text[j] == "\\" else 1
            j = min(j, n)
            blank(code, i + 1, j)
            i = j + 1
        elif c == "'":
            # 1'000'000 is a number with digit separators, not a character.
            k = i
            while k > 0 and re.match(r"[A-Za-z0-9_']", text[k - 1]):
                k -= 1
            if k < i and text[k].isdigit():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] not in "'\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j, n)
            blank(code, i + 1, j)
            i = j + 1
        else:
            i += 1
    return "".join(keep), "".join(code)


class LineIndex:
    def __init__(self, text):
        self.starts = [0] + [m.end() for m in re.finditer("\n", text)]

    def line(self, offset):
        return bisect_right(self.starts, offset)


def qualifier_ok(code, start, namespaces=("std",)):
    """Whether the name at START calls the global function or one in NAMESPACES.

    Member calls (x.exit()), other namespaces (foo::exit()) and declarations
    (void exit(int)) are someone else's function.
    """
    before = code[max(0, start - 200):start].rstrip()
    if before.endswith((".", "->")):
        return False
    if before.endswith("::"):
        q = re.search(r"([A-Za-z_][A-Za-z0-9_]*)?\s*$", before[:-2])
        return q.group(1) is None or q.group(1) in namespaces
    w = re.search(r"([A-Za-z_][A-Za-z0-9_]*)$", before)
    if w:
        return w.group(1) in ("return", "else", "do", "throw", "case", "co_return")
    return True


def call_args(code, open_paren):
    """Text between the parenthesis at OPEN_PAREN and its match."""
    depth = 0
    for j in range(open_paren, len(code)):
        if code[j] == "(":
            depth += 1
        elif code[j] == ")":
            depth -= 1
            if depth == 0:
                return code[open_paren + 1:j]
    return code[open_paren + 1:]


# ---------------------------------------------------------------------------
# Libraries


class Library:
    def __init__(self, name, folder, order):
        self.name, self.folder, self.order = name, folder, order
        self.deps = []        # (name, line in folder/CMakeLists.txt)
        self.test_deps = []


def cmake_code(text):
    return re.sub(r"#[^\n]*", lambda m: " " * len(m.group(0)), text)


def read_libraries(root):
    """Libraries in the order the top CMakeLists.txt adds their folders."""
    top = os.path.join(root, "CMakeLists.txt")
    if not os.path.isfile(top):
        raise TreeError(f"{top}: no CMakeLists.txt at the root")
    with open(top, encoding="utf-8", errors="replace") as f:
        folders = re.findall(r"\badd_subdirectory\s*\(\s*([^\s)]+)", cmake_code(f.read()))
    libraries = {}
    for folder in folders:
        folder = folder.replace("${PROJECT_SOURCE_DIR}/", "").replace("${CMAKE_CURRENT_SOURCE_DIR}/", "").strip("/")
        path = os.path.join(root, folder, "CMakeLists.txt")
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = cmake_code(f.read())
        m = re.search(r"\bcorvantis_library\s*\(", text)
        if not m:
            continue
        lines = LineIndex(text)
        body = call_args(text, m.end() - 1)
        base = m.end()
        tokens = [(t.group(0), lines.line(base + t.start())) for t in re.finditer(r"[^\s]+", body)]
        if not tokens:
            continue
        lib = Library(tokens[0][0], folder, len(libraries))
        section = None
        for word, line in tokens[1:]:
            if word in ("DEPS", "TEST_DEPS"):
                section = word
            elif word.startswith("corvantis_") and section:
                (lib.deps if section == "DEPS" else lib.test_deps).append((word[len("corvantis_"):], line))
        libraries[lib.name] = lib
    return libraries


def closure(libraries, names):
    seen, todo = set(), list(names)
    while todo:
        n = todo.pop()
        if n in seen:
            continue
        seen.add(n)
        if n in libraries:
            todo.extend(d for d, _ in libraries[n].deps)
    return seen


def check_library_order(libraries):
    findings = []
    for lib in libraries.values():
        where = f"{lib.folder}/CMakeLists.txt"
        for dep, line in lib.deps + lib.test_deps:
            if dep not in libraries:
                findings.append(Finding(where, line, "layering",
                                        f"{lib.name} names corvantis_{dep}, which no library folder defines"))
            elif libraries[dep].order >= lib.order and dep != lib.name:
                findings.append(Finding(where, line, "layering",
                                        f"{lib.name} depends on {dep}, which the top CMakeLists.txt adds after it"))
    return findings


def owner(libraries, rel):
    """The library whose folder holds REL most closely, if any."""
    best = None
    for lib in libraries.values():
        if rel.startswith(lib.folder + "/") and (best is None or len(lib.folder) > len(best.folder)):
            best = lib
    return best


def check_includes(libraries, rel, no_comments, lines):
    lib = owner(libraries, rel)
    if lib is None or "testdata" in parts(rel):
        return []
    test = parts(rel)[-1].endswith(("_test.cc", "_test.h"))
    direct = [d for d, _ in lib.deps] + ([d for d, _ in lib.test_deps] if test else [])
    allowed = closure(libraries, [lib.name] + direct)
    findings = []
    for m in re.finditer(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"]', no_comments, re.M):
        path = m.group(2).strip()
        line = lines.line(m.start())
        target = owner(libraries, path)
        if target is None:
            if m.group(1) == '"':
                findings.append(Finding(rel, line, "include",
                                        f'"{path}" is not a library header written from the project root'))
            continue
        if target.name not in allowed:
            reach = ", ".join(sorted(allowed - {lib.name})) or "nothing"
            what = "its DEPS and TEST_DEPS" if test else "its DEPS"
            findings.append(Finding(rel, line, "layering",
                                    f"{lib.name} includes {path}, but {target.name} is not reached "
                                    f"through {what} (reached: {reach})"))
    return findings


# ---------------------------------------------------------------------------
# Exit and terminal output

EXIT_CALL = re.compile(r"\b(exit|_Exit|quick_exit|abort)\s*\(")
STREAM = re.compile(r"\bstd\s*::\s*(w?cout|w?cerr|w?clog)\b")
STDOUT_CALL = re.compile(r"\b(printf|vprintf|puts|putchar|perror)\s*\(")
FILE_CALL = re.compile(r"\b(fprintf|vfprintf|fputs|fputc|putc|fwrite)\s*\(")
PRINT_CALL = re.compile(r"\b(fmt|std)\s*::\s*(print|println|vprint)\s*\(")
TERMINAL = re.compile(r"\b(stdout|stderr)\b")


def check_exit(rel, code, lines):
    findings = []
    for m in EXIT_CALL.finditer(code):
        if qualifier_ok(code, m.start()):
            findings.append(Finding(rel, lines.line(m.start()), "exit",
                                    f"{m.group(1)}() ends the process here; return the error and let main's status end the run"))
    return findings


def may_print(rel):
    # The two mains only hand the process's streams to their command layers.
    p = parts(rel)
    return p[0] == "cmd" or p[:2] == ["internal", "report"] or rel in ("main.cc", "server/main.cc")


def check_output(rel, code, lines):
    findings = []

    def add(m, what):
        findings.append(Finding(rel, lines.line(m.start()), "output",
                                f"{what} writes to the terminal; only the mains, cmd/ and internal/report/ do"))

    for m in STREAM.finditer(code):
        add(m, "std::" + m.group(1))
    for m in STDOUT_CALL.finditer(code):
        if qualifier_ok(code, m.start(), ("std", "fmt")):
            add(m, m.group(1) + "()")
    for m in FILE_CALL.finditer(code):
        if qualifier_ok(code, m.start(), ("std", "fmt")) and TERMINAL.search(call_args(code, m.end() - 1)):
            add(m, m.group(1) + "() on a standard stream")
    for m in PRINT_CALL.finditer(code):
        first = call_args(code, m.end() - 1).lstrip()
        # A first argument that is a format string prints to stdout; a stream
        # or FILE* variable is the caller's choice.
        if re.match(r'(?:u8|u|U|L)?R?"|FMT_STRING\b|fmt\s*::\s*runtime\b|(?:std\s*::\s*)?(?:stdout|stderr)\b', first):
            add(m, f"{m.group(1)}::{m.group(2)}()")
    return findings


# ---------------------------------------------------------------------------
# Final newline


def needs_newline(rel):
    p = parts(rel)
    # The AI prompts are embedded byte for byte: a final newline would be sent.
    fuzz_corpus = p[0] == "fuzz" and len(p) > 1 and p[1].endswith("corpus")
    return "testdata" not in p and not fuzz_corpus and p[:3] != ["internal", "ai", "prompts"]


def check_newline(rel, data):
    if not data or data.endswith(b"\n") or b"\0" in data[:8192]:
        return []
    return [Finding(rel, data.count(b"\n") + 1, "newline", "no newline at the end of the file")]


# ---------------------------------------------------------------------------


def lint(root):
    root = os.path.abspath(root)
    libraries = read_libraries(root)
    findings = check_library_order(libraries)
    for rel in list_files(root):
        try:
            data = read_bytes(root, rel)
        except OSError as e:
            raise TreeError(f"{rel}: {e.strerror}")
        if needs_newline(rel):
            findings += check_newline(rel, data)
        if not rel.endswith(CXX_EXTENSIONS) or "testdata" in parts(rel):
            continue
        text = data.decode("utf-8", errors="replace")
        no_comments, code = strip_cxx(text)
        lines = LineIndex(text)
        findings += check_includes(libraries, rel, no_comments, lines)
        if is_exempt_code(rel):
            continue
        findings += check_exit(rel, code, lines)
        if not may_print(rel):
            findings += check_output(rel, code, lines)
    unique = {f.key(): f for f in findings}
    return [unique[k] for k in sorted(unique)]


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    try:
        findings = lint(root)
    except TreeError as e:
        print(f"lint: {e}", file=sys.stderr)
        return 2
    for f in findings:
        print(f)
    if findings:
        print(f"lint: {len(findings)} problem(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
