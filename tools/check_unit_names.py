#!/usr/bin/env python3
"""Fails when two sources of one library or test program could clash in a unity batch.

The build compiles the sources of a target in batches (CMake's unity build), so whether two sources
that define the same file-scope name share a unit depends on where a batch boundary falls. This
check takes that luck out:

1. It configures a build folder with the whole target as one batch (GLOAM_UNITY_BATCH=100000) and
   compiles every library and test program as that one unit with -fsyntax-only. Any error there
   (a redefinition, an ambiguous call) fails the check with the compiler's own message.
2. It scans the sources for functions at namespace scope (attributes in front of them included) and
   fails when a function that only its own file sees (in an anonymous namespace or `static`) shares
   its name and enclosing namespace with a function another source of the target defines or
   declares, internal or not: in one unit they compile as overloads, and a call may then quietly
   pick the neighbour's. A file-scope `using namespace` in a source fails too: in a unit it reaches
   every source after it.

Usage: tools/check_unit_names.py [BUILD_FOLDER]   (default build/names; GLOAM_JOBS sets parallelism)
       tools/check_unit_names.py --scan SOURCE...   (the scan of 2. alone, the sources as one target)
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def configure(build):
    cmd = ["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_C_COMPILER=clang",
           "-DCMAKE_CXX_COMPILER=clang++", "-DCMAKE_BUILD_TYPE=Debug", "-DGLOAM_UNITY=ON",
           "-DGLOAM_UNITY_BATCH=100000", "-DGLOAM_TESTS=ON", "-DGLOAM_TOOLS=OFF", "-DGLOAM_BENCH=OFF",
           "-DGLOAM_FUZZ=OFF", "-DGLOAM_SANITIZE=OFF"]
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        sys.stdout.write(done.stdout)
        sys.exit("check_unit_names: configuring %s failed" % build)


def target_of(unity_file):
    m = re.search(r"/CMakeFiles/([^/]+)\.dir/Unity/", unity_file)
    return m.group(1) if m else unity_file


def syntax_command(entry, build):
    """The entry's compile, without output or precompiled header, checking syntax only."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    if os.path.basename(args[0]) == "ccache":
        args = args[1:]
    out = [args[0]]
    i = 1
    while i < len(args):
        a = args[i]
        if a in ("-o", "-MF", "-MT", "-MQ"):
            i += 2
            continue
        if a in ("-c", "-MD", "-MMD", "-Winvalid-pch") or a == entry["file"]:
            i += 1
            continue
        # The precompiled header is made by a build; its text header gives the same declarations.
        if a == "-Xclang" and i + 1 < len(args) and args[i + 1] == "-include-pch":
            i += 4
            continue
        out.append(a)
        i += 1
    return out + ["-fsyntax-only", "-ferror-limit=0", "-w", entry["file"]]


def compile_units(build, jobs):
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = [e for e in json.load(f) if "/Unity/unity_" in e["file"]]
    failures, seconds_of = [], {}

    def run(entry):
        started = time.monotonic()
        done = subprocess.run(syntax_command(entry, build), cwd=entry["directory"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return entry, done, time.monotonic() - started

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for entry, done, seconds in pool.map(run, entries):
            seconds_of[target_of(entry["file"])] = seconds
            if done.returncode != 0:
                failures.append(target_of(entry["file"]))
                print("check_unit_names: %s does not compile as one unit:" % target_of(entry["file"]))
                sys.stdout.write(done.stdout)
    slowest = sorted(seconds_of.items(), key=lambda item: -item[1])[:3]
    print("check_unit_names: compiled %d units, %.0f s of compiler time; slowest %s"
          % (len(entries), sum(seconds_of.values()), ", ".join("%s %.0f s" % item for item in slowest)))
    return entries, failures


# ---- the scan of the sources ----

def unity_sources(unity_file):
    with open(unity_file) as f:
        return re.findall(r'^#include "([^"]+\.(?:cpp|cxx|cc|c))"', f.read(), re.M)


STRIP = re.compile(
    r'//[^\n]*|/\*.*?\*/'                       # comments
    r'|R"([^(\s]*)\(.*?\)\1"'                   # raw strings
    r'|"(?:\\.|[^"\\\n])*"'                     # strings
    r"|(?<![0-9A-Za-z_])'(?:\\.|[^'\\\n])+'"    # characters (not digit separators)
    r'|^[ \t]*#(?:[^\n]*\\\n)*[^\n]*',          # preprocessor lines
    re.S | re.M)
TOKEN = re.compile(r'[A-Za-z_][A-Za-z_0-9]*|\d[\w.\']*|::|->|>>|<<|\S')
MACRO = re.compile(r'^[A-Z][A-Z0-9_]*$')
KEYWORDS = {"const", "constexpr", "static", "inline", "extern", "thread_local", "volatile", "mutable",
            "constinit", "consteval", "unsigned", "signed", "long", "short", "int", "char", "bool",
            "float", "double", "void", "auto", "struct", "class", "union", "enum", "typename",
            "noexcept", "override", "final"}


def tokens_of(path):
    with open(path, errors="replace") as f:
        text = f.read()
    text = STRIP.sub(lambda m: '""' if m.group(0)[:1] in "R\"'" else "\n" * m.group(0).count("\n"), text)
    return TOKEN.findall(text)


def skip_group(toks, i, open_, close):
    """toks[i] is `open_`: the index after its matching `close`."""
    depth = 0
    while i < len(toks):
        if toks[i] == open_:
            depth += 1
        elif toks[i] == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


ATTRIBUTE_WORDS = ("__attribute__", "__declspec", "alignas")


def without_attributes(head):
    """The head without its attribute groups (`[[...]]`, `__attribute__((...))`, `__declspec(...)`,
    `alignas(...)`), wherever they stand: they say nothing about the name."""
    out, i = [], 0
    while i < len(head):
        if head[i:i + 2] == ["[", "["]:
            i = skip_group(head, i, "[", "]")
            continue
        if head[i] in ATTRIBUTE_WORDS and i + 1 < len(head) and head[i + 1] == "(":
            i = skip_group(head, i + 1, "(", ")")
            continue
        out.append(head[i])
        i += 1
    return out


def declared_name(head):
    """(name, kind) that a namespace-scope declaration head declares, or None."""
    # Attributes and template heads say nothing about the name.
    h = without_attributes(head)
    if h[:1] == ["template"]:
        if h[1:2] != ["<"]:
            return None
        depth, i = 0, 1
        while i < len(h):
            depth += {"<": 1, ">": -1, ">>": -2}.get(h[i], 0)
            i += 1
            if depth <= 0:
                break
        if not h[i:]:
            return None
        if h[i - 1:i] == [">"] and h[1:3] == ["<", ">"]:
            return None  # an explicit specialisation belongs to its template
        h = h[i:]
    if not h or "operator" in h or h[0] in ("friend", "extern", "static_assert", "namespace"):
        return None
    if h[0] == "using":
        if h[1:2] == ["namespace"]:
            return None
        if len(h) > 2 and h[2] == "=":
            return h[1], "alias"
        return None
    if h[0] == "typedef":
        idents = [t for t in h if re.match(r"[A-Za-z_]\w*$", t)]
        return (idents[-1], "alias") if idents else None
    for k, t in enumerate(h):
        if t in ("struct", "class", "union", "enum"):
            if k + 1 < len(h) and h[k + 1] in ("class", "struct"):
                k += 1
            if k + 1 < len(h) and re.match(r"[A-Za-z_]\w*$", h[k + 1]) and h[k + 1] not in KEYWORDS:
                # `struct Foo` followed by a declarator is a variable of that type.
                rest = h[k + 2:]
                if not rest or rest[0] in (":", "final", "{"):
                    return h[k + 1], "type"
            break
    # A function or a variable: the last plain identifier before the declarator ends.
    angle, name, prev, before_name, name_at = 0, None, None, None, -1
    for k, t in enumerate(h):
        if t == "<" and prev is not None and re.match(r"[A-Za-z_]\w*$", prev):
            angle += 1
        elif t == ">" and angle:
            angle -= 1
        elif t == ">>" and angle:
            angle = max(0, angle - 2)
        elif angle == 0 and t in ("(", "[", "=", "{", ":", ";", ","):
            if t == "(" and name == "decltype":
                return None
            if name is None or name in KEYWORDS:
                return None
            if before_name == "::":
                # `x::name(`: a function defined outside its namespace (or a class member).
                qualifier = qualifier_of(h, name_at)
                if t != "(" or qualifier is None:
                    return None
                return name, "qualified function", qualifier
            # `name (` is a function unless it is a variable's direct initialisation; either way a name.
            return name, ("function" if t == "(" else "variable")
        elif angle == 0 and re.match(r"[A-Za-z_]\w*$", t):
            name, before_name, name_at = t, prev, k
        prev = t
    return None


def qualifier_of(head, at):
    """The qualifier of the name at head[at]: "a::b" for `a::b::name`, "::a" for `::a::name`; None
    when a part of it is not a plain name (a template's arguments: a class's member)."""
    parts = []
    i = at - 1
    while i >= 0 and head[i] == "::":
        before = head[i - 1] if i > 0 else None
        if before is not None and re.match(r"[A-Za-z_]\w*$", before) and before not in KEYWORDS:
            parts.append(before)
            i -= 2
            continue
        if before in (">", ")", "]"):
            return None
        return "::" + "::".join(reversed(parts))  # from the global namespace
    return "::".join(reversed(parts))


def scan(path):
    """[(namespace, name, kind, internal)] for the namespace-scope names of a source, and a list of
    file-scope `using namespace` directives."""
    toks = tokens_of(path)
    names, directives = [], []
    stack = []  # per open scope: a namespace name, "" for anonymous, None for a linkage block
    head = []
    i = 0

    def close_statement(body):
        nonlocal head
        if head:
            found = declared_name(head)
            if found and found[1] == "qualified function":
                # Kept in the namespace it names, resolved by scan_sources.
                name, _, qualifier = found
                ns = "::".join(s for s in stack if s)
                names.append((ns, name, "qualified function " + qualifier, False, body))
            elif found:
                name, kind = found
                anon = "" in stack
                plain = without_attributes(head)
                static = "static" in plain[:plain.index(name)] if name in plain else False
                ns = "::".join(s for s in stack if s)
                # Every function is kept, internal or not: an internal one beside another source's
                # ordinary function of the same name is an overload set in one unit too.
                names.append((ns, name, kind, anon or static, body))
        head = []

    while i < len(toks):
        t = toks[i]
        if t == "namespace" and not head:
            j = i + 1
            parts = []
            while j < len(toks) and toks[j] not in ("{", "=", ";"):
                if toks[j] not in ("::", "inline"):
                    parts.append(toks[j])
                j += 1
            if j < len(toks) and toks[j] == "{":
                stack.append("::".join(parts))
                i = j + 1
                continue
            i = j + 1  # a namespace alias
            continue
        if t == "extern" and not head and i + 2 < len(toks) and toks[i + 1] == '""' and toks[i + 2] == "{":
            stack.append(None)
            i += 3
            continue
        if t == "using" and not head and i + 1 < len(toks) and toks[i + 1] == "namespace":
            j = i
            while j < len(toks) and toks[j] != ";":
                j += 1
            directives.append("".join(toks[i + 2:j]))
            i = j + 1
            continue
        if t == "}" and not head:
            if stack:
                stack.pop()
            i += 1
            continue
        if not head and MACRO.match(t) and i + 1 < len(toks) and toks[i + 1] == "(":
            # A macro's invocation: what it declares is not visible here.
            j = skip_group(toks, i + 1, "(", ")")
            if j < len(toks) and toks[j] == "{":
                j = skip_group(toks, j, "{", "}")
            if j < len(toks) and toks[j] == ";":
                j += 1
            i = j
            continue
        if t == ";":
            close_statement(False)
            i += 1
            continue
        if t == "{":
            found = declared_name(head) if head else None
            is_function = found is not None and found[1] == "function" and "=" not in head
            is_type = found is not None and found[1] == "type"
            head_before = list(head)
            i = skip_group(toks, i, "{", "}")
            if is_function or (head_before and head_before[-1] == ")"):
                head = head_before
                close_statement(True)
                continue
            if is_type:
                head = head_before
                close_statement(True)
                # Declarators after the class body (`} name;`) are left to the next statement.
                head = []
                if i < len(toks) and toks[i] == ";":
                    i += 1
                else:
                    # `struct {...} name;` declares name: keep a head that says so.
                    head = ["struct", "_"]
                continue
            head = head_before + ["{", "}"]
            continue
        head.append(t)
        i += 1
    return names, directives


def scan_sources(target, sources):
    """The problems of one target's sources (see scan_targets)."""
    problems = []
    internal_in, declared_in = {}, {}
    qualified = []  # (namespace the definition stands in, qualifier, name, source)
    namespaces = set()
    for src in sources:
        rel = os.path.relpath(src, ROOT)
        names, directives = scan(src)
        if rel.startswith("src" + os.sep):
            for d in directives:
                problems.append("%s: a file-scope `using namespace %s` reaches every source after it in "
                                "a unit of %s; qualify the names, or put it in a function" % (rel, d, target))
        for ns, name, kind, internal, _ in names:
            parts = ns.split("::") if ns else []
            namespaces.update("::".join(parts[:n]) for n in range(1, len(parts) + 1))
            if kind == "function":
                (internal_in if internal else declared_in).setdefault((ns, name), set()).add(rel)
            elif kind.startswith("qualified function "):
                qualified.append((ns, kind[len("qualified function "):], name, rel))
    # `int x::helper(double)` defines a function of namespace x, looked up from where it stands; a
    # qualifier that names no namespace of the target is a class, whose members clash with nothing.
    for ns, qualifier, name, rel in qualified:
        if qualifier.startswith("::"):
            candidates = [qualifier[2:]]
        else:
            parts = ns.split("::") if ns else []
            candidates = ["::".join(parts[:n] + [qualifier]) for n in range(len(parts), -1, -1)]
        for target_ns in candidates:
            if target_ns in namespaces or target_ns == "":
                declared_in.setdefault((target_ns, name), set()).add(rel)
                break
    for (ns, name), files in sorted(internal_in.items()):
        qualified = (ns + "::" if ns else "") + name
        others = declared_in.get((ns, name), set()) - files
        if len(files) > 1:
            problems.append("%s: the file-scope function `%s` is defined by %d sources (%s): in one unit "
                            "they are overloads and a call may pick the neighbour's; give each a name of "
                            "its own or share one in a header"
                            % (target, qualified, len(files), ", ".join(sorted(files))))
        elif others:
            problems.append("%s: the file-scope function `%s` of %s has the name of a function that %s "
                            "declares: in one unit they are overloads and the helper's calls may pick the "
                            "other; give the helper a name of its own"
                            % (target, qualified, ", ".join(sorted(files)), ", ".join(sorted(others))))
    return problems


def scan_targets(entries):
    """Problems the compile of one unit cannot see: an internal function whose name another source
    of the target also gives a function, internal or not (in one unit they compile as overloads), and
    a library source's file-scope `using namespace`. Two variables, types or templates of one name
    fail the compile itself; two aliases of one type are harmless."""
    problems = []
    for entry in entries:
        problems += scan_sources(target_of(entry["file"]), unity_sources(entry["file"]))
    return problems


def scan_only(sources):
    """`--scan SOURCE...`: the scan alone, of the given sources as one target (no build)."""
    problems = scan_sources("scanned", sources)
    for p in problems:
        print("check_unit_names: " + p)
    return 1 if problems else 0


def main():
    if sys.argv[1:2] == ["--scan"]:
        return scan_only(sys.argv[2:])
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "names"))
    jobs = int(os.environ.get("GLOAM_JOBS", len(os.sched_getaffinity(0))))
    started = time.monotonic()
    configure(build)
    entries, failures = compile_units(build, jobs)
    problems = scan_targets(entries)
    for p in problems:
        print("check_unit_names: " + p)
    seconds = time.monotonic() - started
    if failures or problems:
        print("check_unit_names: FAILED (%d targets do not compile as one unit, %d file-scope names shared)"
              " in %.0f s" % (len(failures), len(problems), seconds))
        return 1
    print("check_unit_names: %d targets compile as one unit, no file-scope name shared (%.0f s)"
          % (len(entries), seconds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
