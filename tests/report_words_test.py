#!/usr/bin/python3
"""The owner's documents (text, Markdown, HTML, workbook) of the built
kalvorin-report, in plain words: no shorthand and no option name outside
the glossary at the end, every term of the glossary used before it, no
table column that no row fills, and no note of the marks ':' and '=' where
the table shows none.

Usage: report_words_test.py KALVORIN-REPORT SOURCE-TREE"""

import html
import io
import os
import re
import subprocess
import sys
import tempfile

import openpyxl

report, top = sys.argv[1], sys.argv[2]

# Each case: its name and its arguments, from the top of the tree.
CASES = [
    ("site.csv", ["examples/site.csv"]),
    ("a German sheet", ["tests/workbooks/site-de.csv"]),
    ("site-inspection-plumb", ["--twist-limit-deg", "0.5", "--plumb", "examples/site-inspection-plumb.csv",
                               "examples/site-inspection.csv"]),
    ("a band and a previous inspection", ["--band", "8,15", "--previous", "examples/site-2025.csv",
                                          "examples/site.csv"]),
]

# The report's shorthand and the standards, which only the glossary names.
FORBIDDEN = ["icpt", "% BS", "k = 2", "H spread", "mean H", " H lb", "GUM", "ISO 14253-1", "Ernst", "E_eq"]
# An option's name: two hyphens and a letter, not inside a word or a rule.
OPTION = re.compile(r"(?<![\w-])--[a-z]")
GLOSSARY_TITLE = "Words used in this report"
MARKS_NOTE = ": the mean of the readings, = derived from it"

failures = []


def fail(case, fmt, what):
    failures.append(f"{case} ({fmt}): {what}")


def flat(text):
    """Words as one line, so that a term wrapped over two lines is found."""
    return re.sub(r"\s+", " ", text)


def run(args, fmt):
    p = subprocess.run([report, "--format", fmt] + args, cwd=top, capture_output=True)
    if p.returncode not in (0, 1):
        raise SystemExit(f"{args} {fmt}: status {p.returncode}: {p.stderr.decode()}")
    return p.stdout


def check_words(case, fmt, body, glossary_lines):
    if not glossary_lines:
        fail(case, fmt, "no glossary")
    words = flat(body)
    for w in FORBIDDEN:
        if w in words:
            at = words.index(w)
            fail(case, fmt, f"{w!r} outside the glossary: ...{words[max(0, at - 40):at + 40]}...")
    for m in OPTION.finditer(words):
        fail(case, fmt, f"an option's name outside --help: ...{words[max(0, m.start() - 40):m.start() + 40]}...")
    lower = words.lower()
    for line in glossary_lines:
        term = line.split(": ", 1)[0].strip().lstrip("-* ").replace("**", "")
        if term.lower() not in lower:
            fail(case, fmt, f"the glossary's {term!r} is used nowhere before it")


def text_tables(text):
    """Each text table: its titles and the columns' spans from its rule,
    and its rows up to the first line that is no row (a blank, a note)."""
    lines = text.split("\n")
    for i in range(1, len(lines)):
        if not re.fullmatch(r"-+( +-+)*", lines[i]):
            continue
        spans = [m.span() for m in re.finditer(r"-+", lines[i])]
        rows = []
        for line in lines[i + 1:]:
            if not line.strip():
                break
            rows.append(line)
        yield lines[i - 1], spans, rows


def check_text(case, fmt, out):
    body, _, glossary = out.partition("\n" + GLOSSARY_TITLE + "\n")
    check_words(case, fmt, body, [l for l in glossary.split("\n") if l.startswith("  ") and ": " in l])
    for titles, spans, rows in text_tables(body):
        for n, (a, b) in enumerate(spans):
            # A note under a table fills a column too: only a column that
            # no line under its titles reaches is found empty.
            if not any(line[a:b].strip() for line in rows):
                fail(case, fmt, f"the column {titles[a:b].strip()!r} of {titles.strip()!r} is empty")
        marked = any(re.search(r"(^|  )[:=] +-?[0-9]", line) for line in rows if not line.startswith(":"))
        if any(line.startswith(MARKS_NOTE) for line in rows) and not marked:
            fail(case, fmt, f"the note of the marks under {titles.strip()!r}, which shows none")


def check_md(case, fmt, out):
    body, _, glossary = out.partition("## " + GLOSSARY_TITLE + "\n")
    check_words(case, fmt, body, [l for l in glossary.split("\n") if l.startswith("- ")])
    blocks = re.split(r"\n(?=## )", body)
    for block in blocks:
        lines = block.split("\n")
        table = [l for l in lines if l.startswith("| ")]
        if len(table) < 2:
            continue
        cells = [[c.strip() for c in row.strip("|").split(" | ")] for row in table]
        header, rows = cells[0], cells[2:]
        for n, title in enumerate(header):
            if not any(n < len(r) and r[n] for r in rows):
                fail(case, fmt, f"the column {title!r} of {lines[0]!r} is empty")
        marked = any(re.match(r"[:=] ", c) for r in rows for c in r)
        if MARKS_NOTE in block and not marked:
            fail(case, fmt, f"the note of the marks under {lines[0]!r}, which shows none")


def check_html(case, fmt, out):
    page = re.sub(r"<style>.*?</style>", "", out, flags=re.S)
    body, _, glossary = page.partition('id="glossary"')
    terms = re.findall(r"<dt>(.*?)</dt><dd>(.*?)</dd>", glossary)
    text = html.unescape(re.sub(r"<[^>]+>", " ", body))
    check_words(case, fmt, text, [html.unescape(t) + ": " + html.unescape(m) for t, m in terms])
    if MARKS_NOTE in text:
        fail(case, fmt, "the note of the marks, which the page never shows")


def check_xlsx(case, fmt, data):
    book = openpyxl.load_workbook(io.BytesIO(data))
    texts, glossary = [], []
    for sheet in book.worksheets:
        rows = [list(r) for r in sheet.iter_rows(values_only=True)]
        in_glossary = False
        for r in rows:
            for v in r:
                if isinstance(v, str):
                    if v == GLOSSARY_TITLE:
                        in_glossary = True
                    elif in_glossary:
                        glossary.append(v)
                    else:
                        texts.append(v)
        if sheet.title == "Report":
            continue
        if any(isinstance(v, str) and v.startswith(MARKS_NOTE) for r in rows for v in r):
            fail(case, fmt, f"the sheet {sheet.title!r} notes the marks ':' and '=', which no cell shows")
        # A sheet's table: under its title, the row of bold column titles,
        # then its rows up to the first blank row.
        header = next((r for r in sheet.iter_rows(min_row=2) if r[0].value and all(c.font.b for c in r if c.value)),
                      None)
        if header is None:
            continue
        start = header[0].row
        table = []
        for r in rows[start:]:
            if all(v is None for v in r):
                break
            table.append(r)
        for n, c in enumerate(header):
            if c.value and not any(n < len(r) and r[n] not in (None, "") for r in table):
                fail(case, fmt, f"the column {c.value!r} of the sheet {sheet.title!r} is empty")
    check_words(case, fmt, "\n".join(texts), glossary)


# A sheet of pulses alone: no intercept, so no marks ':' and '=' and no note
# of them, and no azimuths, so no net pull.
pulses_only = tempfile.NamedTemporaryFile("w", suffix=".csv", delete=False)
pulses_only.write("guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses\n"
                  "P1-A,200,100,3,10,9.5\nP1-B,205,100,3,10,9.1\nP1-C,198,100,3,10,9.9\n")
pulses_only.close()
CASES.append(("pulses alone", [pulses_only.name]))

for name, args in CASES:
    check_text(name, "text", run(args, "text").decode())
    check_md(name, "md", run(args, "md").decode())
    check_html(name, "html", run(args, "html").decode())
    check_xlsx(name, "xlsx", run(args, "xlsx"))

# The title is the file's name, not where it lies, unless a site is named.
first = run(["examples/site.csv"], "text").decode().split("\n")[0]
if first != "Site report: site.csv":
    failures.append(f"the text report's title: {first!r}")
named = run(["--site", "Kalvorin Hill", "examples/site.csv"], "md").decode().split("\n")[0]
if named != "# Site report: Kalvorin Hill":
    failures.append(f"the Markdown report's title with a site: {named!r}")

os.unlink(pulses_only.name)
for f in failures:
    print(f)
print(f"{len(failures)} failures in {len(CASES)} cases, 4 formats each")
sys.exit(1 if failures else 0)
