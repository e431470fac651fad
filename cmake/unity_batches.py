#!/usr/bin/env python3
"""Groups a target's sources into unity batches (see qen_unity_builds in QenBuild.cmake).

    unity_batches.py TARGET SIZE FOLDER SOURCE...

Writes FOLDER/TARGET_<n>.cpp, each including up to SIZE sources by paths relative to itself (a
file is rewritten only when its text changes), and prints the batch files. Two sources whose
file-local names (anonymous namespace or static: functions, constants, types, aliases) are the
same go into different batches, and so do sources that open different namespaces at file scope
(using namespace); the names are found by a simple scan of the text, so a clash it misses is a
compile error: list the source in QEN_UNITY_ALONE then.
"""
import os
import re
import sys


TOKENS = re.compile(r"""//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'""", re.S)


def strip(text):
    """The text without comments and with empty literals, preprocessor lines dropped."""
    text = TOKENS.sub(lambda m: " " if m.group(0).startswith("/") else '""', text)
    return "\n".join(line for line in text.split("\n") if not line.lstrip().startswith("#"))


KEYWORDS = {"operator", "if", "for", "while", "switch", "return", "sizeof", "decltype", "alignas"}


def declared(head, internal, names):
    head = " ".join(head.split())
    if not head or head.startswith(("using namespace", "static_assert", "TEST", "INSTANTIATE", "namespace")):
        return
    if not internal and not re.match(r"(template\s*<.*>\s*)?((inline|constexpr)\s+)*static\b", head):
        return
    m = re.match(r"(template\s*<.*?>\s*)?(struct|class|union|enum(\s+class)?)\s+(\w+)", head)
    if m:
        names.add(m.group(4))
        return
    m = re.match(r"using\s+(\w+)\s*=", head)
    if m:
        names.add(m.group(1))
        return
    m = re.match(r"([^=(]*?)(\b[A-Za-z_]\w*)\s*\(", head)
    if m:
        # A macro of the host's class declarations (ACRX_DXF_DEFINE_MEMBERS) is no name.
        if m.group(2) not in KEYWORDS and not re.fullmatch(r"[A-Z][A-Z0-9_]+", m.group(2)):
            names.add(m.group(2))
        return
    m = re.match(r"([^=({\[]*?)(\b[A-Za-z_]\w*)\s*(=|\{|\[|$)", head)
    if m:
        names.add(m.group(2))


def using_directives(path):
    """The namespaces (other than the standard library's) that the source opens at file scope:
    their names would meet those of the sources after it, so such sources share batches only
    with sources that open the same."""
    text = strip(open(path, encoding="utf-8", errors="replace").read())
    return frozenset(n for n in re.findall(r"^using\s+namespace\s+([\w:]+)\s*;", text, re.M)
                     if not re.match(r"(::)?std\b", n))


def local_names(path):
    """Names with internal linkage declared at namespace scope in the source."""
    text = strip(open(path, encoding="utf-8", errors="replace").read())
    names, scopes, statement = set(), [], []
    for c in text:
        if c in "{;":
            head = "".join(statement).strip()
            if "other" not in scopes:
                declared(head, "anon" in scopes, names)
            if c == "{":
                m = re.search(r"\bnamespace\s*(\w*(::\w+)*)?\s*$", head)
                if m and "other" not in scopes:
                    scopes.append("ns" if m.group(1) else "anon")
                elif re.search(r'\bextern\s+""\s*$', head):
                    scopes.append("ns")
                else:
                    scopes.append("other")
            statement = []
        elif c == "}":
            if scopes:
                scopes.pop()
            statement = []
        else:
            statement.append(c)
    return names


def main():
    target, size, folder, sources = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
    batches = []  # [sources, names, using-directives]
    for source in sources:
        names, usings = local_names(source), using_directives(source)
        for batch in batches:
            if len(batch[0]) < size and not names & batch[1] and usings == batch[2]:
                break
        else:
            batch = [[], set(), usings]
            batches.append(batch)
        batch[0].append(source)
        batch[1] |= names
    os.makedirs(folder, exist_ok=True)
    for n, (members, _, _) in enumerate(batches):
        text = "// Sources of %s compiled as one unit.\n" % target + "".join(
            '#include "%s"\n' % os.path.relpath(s, folder) for s in members)
        path = os.path.join(folder, "%s_%d.cpp" % (target, n))
        if not os.path.exists(path) or open(path).read() != text:
            with open(path, "w") as out:
                out.write(text)
        print(path)
    # Batches of an earlier configuration that are no longer used.
    for name in os.listdir(folder):
        m = re.fullmatch(re.escape(target) + r"_(\d+)\.cpp", name)
        if m and int(m.group(1)) >= len(batches):
            os.remove(os.path.join(folder, name))


if __name__ == "__main__":
    main()
