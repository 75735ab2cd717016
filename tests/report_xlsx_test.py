#!/usr/bin/python3
"""The workbook of kalvorin-report --format xlsx read back with openpyxl and
compared, cell by cell, with the CSV report of the same file: every number a
number equal to the CSV's, every text the CSV's, each verdict outside the
tolerance in the HTML report's colour, a sheet for each table of the
Markdown report. Usage: report_xlsx_test.py REPORT TOP"""
import csv
import io
import subprocess
import sys
import tempfile

import openpyxl

report, top = sys.argv[1], sys.argv[2]
failures = []

# The CSV columns of each sheet of the guys, in the order of its columns.
SHEETS = {
    "Guys": ["guy", "anchor_distance_ft", "guy_height_ft", "wire", "breaking_strength_lb", "weight_lb_per_ft",
             "chord_ft", "guy_angle_deg", "total_weight_lb"],
    "Tensions": ["guy", "intercept_angle_deg", "intercept_distance_ft", "intercept_tension_lb", "intercept_percent",
                 "pulse_tension_lb", "pulse_percent", "methods_differ_percent"],
    "Both intercepts": ["guy", "intercept_angle_deg", "angle_tension_lb", "intercept_distance_ft",
                        "distance_tension_lb", "intercept_difference_lb", "intercept_judged_by"],
    "Design": ["guy", "design_tension_lb", "design_percent", "design_temperature_f", "temperature_f",
               "design_tension_at_temperature_lb", "temperature_correction"],
    "Against design": ["guy", "allowed_low_lb", "allowed_high_lb", None, "intercept_deviation_percent",
                       "intercept_verdict", "pulse_deviation_percent", "pulse_verdict"],
    "Intervals": ["guy", None, "intercept_verdict", None, "pulse_verdict"],
    "Intercept along": ["guy", "intercept_tension_lb", "intercept_tension_tower_lb", "intercept_tension_average_lb",
                        "intercept_worksheet_tension_lb"],
    "Pulse along": ["guy", "pulse_tension_lb", "pulse_tension_tower_lb", "pulse_tension_average_lb",
                    "pulse_worksheet_tension_lb"],
    "Expected": ["guy", "target_lb", "expected_pulses", "expected_pulse_period_s",
                 "expected_time_10_returns_at_allowed_low_s", "expected_time_10_returns_s",
                 "expected_time_10_returns_at_allowed_high_s"],
    "Expected intercepts": ["guy", "expected_intercept_distance_at_allowed_low_ft", "expected_intercept_distance_ft",
                            "expected_intercept_distance_at_allowed_high_ft",
                            "expected_intercept_angle_at_allowed_low_deg", "expected_intercept_angle_deg",
                            "expected_intercept_angle_at_allowed_high_deg"],
    "Since": ["guy", "since_previous", "previous_intercept_percent_of_design", "intercept_percent_of_design",
              "intercept_change_percent_of_design", "previous_pulse_percent_of_design", "pulse_percent_of_design",
              "pulse_change_percent_of_design"],
}
# With a band, each verdict stands beside the percent of the breaking
# strength it is judged by, and the methods' difference beside the deviations.
BAND_SHEETS = dict(SHEETS)
BAND_SHEETS["Tensions"] = ["guy", "intercept_angle_deg", "intercept_distance_ft", "intercept_tension_lb",
                           "intercept_percent", "intercept_verdict", "pulse_tension_lb", "pulse_percent",
                           "pulse_verdict"]
BAND_SHEETS["Against design"] = ["guy", "design_tension_at_temperature_lb", "allowed_low_lb", "allowed_high_lb",
                                 "intercept_deviation_percent", "pulse_deviation_percent", "methods_differ_percent"]
SI = [("_lb_per_ft", "_kg_per_m"), ("_ft", "_m"), ("_lb", "_kn"), ("_f", "_c")]
FLAGGED = "FFA01F12"


def in_si(name):
    for us, si in SI:
        if name.endswith(us):
            return name[: -len(us)] + si
    return name


def run(args):
    return subprocess.run([report] + args, cwd=top, capture_output=True)


def check(case, args, si=False):
    csv_run = run(["--format", "csv"] + args)
    rows = {r["guy"].lstrip("'"): r for r in csv.DictReader(io.StringIO(csv_run.stdout.decode()))}
    book_run = run(["--format", "xlsx"] + args)
    if book_run.returncode != csv_run.returncode or book_run.stderr != csv_run.stderr:
        failures.append(f"{case}: status or messages differ from the CSV report's: {book_run.stderr!r}")
        return
    with tempfile.NamedTemporaryFile(suffix=".xlsx") as f:
        f.write(book_run.stdout)
        f.flush()
        book = openpyxl.load_workbook(f.name)
    md = run(["--format", "md"] + args).stdout.decode()
    titles = [l[3:].replace("\\", "") for l in md.splitlines() if l.startswith("## ")]
    titles = [t for t in titles if t not in ("Assumptions", "What to do", "Words used in this report")]
    sheet_titles = [book[name]["A1"].value for name in book.sheetnames[1:]]
    if book.sheetnames[0] != "Report" or sheet_titles != titles:
        failures.append(f"{case}: sheets {book.sheetnames} titled {sheet_titles}, not the tables {titles}")
    first = [c.value for c in book["Report"]["A"] if c.value is not None]
    if not any(str(v).startswith("Verdict: ") or str(v).startswith("Band: ") for v in first) or \
            "Assumptions" not in first:
        failures.append(f"{case}: the first sheet lacks the heading or the assumptions")
    compared = 0
    for name, columns in (BAND_SHEETS if "--band" in args else SHEETS).items():
        if name not in book.sheetnames:
            continue
        sheet = book[name]
        # None: a column of the tables only, the interval as low..high.
        names = [c if c is None else in_si(c) if si else c for c in columns]
        # A column that no guy of the sheet fills is left out of it.
        guys = [str(r[0].value) for r in sheet.iter_rows(min_row=4) if r[0].value is not None]
        names = [c for c in names if c is None or any(rows.get(g, {}).get(c, "") != "" for g in guys)]
        # A column of the tables only (None) is left out alike; then the
        # sheet has fewer titles than the list.
        shown = [c.value for c in next(sheet.iter_rows(min_row=3, max_row=3)) if c.value is not None]
        if len(shown) < len(names):
            names = [c for c in names if c is not None]
        for cells in sheet.iter_rows(min_row=4):
            if cells[0].value is None:
                break
            guy = str(cells[0].value)
            want = rows.get(guy)
            if want is None:
                failures.append(f"{case}: {name}: {guy} is not in the CSV report")
                continue
            for cell, column in zip(cells, names):
                if column is None:
                    continue
                expected = want[column]
                got = cell.value
                if got is None:
                    ok = expected == ""
                elif isinstance(got, (int, float)) and not isinstance(got, bool):
                    try:
                        ok = got == float(expected)
                    except ValueError:
                        ok = False
                else:
                    ok = str(got) == expected.lstrip("'") and not _is_number(expected)
                compared += 1
                if not ok:
                    failures.append(f"{case}: {name} {guy} {column}: {got!r}, the CSV {expected!r}")
                flagged = cell.font is not None and cell.font.color is not None and cell.font.color.rgb == FLAGGED
                if column.endswith("_verdict") and flagged != (expected in ("LOW", "HIGH", "CHECK", "UNSURE")):
                    failures.append(f"{case}: {name} {guy} {column} {expected} coloured {flagged}")
    if compared < 50:
        failures.append(f"{case}: only {compared} cells compared")


def _is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


check("site", ["examples/site.csv"])
check("since", ["--previous", "examples/site-2025.csv", "examples/site.csv"])
check("metric", ["examples/site-inspection-metric.csv"], si=True)
check("si", ["--units", "si", "examples/site.csv"], si=True)
check("edge cases", ["tests/golden/edge-cases.csv"])
check("band", ["--band", "5,12", "tests/golden/edge-cases.csv"])
check("returns", ["examples/site-returns.csv"])

# Excel's limit on a cell's text, in UTF-16 code units as Excel counts them.
CELL_LIMIT = 32767
HEADER = "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses"


def units(text):
    return len(text.encode("utf-16-le")) // 2


def run_site(case, site, workdir):
    """The workbook of a site file in workdir, read back, when it is written
    as the CSV report is (the same status and messages); else None."""
    path = f"{workdir}/{case.replace(' ', '-')}.csv"
    with open(path, "w", encoding="utf-8") as f:
        f.write(site)
    csv_run = run(["--format", "csv", path])
    book_run = run(["--format", "xlsx", path])
    if book_run.returncode != csv_run.returncode or book_run.stderr != csv_run.stderr or not book_run.stdout:
        failures.append(f"{case}: status {book_run.returncode} and messages {book_run.stderr[:300]!r}, "
                        f"not the CSV report's {csv_run.returncode} and {csv_run.stderr[:300]!r}")
        return None
    book_path = f"{workdir}/{case.replace(' ', '-')}.xlsx"
    with open(book_path, "wb") as f:
        f.write(book_run.stdout)
    return openpyxl.load_workbook(book_path, read_only=True)


def check_cells_fit(case, book):
    for sheet in book.worksheets:
        for cells in sheet.iter_rows(values_only=True):
            for value in cells:
                if isinstance(value, str) and units(value) > CELL_LIMIT:
                    failures.append(f"{case}: {sheet.title}: a cell of {units(value)} units, over the limit")
                    return


def rest_of(case, rows, mark):
    """The rows under the heading of a cut cell's mark, to the next heading
    or the end, and the heading."""
    at = [i for i, r in enumerate(rows) if isinstance(r[0], str) and r[0].startswith(mark + " the rest of ")]
    if len(at) != 1:
        failures.append(f"{case}: {len(at)} headings for {mark}, not one")
        return None, []
    pieces = []
    for r in rows[at[0] + 1:]:
        if not isinstance(r[0], str) or r[0].startswith("[") and " the rest of " in r[0]:
            break
        pieces.append(r[0])
    return rows[at[0]][0], pieces


def check_cut(case, book, sheet, column, whole, cell, between_words):
    """The cell in column `column` of the sheet cut at the limit: its start
    in the cell ending in its mark, its rest under the table, which together
    give the whole text; every cut on a character, or after a space or line
    break where the text has them."""
    check_cells_fit(case, book)
    rows = list(book[sheet].iter_rows(values_only=True))
    col = rows[2].index(column)
    cut = [r[col] for r in rows[3:] if isinstance(r[col], str) and r[col].endswith("\u2026 [1]")]
    if len(cut) != 1:
        failures.append(f"{case}: {len(cut)} cells of {column} end in the mark of a cut, not one")
        return
    start = cut[0][: -len("\u2026 [1]")]
    heading, pieces = rest_of(case, rows, "[1]")
    want_heading = (f"[1] the rest of {cell} ({column}): a cell holds at most {CELL_LIMIT} characters of its "
                    f"{len(whole)}")
    if heading != want_heading:
        failures.append(f"{case}: the cut is told of as {heading!r}, not {want_heading!r}")
    if start + "".join(pieces) != whole:
        failures.append(f"{case}: the cell and its rest are not the text: {len(start)} + "
                        f"{[len(p) for p in pieces]} characters of {len(whole)}")
    if units(cut[0]) < CELL_LIMIT - 300 or any(units(p) < CELL_LIMIT - 300 for p in pieces[:-1]):
        failures.append(f"{case}: a cut far short of the limit: {units(cut[0])}, {[units(p) for p in pieces]}")
    if between_words and not all(p[-1] in " \n" for p in [start] + pieces[:-1]):
        failures.append(f"{case}: a cut inside a word: {[p[-10:] for p in [start] + pieces[:-1]]!r}")


def check_limits():
    with tempfile.TemporaryDirectory() as workdir:
        # A note of 40,000 characters of one, two, three and four bytes in
        # UTF-8, in lines of words.
        words = ("Guy-\u00e9tir\u00e9 \u20ac12 \U0001F642ok\n", "anchor\u00a0rod ", "\u4e2d\u6587 ")
        note = ""
        while len(note) < 40000:
            note += words[len(note) % 3]
        note = note[:40000]
        site = f"{HEADER},notes\nL1-N,200,100,3,10,9.5,\"{note}\"\nL1-S,200,100,3,10,9.6,short\n"
        book = run_site("a note of 40000 characters", site, workdir)
        if book is not None:
            # Without intercepts, their two columns are left out: the notes in E.
            check_cut("a note of 40000 characters", book, "Readings", "notes", note, "E4", True)
        # 20,000 characters past U+FFFF: 40,000 units in UTF-16, and no
        # word to cut after.
        note = "".join(chr(0x1F600 + i % 64) for i in range(20000))
        book = run_site("a note of 20000 emoji", f"{HEADER},notes\nL1-N,200,100,3,10,9.5,{note}\n", workdir)
        if book is not None:
            check_cut("a note of 20000 emoji", book, "Readings", "notes", note, "E4", False)
        # A level of 20,000 guys: its list of guys is 180,000 characters.
        labels = [f"L1-{i:05d}" for i in range(20000)]
        site = HEADER + "\n" + "".join(f"{g},200,100,3,10,9.5\n" for g in labels)
        book = run_site("a level of 20000 guys", site, workdir)
        if book is not None:
            # Without a level's name, its column is left out: the guys in B.
            check_cut("a level of 20000 guys", book, "Levels", "guys", " ".join(labels), "B4", True)
        # 1.1 million readings of one guy: more rows than a sheet has go on in
        # a sheet of their own, which begins as the first does.
        readings = 1100000
        site = HEADER + "\n" + "G1,200,100,3,10,9.5\n" * readings
        book = run_site("1100000 readings", site, workdir)
        if book is not None:
            names = book.sheetnames
            if names[names.index("Readings") + 1] != "Readings (2)":
                failures.append(f"1100000 readings: sheets {names}")
                return
            first = book["Readings"]
            rest = list(book["Readings (2)"].iter_rows(values_only=True))
            header = list(first.iter_rows(min_row=3, max_row=3, values_only=True))[0]
            if first.max_row != 1048576 or rest[0][0] != "Readings (continued)" or rest[2] != header:
                failures.append(f"1100000 readings: {first.max_row} rows, then {rest[:3]}")
            lines = [r[1] for r in rest[3:] if isinstance(r[1], int)]
            # The first sheet holds lines 2 to 1048574 of the file.
            if lines != list(range(1048575, readings + 2)):
                failures.append(f"1100000 readings: the second sheet has lines {lines[:2]}..{lines[-2:]}")


def check_note_lines():
    """A note written over two lines is one cell of two lines that wraps, so
    that a spreadsheet shows both; a note of one line does not wrap."""
    with tempfile.TemporaryDirectory() as workdir:
        case = "a note over two lines"
        site = (f"{HEADER},notes\nL1-N,200,100,3,10,9.5,\"Anker frei\nRost am Spannschloss\"\n"
                "L1-S,200,100,3,10,9.6,short\n")
        if run_site(case, site, workdir) is None:
            return
        book = openpyxl.load_workbook(f"{workdir}/{case.replace(' ', '-')}.xlsx")
        rows = list(book["Readings"].iter_rows())
        col = [c.value for c in rows[2]].index("notes")
        cells = {r[0].value: r[col] for r in rows[3:] if r[0].value in ("L1-N", "L1-S")}
        two, one = cells.get("L1-N"), cells.get("L1-S")
        if two is None or two.value != "Anker frei\nRost am Spannschloss" or not two.alignment.wrap_text:
            failures.append(f"{case}: the cell is {two.value if two else None!r}, "
                            f"wrapped {two.alignment.wrap_text if two else None}")
        if one is None or one.value != "short" or one.alignment.wrap_text:
            failures.append(f"{case}: the note of one line is {one.value if one else None!r}, wrapped")


check_note_lines()
check_limits()

for f in failures:
    print("FAIL:", f)
if failures:
    sys.exit(1)
print("xlsx report: every cell as in the CSV report")
