#!/usr/bin/env python3
"""Writes the Ninja file of scripts/clang-check.sh: clang++ -fsyntax-only over every test source
of a Ninja build folder, cheaply enough for a build with an empty compiler cache.

Usage: clang-check.py <source root> <build folder> <output folder> <clang++>

- Each kind of precompiled header of the build (std, test, hosttest, ...) is precompiled once
  more with clang, with its instantiations (a kind used by a few sources only is included as text).
- The sources of one test target that share their options are checked in units of up to
  UNIT_SIZE: a unit holds the #include lines of its sources, then each source's own text in a
  namespace of its own (with #line, so that messages name the source and its lines). A target
  with more than one unit gets a header of its own on top of its kind's: the headers at the top
  of two or more of its sources.
- A unit that fails (two sources defining the same thing, say) checks its sources one by one, on
  the target's header, then on the kind's only; only the last answer of a source counts.
- A source that defines members of classes declared elsewhere, or reopens a named namespace,
  keeps the global namespace: one such source per unit.
- A source whose includes a unit could not lift (under #if, after a #define, not a header) is
  checked alone. Every check leaves a stamp and a dependency file: a second run checks only what
  changed.
"""
import collections
import json
import os
import re
import shlex
import sys

UNIT_SIZE = 32
# A kind with fewer sources than this includes its headers as text: precompiling costs more.
KIND_PCH_MIN = 8

root, build, out, clang = sys.argv[1:5]
INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')
DIRECTIVE = re.compile(r'\s*#\s*(\w+)')
KIND = re.compile(r'/CMakeFiles/qen_pch_(\w+)\.dir/cmake_pch\.hxx$')
HOLDER = re.compile(r'/CMakeFiles/qen_pch_(\w+)\.dir/cmake_pch\.hxx\.cxx$')
TARGET = re.compile(r'(?:^|/)CMakeFiles/([^/]+)\.dir/')
HEADER = ("", ".h", ".hpp", ".hxx", ".hh")
# What keeps a source in the global namespace: named namespaces (reopened from a header),
# explicit specialisations, and members defined here of classes declared elsewhere.
OPENS = re.compile(r'^[ \t]*(?:namespace[ \t]+\w+[ \t]*(?:\{|$)|template[ \t]*<[ \t]*>)', re.M)
MEMBERS = re.compile(r'^(?:.*DEFINE_MEMBERS[ \t]*\([ \t]*(\w+)|[ \t]*\w*DEFINE_MEMBERS[ \t]*$'
                     r'|[^\s#/{}][^;{}()=\n]*?\b(\w+)(?:<[^<>\n]*>)?::(?:~?\w+|operator\W+)[ \t]*\()', re.M)


def needs_global(text):
    """Whether a source's text must stay in the global namespace of its unit."""
    if OPENS.search(text):
        return True
    for m in MEMBERS.finditer(text):
        name = m.group(1) or m.group(2)
        if not name or not re.search(r'\b(?:class|struct)[ \t]+%s\b[^;]*?[{:]' % name, text):
            return True
    return False


# Options of the build that do not change what a syntax check sees, or that clang refuses.
DROPPED = {"-MD", "-c", "-fno-gnu-unique", "-fpch-preprocess", "-Winvalid-pch", "-fPIC", "-fPIE"}
DROPPED_WITH_VALUE = {"-o", "-MT", "-MF"}


def compile_args(command, source):
    """The options of one compile command of the build without its source: (options, kind of its
    precompiled header or None)."""
    args = shlex.split(command)
    first = next((i for i, a in enumerate(args) if a.endswith(("c++", "g++"))), None)
    if first is None:
        return None, None
    kept, kind, i = [], None, 0
    rest = args[first + 1:]
    while i < len(rest):
        a = rest[i]
        i += 1
        if a in DROPPED_WITH_VALUE:
            i += 1
        elif a == "-include" and i < len(rest) and KIND.search(rest[i]):
            kind = KIND.search(rest[i]).group(1)
            i += 1
        elif a in DROPPED or a == source or a.startswith(("-O", "-g", "-W")):
            pass
        else:
            kept.append(a)
    return kept, kind


def include_text(source, form, name):
    """An #include line that means the same in any file: local headers by their real path."""
    if form == '"':
        local = os.path.join(os.path.dirname(source), name)
        if os.path.isfile(local):
            return '#include "%s"' % os.path.realpath(local)
        return '#include "%s"' % name
    return "#include <%s>" % name


def split_source(source):
    """A source's includes and its text with them blanked: (includes, text), or None where a unit
    could not lift them (an include under #if or after a #define, or of something not a header)."""
    includes, text = [], []
    depth = 0
    defined = False
    with open(source, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE.match(line)
            if m:
                if depth or defined or os.path.splitext(m.group(2))[1] not in HEADER:
                    return None
                includes.append(include_text(source, m.group(1), m.group(2)))
                text.append("\n")
                continue
            d = DIRECTIVE.match(line)
            if d:
                word = d.group(1)
                if word in ("if", "ifdef", "ifndef"):
                    depth += 1
                elif word == "endif":
                    depth -= 1
                elif word in ("define", "undef"):
                    defined = True
                elif word == "pragma" and "once" in line:
                    text.append("\n")
                    continue
            text.append(line if line.endswith("\n") else line + "\n")
    return includes, "".join(text)


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if not os.path.exists(path) or open(path).read() != text:
        with open(path, "w") as f:
            f.write(text)


def q(path):
    return path.replace("$", "$$").replace(" ", "$ ").replace(":", "$:")


entries = json.load(open(os.path.join(out, "compdb.json")))
holders = {}      # kind -> (directory, options, header source)
sources = []      # (directory, options, kind, target, source)
seen = set()


def batch_sources(directory, batch):
    """The sources a unity batch of the build (build/unity/) includes, or the batch itself."""
    path = batch if os.path.isabs(batch) else os.path.join(directory, batch)
    if "/unity/" not in path or not path.startswith(build + "/") or not path.endswith(".cpp"):
        return [batch]
    found = []
    for line in open(path, encoding="utf-8", errors="replace"):
        m = re.match(r'#include "(.*)"', line)
        if m:
            found.append(os.path.normpath(os.path.join(os.path.dirname(path), m.group(1))))
    return found


for e in entries:
    options, kind = compile_args(e["command"], e["file"])
    if options is None:
        continue
    m = HOLDER.search(e["file"])
    if m:
        holders[m.group(1)] = (e["directory"], options, e["file"])
        continue
    for source in batch_sources(e["directory"], e["file"]):
        if (not source.startswith(root + "/") or "/tests/" not in source or not source.endswith(".cpp")
                or source.startswith(build + "/") or source in seen):
            continue
        seen.add(source)
        out_file = re.search(r'-o (\S+)', e["command"])
        t = TARGET.search(out_file.group(1)) if out_file else None
        sources.append((e["directory"], options, kind, t.group(1) if t else "", source))

lines = [
    "# Written by scripts/clang-check.py.",
    "clang = " + clang,
    "rule pch",
    "  command = cd $dir && $clang $options -w -x c++-header -fpch-instantiate-templates "
    "-MD -MF $out.d -o $out $in",
    "  depfile = $out.d",
    "  deps = gcc",
    "  description = precompile $out",
    "rule check",
    "  command = cd $dir && $clang $options -w -fsyntax-only -MD -MT $out -MF $out.d $in && touch $out",
    "  depfile = $out.d",
    "  deps = gcc",
    "  description = check $in",
    "rule unit",
    "  command = sh $script && touch $out",
    "  depfile = $out.d",
    "  deps = gcc",
    "  description = check $in",
    "",
]

kind_pch = {}
kind_include = {}
per_kind = collections.Counter(s[2] for s in sources if s[2])
for kind in sorted(per_kind):
    if kind not in holders:
        continue
    directory, options, header = holders[kind]
    # A copy of the build's header list: beside the original lies the build compiler's own
    # precompiled form, which clang would try to read.
    listed = os.path.join(out, "pch", kind + ".hxx")
    write_if_changed(listed, open(header[:-len(".cxx")]).read())
    if per_kind[kind] < KIND_PCH_MIN:
        kind_include[kind] = listed
        continue
    pch = os.path.join(out, "pch", kind + ".pch")
    kind_pch[kind] = pch
    lines += ["build %s: pch %s" % (q(pch), q(header)),
              "  dir = " + directory,
              "  options = " + shlex.join(options + ["-include", listed]), ""]


def with_pch(options, pch):
    return options + (["-include-pch", pch] if pch else [])


def check_alone(directory, options, source, pch):
    stamp = os.path.join(out, "stamp", os.path.relpath(source, root) + ".ok")
    return ["build %s: check %s%s" % (q(stamp), q(source), (" | " + q(pch)) if pch else ""),
            "  dir = " + directory,
            "  options = " + shlex.join(with_pch(options, pch)), ""]


def one_by_one(sources_options, stamp):
    """Shell lines checking sources alone, each on the first header that takes it; their
    dependencies go into the unit's dependency file."""
    sh = []
    for n, (source, attempts) in enumerate(sources_options):
        depfile = "%s.d%d" % (stamp, n)
        tries = []
        for k, options in enumerate(attempts):
            quiet = " 2>/dev/null" if k + 1 < len(attempts) else ""
            tries.append(shlex.join([clang] + options + ["-w", "-fsyntax-only", "-MD", "-MT", stamp,
                                                         "-MF", depfile, source]) + quiet)
        sh.append("{ %s; } || status=1" % " || ".join(tries))
    return sh


groups = collections.defaultdict(list)
for s in sources:
    if s[2] in kind_include:
        s = (s[0], s[1] + ["-include", kind_include[s[2]]], s[2], s[3], s[4])
    groups[(s[3], s[2], shlex.join(s[1]))].append(s)

count = 0
names = collections.Counter()
for (target, kind, _), group in sorted(groups.items()):
    count += len(group)
    base = kind_pch.get(kind)
    directory, options = group[0][0], group[0][1]
    split = {s[4]: split_source(s[4]) for s in group} if target else {}
    lifted = [s for s in group if split.get(s[4])]
    for s in group:
        if not split.get(s[4]):
            lines += check_alone(s[0], s[1], s[4], base)
    if not lifted:
        continue
    names[target] += 1
    name = target + ("" if names[target] == 1 else "-%d" % names[target])
    open_ = [s for s in lifted if needs_global(split[s[4]][1])]
    wrapped = [s for s in lifted if s not in open_]
    units = max((len(lifted) + UNIT_SIZE - 1) // UNIT_SIZE, len(open_))
    pch = base
    if units > 1:
        uses = collections.Counter()
        for s in lifted:
            uses.update(list(dict.fromkeys(split[s[4]][0])))
        common = [inc for inc in uses if uses[inc] > 1]
        if common:
            header = os.path.join(out, "pch", name + ".h")
            write_if_changed(header, "".join(inc + "\n" for inc in common))
            pch = os.path.join(out, "pch", name + ".pch")
            lines += ["build %s: pch %s%s" % (q(pch), q(header), (" | " + q(base)) if base else ""),
                      "  dir = " + directory,
                      "  options = " + shlex.join(with_pch(options, base)), ""]
    for u in range(units):
        part = open_[u:u + 1] + wrapped[u::units]
        unit = os.path.join(out, "unit", "%s-%d.cpp" % (name, u))
        stamp = os.path.join(out, "stamp", "%s-%d.ok" % (name, u))
        text = "".join(inc + "\n" for inc in dict.fromkeys(i for s in part for i in split[s[4]][0]))
        for n, s in enumerate(part):
            if s in open_:
                text += '#line 1 "%s"\n%s' % (s[4], split[s[4]][1])
            else:
                text += 'namespace clang_check_unit_%d {\n#line 1 "%s"\n%s}\n' % (n, s[4], split[s[4]][1])
        write_if_changed(unit, text)
        attempts = [with_pch(options, pch)] + ([with_pch(options, base)] if pch != base else [])
        sh = ["cd %s || exit 1" % shlex.quote(directory),
              "rm -f %s.d*" % shlex.quote(stamp),
              shlex.join([clang] + with_pch(options, pch) + ["-w", "-fsyntax-only", "-MD", "-MT", stamp,
                                                             "-MF", stamp + ".d", unit]) + " 2>/dev/null && exit 0",
              "status=0"]
        sh += one_by_one([(s[4], attempts) for s in part], stamp)
        sh += ["cat %s.d[0-9]* > %s.d 2>/dev/null", "exit $status"]
        sh[-2] = sh[-2] % (shlex.quote(stamp), shlex.quote(stamp))
        script = unit[:-len(".cpp")] + ".sh"
        write_if_changed(script, "\n".join(sh) + "\n")
        lines += ["build %s: unit %s | %s%s" % (q(stamp), q(unit), q(script), (" " + q(pch)) if pch else ""),
                  "  script = " + script, ""]

with open(os.path.join(out, "build.ninja"), "w") as f:
    f.write("\n".join(lines) + "\n")
print(count)
