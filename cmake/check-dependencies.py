#!/usr/bin/env python3
"""The dependency picture against the build: check-dependencies.py LINKS DOT SVG.

LINKS is the build's list (cmake/Dependencies.cmake: "user used" a line, "lower upper stub" for an import
stub), DOT the picture's source, SVG its rendering. A solid arrow of the picture must be a link of the
build or follow from them, and every link of the build must follow from the picture's solid arrows: the
picture may leave out what a path implies, never more. The dashed arrows are exactly the import stubs.
The rendering must show the source's boxes and arrows (scripts/docs renders it anew)."""

import html
import re
import sys


def reachable(graph, start):
    seen, todo = set(), list(graph.get(start, ()))
    while todo:
        node = todo.pop()
        if node not in seen:
            seen.add(node)
            todo.extend(graph.get(node, ()))
    return seen


def main(links_path, dot_path, svg_path):
    built, stubs = {}, set()
    for line in open(links_path, encoding="utf-8"):
        words = line.split()
        if len(words) == 3 and words[2] == "stub":
            stubs.add((words[0], words[1]))
        elif len(words) == 2:
            built.setdefault(words[0], set()).add(words[1])
    source = re.sub(r"//[^\n]*", "", open(dot_path, encoding="utf-8").read())
    arrows = re.findall(r"^\s*(\w+)\s*->\s*(\w+)\s*(\[[^\]]*\])?\s*;", source, flags=re.M)
    drawn, dashed = {}, set()
    for user, used, attributes in arrows:
        if "dashed" in attributes:
            dashed.add((user, used))
        else:
            drawn.setdefault(user, set()).add(used)
    boxes = set(re.findall(r"^\s*(\w+)\s*\[label=", source, flags=re.M))
    faults = []
    for user, used in sorted((u, v) for u, vs in built.items() for v in vs):
        if used not in reachable(drawn, user):
            faults.append(f"the build links {user} to {used}; the picture shows no path from {user} to {used}")
    for user, used in sorted((u, v) for u, vs in drawn.items() for v in vs):
        if used not in reachable(built, user):
            faults.append(f"the picture shows {user} using {used}; the build does not link them")
    for node in sorted(set(built) | {v for vs in built.values() for v in vs}):
        if node not in boxes:
            faults.append(f"the build has {node}; the picture has no box for it")
    for lower, upper in sorted(stubs ^ dashed):
        where = "the build" if (lower, upper) in stubs else "the picture"
        faults.append(f"only {where} has the stub from {lower} to {upper}")
    rendering = html.unescape(open(svg_path, encoding="utf-8").read())
    titles = set(re.findall(r"<title>([^<]*)</title>", rendering))
    shown = {(u, v) for t in titles if "->" in t for u, v in [t.split("->", 1)]}
    wanted = {(u, v) for u, vs in drawn.items() for v in vs} | dashed
    if shown != wanted or not boxes <= titles:
        faults.append(f"{svg_path} is not the rendering of {dot_path}: run scripts/docs")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(boxes)} boxes and {len(wanted)} arrows agree with the build's links")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
