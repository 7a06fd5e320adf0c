#!/usr/bin/env python3
"""The project's pages name only files that exist: check-docs.py ROOT.

Reads docs/*.md and every README.md under ROOT (not the build folders) and checks each link target and
each path in backticks: a path relative to the page's folder or to ROOT, or an include path
("framework/cstring.h") that some file of the project ends with, or a program named without its source's
extension. Placeholders (<name>, *, $VAR, DIR), build outputs (build/...), aliases (":DATEN:"), absolute
paths, package names (@scope/name), a single folder named in passing ("config/") and words without a
slash are left alone."""

import os
import re
import sys

SKIPPED_FOLDERS = {".git", "node_modules"}


def pages(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [f for f in subfolders if f not in SKIPPED_FOLDERS and not f.startswith("build")]
        for name in files:
            path = os.path.join(folder, name)
            if name == "README.md" or (os.path.dirname(path) == os.path.join(root, "docs") and name.endswith(".md")):
                yield path


def all_files(root):
    found = set()
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [f for f in subfolders if f not in SKIPPED_FOLDERS and not f.startswith("build")]
        relative = os.path.relpath(folder, root)
        for name in files + subfolders:
            found.add(os.path.normpath(os.path.join(relative, name)))
    return found


def candidates(text):
    text = re.sub(r"```.*?```", "", text, flags=re.S)
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if not re.match(r"[a-z]+:", target):
            yield target.split("#", 1)[0], True
    for token in re.findall(r"`([^`\n]+)`", text):
        yield token.strip('"'), False


def main(root):
    root = os.path.abspath(root)
    files = all_files(root)
    faults = []
    for page in sorted(pages(root)):
        folder = os.path.dirname(page)
        for path, is_link in candidates(open(page, encoding="utf-8").read()):
            if not path or "/" not in path or re.search(r"[<>*$~:@\s(){}=,]", path):
                continue
            if path.startswith(("build", "-", "/", "DIR/")) or (not is_link and path.count("/") == 1 and path.endswith("/")):
                continue
            path = path.rstrip("/")
            here = os.path.normpath(os.path.join(folder, path))
            if os.path.exists(here) or (not is_link and os.path.exists(os.path.join(root, path))):
                continue
            if not is_link and any(f.endswith(os.sep + os.path.normpath(path)) for f in files):
                continue
            if not is_link and any(f.startswith(os.path.relpath(here, root) + ".") for f in files):
                continue
            faults.append(f"{os.path.relpath(page, root)}: {path} does not exist")
    for fault in faults:
        print(fault)
    if not faults:
        print("every path the pages name exists")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
