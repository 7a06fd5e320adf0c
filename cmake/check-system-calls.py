#!/usr/bin/env python3
"""Processes, descriptors, locks and signals only through platform/: check-system-calls.py ROOT.

Reads the sources of every deliverable (the folders under ROOT but platform/ and the build's, the test,
benchmark and fuzz folders left out) and reports each call of the system's process, descriptor, lock and
signal functions, which only the platform layers make (platform/win, platform/framework)."""

import os
import re
import sys

CALLS = (r"close|poll|ppoll|epoll_\w+|fork|vfork|execl|execlp|execle|execv|execvp|execve|posix_spawnp?|"
         r"waitpid|wait|kill|killpg|pipe|pipe2|dup|dup2|dup3|fcntl|flock|lockf|socket|socketpair|pidfd_open|"
         r"syscall|signal|sigaction")
CALL = re.compile(r"(?<![\w.>:])(?:::)?(" + CALLS + r")\s*\(")
NOT_DELIVERABLES = {"platform", "e2e", "cmake", "scripts", "package", "docs"}
NOT_SOURCES = {"tests", "bench", "fuzz"}


def calls(root):
    for top in sorted(os.listdir(root)):
        if top in NOT_DELIVERABLES or top.startswith((".", "build")) or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders[:] = sorted(f for f in subfolders if f not in NOT_SOURCES)
            for name in sorted(files):
                if not name.endswith((".cpp", ".h", ".c")):
                    continue
                path = os.path.join(folder, name)
                for number, line in enumerate(open(path, encoding="latin-1"), 1):
                    for found in CALL.finditer(line.split("//")[0]):
                        yield f"{os.path.relpath(path, root)}:{number}: {found.group(1)} outside platform/"


def main(root):
    faults = list(calls(root))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
