#!/usr/bin/python3
# Writes the small workbooks the report's tests read: run it in this
# directory with python3-openpyxl (Debian) to make them again.
import datetime
import zipfile

import openpyxl

HEADER = ["guy", "anchor_distance_ft", "guy_height_ft", "wire", "intercept_distance_ft",
          "pulse_period_s", "pulses", "notes"]


def site(path):
    # Two sheets: the readings first, another after; numbers as numbers,
    # text as shared strings, a whole number formatted with a decimal.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Readings"
    ws.append(HEADER)
    ws.append(["L1-N", 200, 100, 3, 1.4, 10, 9.5, "clamp loose\nretorque"])
    ws.append(["L1-SE", 205, 100, 3, 1.5, 10, 9.1, None])
    ws["D3"].number_format = "0.0"
    other = wb.create_sheet("2025")
    other.append(HEADER[:7])
    other.append(["L2-N", 200, 150, 4, 3.0, 10, 7.0])
    wb.save(path)


def faults(path):
    # A date in a number column (E2) and a formula's error (G3).
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(HEADER[:7])
    ws.append(["L1-N", 200, 100, 3, datetime.date(2025, 3, 1), 10, 9.5])
    ws.append(["L1-SE", 205, 100, 3, 1.5, 10, "#DIV/0!"])
    ws.append(["L1-SW", 198, 100, 3, 1.45, 10, 9.3])
    wb.save(path)


def inline(path):
    # Written by hand as other programs write it: inline strings, no shared
    # strings, no styles, cells without references, a prefix on the names.
    sheet = """<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
<x:row r="1"><x:c t="inlineStr"><x:is><x:t>guy</x:t></x:is></x:c><x:c t="inlineStr"><x:is><x:t>pulses</x:t></x:is></x:c>
<x:c t="inlineStr"><x:is><x:t>Anchor distance (ft)</x:t></x:is></x:c></x:row>
<x:row r="3"><x:c t="inlineStr"><x:is><x:t>L1-N</x:t></x:is></x:c><x:c><x:v>9.5</x:v></x:c><x:c><x:v>200</x:v></x:c></x:row>
<x:row r="4"><x:c r="A4" t="inlineStr"><x:is><x:t>L1-S</x:t></x:is></x:c><x:c r="B4" t="inlineStr"><x:is><x:t>9,25</x:t></x:is></x:c></x:row>
</x:sheetData></x:worksheet>"""
    workbook = """<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:sheets><x:sheet name="Data" sheetId="1" r:id="rId7"/></x:sheets></x:workbook>"""
    rels = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/data.xml"/>
</Relationships>"""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/workbook.xml", workbook)
        z.writestr("xl/_rels/workbook.xml.rels", rels)
        z.writestr("xl/worksheets/data.xml", sheet)


def ods(path):
    # Only what tells an OpenDocument spreadsheet: its mimetype, first and stored.
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("mimetype", "application/vnd.oasis.opendocument.spreadsheet")
        z.writestr("content.xml", "<office:document-content/>")


def other_zip(path):
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("readme.txt", "not a workbook")


site("site.xlsx")
faults("faults.xlsx")
inline("inline.xlsx")
ods("site.ods")
other_zip("other.zip")
