#!/usr/bin/env python3
"""Chooses the unity batches of the libraries and test programs for cmake/BuildSpeed.cmake, which runs it
twice a configuration and evaluates what it prints as CMake code.

unity-batches.py sources ROOT BINARY_DIR
    What a static library's batches leave out, for every source of the project: the sources that register
    classes at start-up (quillar_unity_registering) and the project's headers each source includes
    (quillar_unity_includes_<path>).
unity-batches.py batches ROOT BINARY_DIR TARGETS BATCH_SIZE DEBUG
    The UNITY_GROUP of every batched source of the targets that TARGETS lists, in the order their folders
    added them: a line "target <name> <LIBRARY|TEST> <type>" and a line of each source's path after it.
    DEBUG 1 also prints why a source was kept out of a batch.

Sources are read line by line as CMake's file(STRINGS) and list expansion read them, so that the choice
stays the one the compile cache holds: a byte outside printable ASCII (an umlaut) cuts a line in two, and
a line that ends in a backslash, or has a "]" before a "[", runs on into the next line the filter keeps."""

import functools
import hashlib
import os
import re
import sys

# The lines the names are read from: indented lines only for the enumerators of a plain enum, which
# belong to the scope around it, and for the further declarators of a declaration that goes on over lines
# ("  kB = 2,").
NAME_LINES = re.compile(r"[A-Za-z_#}]|  [A-Za-z_][A-Za-z0-9_]*( = [^;]*)?,?( *//.*)?$|   +[A-Za-z_][A-Za-z0-9_]* = [^;]*[,;]$")
INCLUDE_LINES = re.compile(r'#[ \t]*include[ \t]*"')
REGISTER_LINES = re.compile(r"IMPLEMENT_[A-Z]+\(")
NOT_TEXT = re.compile(r"[^\x20-\x7e\t]")
LIST_MARKS = re.compile(r"\\;|[\[\];]")


def file_pieces(path):
    """The file's lines, cut at every byte outside printable ASCII."""
    with open(path, "rb") as stream:
        return NOT_TEXT.split(stream.read().replace(b"\r", b"").decode("latin-1"))


def file_lines(pieces, wanted):
    """The pieces that wanted matches at their start, as one CMake list's items."""
    return cmake_list(";".join(piece.replace(";", "\\;") for piece in pieces if wanted.match(piece)))


def cmake_list(value):
    """The items of a CMake list: split at each ";" that is neither escaped nor inside square brackets."""
    if not value:
        return []
    if "\\" not in value and "[" not in value and "]" not in value:
        return value.split(";")
    items = []
    item = []
    start = 0
    nesting = 0
    for mark in LIST_MARKS.finditer(value):
        at = mark.start()
        if mark.group() == "\\;":
            item.append(value[start:at])
            start = at + 1
        elif mark.group() == "[":
            nesting += 1
        elif mark.group() == "]":
            nesting -= 1
        elif nesting == 0:
            item.append(value[start:at])
            items.append("".join(item))
            item = []
            start = at + 1
    item.append(value[start:])
    items.append("".join(item))
    return items


def cmake_false(value):
    """Whether CMake's if() takes the value of a variable as false."""
    return value.upper() in ("", "0", "OFF", "NO", "FALSE", "N", "IGNORE", "NOTFOUND") or value.endswith("-NOTFOUND")


@functools.lru_cache(maxsize=None)
def key_and_origin(name):
    """A name ("name=origin") as the key it is reported by ("a::B" as "a..B") and its origin."""
    name, origin = name.split("=", 1)
    return re.sub(r"[^A-Za-z0-9_]", ".", name), origin


def unique(items):
    return list(dict.fromkeys(items))


def bracket(text):
    return "[==[" + text + "]==]"


# A string or character with a backslash in it is left as it is.
STRINGS = re.compile(r'"([^"\\]|\.)*"|\'([^\'\\]|\.)*\'')
BRACKETED = re.compile(r"\([^()]*\)|\{[^{}]*\}|\[[^\]\[]*\]")
DECLARATOR = re.compile(r",[ \t*&]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*(=|,|;|$)")


def further_declarators(line):
    """The names after the first of a declaration's declarators ("int a = f(1, 2), b{3}, *c;": b and c),
    with strings and bracketed parts left out, and whether the line ends in a comma outside brackets, so
    that the declaration goes on in the next line."""
    line = STRINGS.sub("0", line)
    previous = None
    while previous != line:
        previous = line
        line = BRACKETED.sub("", line)
    # A bracket left open: a parameter list or an initialiser going on over lines, no declarators.
    if re.search(r"[({\[]", line):
        return [], False
    line = re.sub(r"( *//.*)$", "", line).replace(",", ",,")
    return [match.group(1) for match in DECLARATOR.finditer(line)], line.endswith(",")


TEMPLATE_ARGUMENTS = re.compile(r"<[^<>]*>")
EXPORT_MARKS = re.compile(r"[A-Z][A-Z0-9_]*_API |\[\[[^\]]*\]\] ")


ENUMERATOR = re.compile(r"  ([A-Za-z_][A-Za-z0-9_]*)")
OPENS_OR_CLOSES_BLOCK = re.compile(r"\{ *$|^\}")
NAMESPACE = re.compile(r"namespace ([A-Za-z0-9_:]*) *\{ *$")
USING_NAMESPACE = re.compile(r"using namespace ([A-Za-z0-9_:]+)")
USING_DECLARATION = re.compile(r"using ([A-Za-z0-9_:]*::([A-Za-z0-9_]+));")
OPERATOR = re.compile(r"(^|[^:])operator[^A-Za-z0-9_]")
INSTANTIATION = re.compile(r"INSTANTIATE_[A-Z_]*\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)")
MATCHER = re.compile(r"MATCHER[A-Z0-9_]*\(([A-Za-z0-9_]+)")
NO_NAME = re.compile(r'(#|namespace|template|static_assert|extern "C" \{|[A-Z][A-Z0-9_]*\()')
FORWARD_DECLARATION = re.compile(r"(class|struct|union) [A-Za-z_][A-Za-z0-9_]*;")
PLAIN_ENUM = re.compile(r"enum( [A-Za-z_][A-Za-z0-9_]*)?( : [^{]*)? \{")
SCOPED_ENUM = re.compile(r"enum (class|struct) ")
TYPE = re.compile(r"(class|struct|union|enum class|enum struct|enum)[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
QUOTED_INCLUDE = re.compile(r'#[ \t]*include[ \t]*"([^"]+)"')
DEFINE = re.compile(r"#[ \t]*define[ \t]+([A-Za-z0-9_]+)")
UNDEF = re.compile(r"#[ \t]*undef[ \t]+([A-Za-z0-9_]+)")
X_INCLUDE = re.compile(r"#[ \t]*include[ \t]*<(X11|xcb)/")
PRAGMA = re.compile(r"#[ \t]*pragma")
PRAGMA_ONCE = re.compile(r"#[ \t]*pragma once")
DECLARATOR_HEAD = re.compile(r"([^(={\[;]*)(.?)")
LAST_NAME = re.compile(r"([A-Za-z_~][A-Za-z0-9_:~]*)[ \t*&]*$")
VALUE_OR_BODY = re.compile(r"[={]")
TYPE_ALIAS = re.compile(r"using [A-Za-z_][A-Za-z0-9_]* =")


class Scan:
    """The names a file defines at file level, where clang-format puts them: in column 0, each as
    "name=origin" (the file's path below the source root). Two sources whose names, or those of the
    project's headers they include, meet with two origins go into different batches: two helpers of one
    name would clash, or, worse, one file would call the other's better-matching overload. Members defined
    out of their class ("A::f") are left out, and so are macro calls; a using-declaration ("using a::B;")
    has the origin "using a::B", which two files may share. A source with a lasting effect on what follows
    it (a macro left defined, a pragma, a free operator or printer) closes its batch; one that opens a
    namespace for the rest of the file ("using namespace") shares its batch only with sources that open
    the same."""

    def __init__(self, path, root):
        self.names = []
        self.usings = []
        self.includes = []
        self.closes = False
        self.origin = os.path.relpath(path, root)
        # A type's origin says so: two headers may both define one type (see Batch.accepts).
        self.type_origin = self.origin + " (type)"
        self.defined = []
        # The namespaces open at a line ("a::b::"): clang-format closes each with "}  // namespace".
        self.scopes = []
        self.scope = ""
        # The lines since the last namespace opened, while it may still be a short one; -1 once it cannot.
        self.namespace_lines = -1
        # A plain enum's enumerators follow on lines of their own until a line that starts with "}".
        self.in_enum = False
        # Whether the line before was a declaration going on over lines, and whether its names count.
        self.continued = False
        self.continued_defines = False
        for line in file_lines(file_pieces(path), NAME_LINES):
            self.read(line)
        # The macros left defined, as one list that CMake's if() reads: "N" alone reads as none.
        if self.defined and not cmake_false(";".join(self.defined)):
            self.closes = True
        self.names = unique(self.names)

    def add(self, name, origin=None):
        self.names.append(self.scope + name + "=" + (origin or self.origin))

    def read(self, line):
        if self.continued:
            self.continued = False
            if line.startswith("   "):
                further, self.continued = further_declarators(", " + line)
                if self.continued_defines:
                    for name in further:
                        self.add(name)
                return
        if self.in_enum:
            if line.startswith("}"):
                self.in_enum = False
            else:
                match = ENUMERATOR.match(line)
                if match:
                    self.add(match.group(1))
            return
        if line.startswith(" "):
            return
        # Export marks and attributes say nothing of the name.
        line = EXPORT_MARKS.sub("", line)
        # clang-format leaves the closing comment off a namespace of one line ("namespace a {", "class B;",
        # "}"): a bare brace closes it when the namespace holds at most one line that opens no block.
        short_namespace_ends = line == "}" and 0 <= self.namespace_lines <= 1
        if self.namespace_lines >= 0:
            self.namespace_lines += 1
            if OPENS_OR_CLOSES_BLOCK.search(line):
                self.namespace_lines = -1
        if line.startswith("}  // namespace") or short_namespace_ends:
            self.scopes = self.scopes[:-1]
            self.scope = "".join(self.scopes)
            return
        if line.startswith("}"):
            return
        match = NAMESPACE.match(line)
        if match:
            self.namespace_lines = 0
            # An anonymous namespace adds nothing to the names in it.
            self.scopes.append(match.group(1) + "::" if match.group(1) else "")
            self.scope = "".join(self.scopes)
            return
        if line.startswith("#") and self.read_directive(line):
            return
        match = USING_NAMESPACE.match(line)
        if match:
            self.usings.append(match.group(1))
            return
        match = USING_DECLARATION.match(line)
        if match:
            self.add(match.group(2), "using " + match.group(1))
            return
        if OPERATOR.search(line) or line.startswith("void PrintTo("):
            self.closes = True
            return
        match = INSTANTIATION.match(line)
        if match:
            self.names.append(match.group(1) + "_" + match.group(2) + "=" + self.origin)
            return
        match = MATCHER.match(line)
        if match:
            self.names.append(match.group(1) + "=" + self.origin)
            return
        if NO_NAME.match(line):
            return
        if FORWARD_DECLARATION.match(line):
            return
        # A plain enum's enumerators are read from the indented lines after it, up to a line that starts
        # with "}": its name and a body on its own line count for nothing, and after an enum of one line
        # nothing counts up to the next such line.
        if PLAIN_ENUM.match(line) and not SCOPED_ENUM.match(line):
            self.in_enum = True
            return
        match = TYPE.match(line)
        if match:
            self.add(match.group(2), self.type_origin)
            return
        self.read_declaration(line)

    def read_directive(self, line):
        """Whether the line is one of the directives that count; the others are read as any line."""
        match = QUOTED_INCLUDE.match(line)
        if match:
            self.includes.append(match.group(1))
            return True
        match = DEFINE.match(line)
        if match:
            self.defined.append(match.group(1))
            return True
        match = UNDEF.match(line)
        if match:
            self.defined = [name for name in self.defined if name != match.group(1)]
            return True
        # The X headers define common words (None, Status, Bool) as macros.
        if X_INCLUDE.match(line) or (
                PRAGMA.match(line) and not PRAGMA_ONCE.match(line)):
            self.closes = True
            return True
        return False

    def read_declaration(self, line):
        # The declarator: the last name before a parameter list, initialiser or body, template arguments
        # aside.
        previous = None
        while previous != line:
            previous = line
            line = TEMPLATE_ARGUMENTS.sub("", line)
        match = DECLARATOR_HEAD.match(line)
        after = match.group(2)
        match = LAST_NAME.search(match.group(1))
        if not match or "::" in match.group(1):
            return
        name = match.group(1)
        # A header's declarations without a body or value name what some source defines, once.
        defines = bool(VALUE_OR_BODY.search(after)) or "{" in line or (after == "[" and "=" in line)
        if TYPE_ALIAS.match(line):
            self.add(name, self.type_origin)
            self.continued_defines = False
        elif defines or not self.origin.endswith(".h"):
            self.add(name)
            self.continued_defines = True
        else:
            self.continued_defines = False
        # "int a = 1, b = 2;" defines b too; a function's parameters are no declarators.
        if "(" not in after:
            further, self.continued = further_declarators(line)
            if self.continued_defines:
                for name in further:
                    self.add(name)


class Project:
    """The project's files below ROOT, each read once a configuration."""

    def __init__(self, root, binary_dir):
        self.root = root
        self.scans = {}
        # A header's names with those of the headers it includes below the root, and the namespaces they
        # open; None while it is being read, so that two headers that include each other end.
        self.header_names = {}
        # The project's headers by file name, to find a quoted include without the include paths of its
        # target.
        self.headers_named = {}
        for folder in self.top_folders(binary_dir):
            found = []
            for directory, _, files in os.walk(folder):
                found += [os.path.join(directory, name) for name in files if name.endswith(".h")]
            for header in sorted(found):
                self.headers_named.setdefault(os.path.basename(header), []).append(header)

    def top_folders(self, binary_dir):
        """The folders below the root but the build folders."""
        for name in sorted(os.listdir(self.root)):
            folder = os.path.join(self.root, name)
            if os.path.isdir(folder) and not name.startswith("build") and folder != binary_dir:
                yield folder

    def scan(self, path):
        if path not in self.scans:
            self.scans[path] = Scan(path, self.root)
        return self.scans[path]

    def included_headers(self, path, includes):
        """The project's headers a file includes: beside it, else every header whose path ends in the
        included one."""
        folder = os.path.dirname(path)
        found = []
        for include in includes:
            beside = folder + "/" + include
            if os.path.exists(beside):
                found.append(os.path.normpath(beside))
            else:
                ending = "/" + include
                found += [h for h in self.headers_named.get(os.path.basename(include), []) if h.endswith(ending)]
        return found

    def included_names(self, path, includes):
        """The names and namespaces of the headers below the root that a file includes."""
        names = []
        usings = []
        for header in self.included_headers(path, includes):
            if header.startswith(self.root + "/") and header.endswith(".h"):
                if header not in self.header_names:
                    self.header_names[header] = None
                    scan = self.scan(header)
                    more_names, more_usings = self.included_names(header, scan.includes)
                    self.header_names[header] = (unique(scan.names + more_names), unique(scan.usings + more_usings))
                header_names, header_usings = self.header_names[header] or ([], [])
                names += header_names
                usings += header_usings
        return names, usings

    def source_files(self, binary_dir):
        for folder in self.top_folders(binary_dir):
            for directory, _, files in os.walk(folder):
                for name in sorted(files):
                    if name.endswith((".cpp", ".cc")):
                        yield os.path.join(directory, name)

    def print_sources(self, binary_dir):
        registering = []
        for path in self.source_files(binary_dir):
            pieces = file_pieces(path)
            if file_lines(pieces, REGISTER_LINES):
                registering.append(path)
            included = [re.sub(r'^#[ \t]*include[ \t]*"([^"]+)".*', r"\1", line) for line in file_lines(pieces, INCLUDE_LINES)]
            headers = self.included_headers(path, included)
            if headers:
                print(f"set({bracket('quillar_unity_includes_' + path)} {' '.join(map(bracket, headers))})")
        print(f"set(quillar_unity_registering {' '.join(map(bracket, registering))})")


class Batch:
    def __init__(self, index):
        self.index = index
        self.size = 0
        self.usings = []
        self.folder = None
        self.closed = False
        # Each name's origins in the batch.
        self.names = {}

    def accepts(self, keys, origins, usings, reasons):
        """Whether a source with these names and namespaces opened may join. A type may come from several
        headers in one source (two that both declare "using HICON = ...", or an include that ends in two
        folders' headers): the source compiles on its own with all of them, so they agree. The source
        joins when the headers it has of each such type are all in the batch, or those of the batch all in
        its own; two headers that no source has together still keep two sources apart. A clash of types is
        an error of the compile, never a silent change; any other name, a function's or a variable's (whose
        overloads could change a call), must have one origin in the batch, the same as the source's, or the
        same several: an include that ends in two folders' headers gives every source that has it both
        headers' names, though each compiles with one of them, the same one in every source of the
        target. Why a source is kept out goes to reasons (when it is a list)."""
        if self.closed or (self.size > 0 and self.usings != usings):
            return False
        source_origins = {}
        for key, origin in zip(keys, origins):
            if key in self.names and self.names[key] != [origin]:
                source_origins.setdefault(key, []).append(origin)
        if not source_origins:
            return True
        # Every origin the source has of a contested name.
        every_origin = {}
        for key, origin in zip(keys, origins):
            if key in source_origins:
                every_origin.setdefault(key, []).append(origin)
        for key, contested in source_origins.items():
            batch_origins = self.names[key]
            if sorted(every_origin[key]) == sorted(batch_origins):
                continue
            types_only = not [o for o in batch_origins + contested if not o.endswith(".h (type)")]
            within = all(origin in batch_origins for origin in contested)
            if not types_only or not (within or all(origin in contested for origin in batch_origins)):
                if reasons is not None:
                    reasons.append(f"unity: batch_{self.index} {key}: {';'.join(contested)} / {';'.join(batch_origins)}")
                return False
        return True

    def add(self, keys, origins):
        self.size += 1
        for key, origin in zip(keys, origins):
            known = self.names.setdefault(key, [])
            if origin not in known:
                known.append(origin)


def choose_batches(project, target, kind, static, paths, batch_size, reasons):
    """Puts the target's sources into batches (UNITY_GROUP). A library keeps its sources' order, so that
    its objects link in the order they did one by one and its static initialisers run as before: a batch
    holds consecutive sources, and ends after a source whose path hashes to 0 modulo the batch size, so
    that a source added or removed moves the bounds of its own batch only and the others stay in the
    compile cache. A test program's sources go to the batch their path hashes to, or the next that takes
    them, so that clashing names cost no more batches than needed. A static library's batches keep to one
    folder, whose sources serve one unit and call the same libraries."""
    largest = 2 * batch_size
    batches = []
    if kind == "TEST":
        batches = [Batch(index) for index in range((len(paths) + batch_size - 1) // batch_size)]
    current = None
    groups = {}
    for path in paths:
        scan = project.scan(path)
        # The headers of other folders count too: a header of the shared class library that one source
        # includes may define a name that a header of this folder defines again.
        header_names, header_usings = project.included_names(path, scan.includes)
        names = unique(scan.names + header_names)
        usings = sorted(unique(scan.usings + header_usings))
        keys, origins = zip(*map(key_and_origin, names)) if names else ((), ())
        path_hash = int(hashlib.md5(os.path.relpath(path, project.root).encode()).hexdigest()[:6], 16)
        chosen = None
        if kind == "TEST":
            probe = path_hash % len(batches)
            for _ in range(len(batches)):
                if batches[probe].accepts(keys, origins, usings, reasons):
                    chosen = probe
                    break
                probe = (probe + 1) % len(batches)
        elif current is not None:
            if not static or os.path.dirname(path) == batches[current].folder:
                if batches[current].accepts(keys, origins, usings, reasons):
                    chosen = current
        if chosen is None:
            chosen = len(batches)
            batches.append(Batch(chosen))
        batch = batches[chosen]
        if batch.size == 0:
            batch.usings = usings
            batch.folder = os.path.dirname(path)
        current = chosen
        groups.setdefault(f"{target}_{('00' + str(chosen))[-3:]}", []).append(path)
        batch.add(keys, origins)
        if scan.closes or batch.size >= largest or (path_hash % batch_size == 0 and kind != "TEST"):
            batch.closed = True
    return groups


def print_batches(project, targets_file, batch_size, debugging):
    with open(targets_file, encoding="utf-8") as stream:
        lines = stream.read().splitlines()
    targets = []
    for line in lines:
        if line.startswith("target "):
            targets.append((line.split(" ")[1:], []))
        elif line:
            targets[-1][1].append(line)
    reasons = [] if debugging else None
    for (target, kind, type), paths in targets:
        groups = choose_batches(project, target, kind, type == "STATIC_LIBRARY", paths, batch_size, reasons)
        for group, sources in groups.items():
            print(f"set_source_files_properties({' '.join(map(bracket, sources))} TARGET_DIRECTORY {bracket(target)}"
                  f" PROPERTIES UNITY_GROUP {bracket(group)})")
    for reason in reasons or []:
        print(f"message(STATUS {bracket(reason)})")


def main():
    sys.setrecursionlimit(10000)
    command, root, binary_dir = sys.argv[1:4]
    project = Project(root, binary_dir)
    if command == "sources":
        project.print_sources(binary_dir)
    else:
        print_batches(project, sys.argv[4], int(sys.argv[5]), sys.argv[6] == "1")


if __name__ == "__main__":
    main()
