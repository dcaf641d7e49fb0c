#!/usr/bin/env python3
"""Every C++ file of the tree is as clang-format writes it with the root
.clang-format: a reformatting never hides in a change of substance.

Usage: format.py [ROOT] [CLANG_FORMAT]   (exit status 0 clean, 1 differences, 2 no clang-format)
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lint import CXX_EXTENSIONS, list_files  # noqa: E402

# Folders of files we did not write.
FOREIGN = ("node_modules",)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    tool = shutil.which(argv[2] if len(argv) > 2 else "clang-format")
    if not tool:
        print("format: clang-format not found", file=sys.stderr)
        return 2
    files = [f for f in list_files(root)
             if f.endswith(CXX_EXTENSIONS) and not any(p in FOREIGN for p in f.split("/"))]
    # In batches, so that no command line grows past the system's limit.
    status = 0
    for i in range(0, len(files), 200):
        batch = files[i:i + 200]
        r = subprocess.run([tool, "--dry-run", "--Werror", *batch], cwd=root)
        status = status or r.returncode
    if status:
        print("format: run clang-format -i on the files above", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
