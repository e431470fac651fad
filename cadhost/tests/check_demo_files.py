#!/usr/bin/python3
"""Checks what `cadhost --demo` wrote and printed: the report in short sections, model space in
titled areas that do not overlap, pictures fitted to the model at a scale where a 1500 mm duct
is at least 100 pixels long with the drawing spread over the picture, the layout picture, and
the exchange files read back by outside readers (openpyxl, gzip, json).

usage: check_demo_files.py OUT_DIR OUTPUT_FILE PROGRAM
"""
import gzip
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

import openpyxl

# Drawing units per millimetre of the demo drawing; the host's red line is 70 units long.
UNIT = 0.02
HOST_LINE_UNITS = 70.0
MAX_SECTION_LINES = 20

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def sections(output):
    """{name: [lines]} of the '== name ==' sections."""
    result, name = {}, None
    for line in output.splitlines():
        m = re.fullmatch(r"== (.+) ==", line)
        if m:
            name = m.group(1)
            result[name] = []
        elif name is not None:
            result[name].append(line)
    return result


def areas(lines):
    """[(title, minx, maxx, miny, maxy)] of the layout's area lines."""
    found = []
    for line in lines:
        m = re.match(r'\s+Area "([^"]+)": \d+ objects, x (-?[\d.]+)\.\.(-?[\d.]+), y (-?[\d.]+)\.\.(-?[\d.]+)', line)
        if m:
            found.append((m.group(1),) + tuple(float(v) for v in m.groups()[1:]))
    return found


def overlap(a, b):
    return a[1] < b[2] and b[1] < a[2] and a[3] < b[4] and b[3] < a[4]


def svg_points(text):
    """Every coordinate pair drawn in the picture, with the picture's size."""
    m = re.search(r'<svg [^>]*width="([\d.]+)" height="([\d.]+)"', text)
    width, height = float(m.group(1)), float(m.group(2))
    points = []
    for attr in re.findall(r'points="([^"]+)"', text):
        for pair in attr.split():
            x, y = pair.split(",")
            points.append((float(x), float(y)))
    for x1, y1, x2, y2 in re.findall(r'<line x1="([-\d.]+)" y1="([-\d.]+)" x2="([-\d.]+)" y2="([-\d.]+)"', text):
        points += [(float(x1), float(y1)), (float(x2), float(y2))]
    for d in re.findall(r' d="([^"]+)"', text):
        for x, y in re.findall(r"(-?[\d.]+),(-?[\d.]+)", d):
            points.append((float(x), float(y)))
    for x, y in re.findall(r'<text x="([-\d.]+)" y="([-\d.]+)"', text):
        points.append((float(x), float(y)))
    return width, height, points


def host_line_pixels(text):
    """Length in pixels of the host's red line, a horizontal polyline of two points."""
    for points in re.findall(r'<polyline points="([^"]+)" fill="none" stroke="#ff0000"', text):
        pairs = [tuple(float(v) for v in p.split(",")) for p in points.split()]
        if len(pairs) == 2 and abs(pairs[0][1] - pairs[1][1]) < 1e-6:
            return abs(pairs[1][0] - pairs[0][0])
    return None


def check_picture(path, spread):
    text = path.read_text(encoding="utf-8")
    pixels = host_line_pixels(text)
    if not check(pixels is not None, f"{path.name}: the host's line is not drawn"):
        return
    duct = pixels / HOST_LINE_UNITS * 1500.0 * UNIT
    check(duct >= 100.0, f"{path.name}: a 1500 mm duct is {duct:.0f} px long, not at least 100")
    width, height, points = svg_points(text)
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    # Fitted: the drawing reaches every margin of the picture (its margin is 24 px).
    check(min(xs) <= 48 and max(xs) >= width - 48 and min(ys) <= 48 and max(ys) >= height - 48,
          f"{path.name}: not fitted to the drawing ({min(xs):.0f}..{max(xs):.0f} of {width:.0f}, "
          f"{min(ys):.0f}..{max(ys):.0f} of {height:.0f})")
    if spread:
        # Most cells of a 4 x 4 grid over the picture hold drawn content.
        cells = {(min(3, int(4 * x / width)), min(3, int(4 * y / height))) for x, y in points
                 if 0 <= x <= width and 0 <= y <= height}
        check(len(cells) >= 10, f"{path.name}: drawn content in only {len(cells)} of 16 cells")


def main():
    out_dir, output_file, program = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
    output = output_file.read_text(encoding="utf-8")
    parts = sections(output)

    for name in ("Modules", "Drawing", "Layout", "Layout viewport", "Take-off", "Cable-tray take-off",
                 "Saved and read back", "Pictures", "Exchange"):
        check(name in parts, f"no section {name}")
    for name, lines in parts.items():
        check(len(lines) <= MAX_SECTION_LINES, f"section {name} has {len(lines)} lines")
    # One line per module with its class count; no class list without --classes.
    modules = [l for l in parts.get("Modules", []) if re.fullmatch(r"\S+\.dbx: \d+ classes", l)]
    check(len(modules) >= 7, f"{len(modules)} module lines")
    check(not re.search(r"^Class\s+Parent", output, re.M), "the class list is printed without --classes")

    found = areas(parts.get("Layout", []))
    titles = {a[0] for a in found}
    for title in ("Lüftung", "Rohrleitung", "Kabeltrasse", "Flächenheizung", "Gebäude", "VDI-Produkt", "Beschriftung"):
        check(title in titles, f"no area {title}")
    for i, a in enumerate(found):
        for b in found[i + 1:]:
            check(not overlap(a, b), f"areas {a[0]} and {b[0]} overlap")
    svg = (out_dir / "demo.svg").read_text(encoding="utf-8")
    for title in titles:
        check(f">{title}</text>" in svg, f"demo.svg has no title {title}")

    check_picture(out_dir / "demo.svg", spread=True)
    views = sorted(out_dir.glob("demo-[A-Z]_*.svg"))
    check(len(views) >= 8, f"{len(views)} view pictures")
    for view in views:
        check_picture(view, spread=False)

    # The layout viewport's hidden-line view covers every model-space object that draws anything
    # (the drawing read back has them all but the multi-text), drawn in paper space.
    m = re.search(r"Hidden-line view of the whole model \((\d+) objects, (\d+) more that draw nothing\)[^:]*: "
                  r"(\d+) blocks", output)
    entities = re.search(r"demo\.svg \((\d+) model-space entities", output)
    if check(m and entities, "no hidden-line view or model-space count reported"):
        covered, blank, total = int(m.group(1)), int(m.group(2)), int(entities.group(1))
        check(covered + blank >= total and blank <= 3, f"the hidden-line view covers {covered} of {total} objects")
        check(int(m.group(3)) >= covered // 2, f"the hidden-line view made {m.group(3)} blocks")
    layout = (out_dir / "demo-layout.svg").read_text(encoding="utf-8")
    check(layout.count("<polyline") + layout.count("<line") > 300, "demo-layout.svg draws too little")

    # The exchange files, read by outside readers.
    book = openpyxl.load_workbook(out_dir / "demo.xlsx")
    check("QENTAR" in book.sheetnames, f"demo.xlsx sheets {book.sheetnames}")
    if "QENTAR" in book.sheetnames:
        rows = list(book["QENTAR"].iter_rows(values_only=True))
        check(rows and "QEN_ELEMENT_TYPE" in rows[0] and "LAYER" in rows[0], f"demo.xlsx header {rows[:1]}")
        check(len(rows) >= 6, f"demo.xlsx has {len(rows)} rows")
    model = json.loads(gzip.decompress((out_dir / "demo.json.gz").read_bytes()))
    check(model.get("metadata", {}).get("formatVersion") == 3, "demo.json.gz is no three.js model of format 3")
    check(len(model.get("geometries", [])) > 0 or len(model.get("vertices", [])) > 0,
          "demo.json.gz has no geometry")
    step = (out_dir / "demo.stp").read_text(encoding="utf-8", errors="replace")
    check(step.startswith("ISO-10303-21;") and step.rstrip().endswith("END-ISO-10303-21;"),
          "demo.stp is no STEP file")
    check("FACETED_BREP" in step, "demo.stp has no faceted boundary representation")
    check((out_dir / "demo.ifc").exists(), "demo.ifc missing")

    # --classes adds the full class list.
    with tempfile.TemporaryDirectory() as folder:
        listed = subprocess.run([program, "--demo", "--classes", "--out", folder], capture_output=True, text=True)
        check(listed.returncode == 0, f"--classes run: exit code {listed.returncode}")
        check(re.search(r"^Class\s+Parent", listed.stdout, re.M) and "qenDbDuct" in listed.stdout,
              "--classes prints no class list")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
