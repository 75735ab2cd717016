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
    "Against design": ["guy", "allowed_low_lb", "allowed_high_lb", "intercept_deviation_percent",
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
    titles = [t for t in titles if t not in ("Assumptions", "Verdicts")]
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

for f in failures:
    print("FAIL:", f)
if failures:
    sys.exit(1)
print("xlsx report: every cell as in the CSV report")
