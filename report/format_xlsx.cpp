// The report as a workbook for a spreadsheet: the heading, the verdicts and
// the assumptions on the first sheet, then a sheet for each section, its
// numbers stored as numbers with their units in the column headers and its
// verdicts coloured as in the HTML report. Written with libxlsxwriter, when
// the report is built with it.
#include "formats.h"

#ifdef KALVORIN_XLSX

#include "scratch_directory.h"
#include "text.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// The colour the HTML report gives a tension outside the tolerance, to check
// or moved.
constexpr lxw_color_t flagged = 0xA01F12;

struct Workbook {
    lxw_workbook* book;
    lxw_format* title;
    lxw_format* header;
    lxw_format* flag;
    lxw_format* numbers[10] = {};          // by decimals
    lxw_format* flagged_numbers[10] = {};  // the same in the colour of a flag
    // The first cell that could not be written (too many rows, too long a
    // text): the workbook would lack it, so there is none.
    std::string error = {};

    void check(lxw_error e, const std::string& where)
    {
        if (e != LXW_NO_ERROR && error.empty())
            error = where + ": " + lxw_strerror(e);
    }

    lxw_format* number_format(int decimals, bool flag_it)
    {
        const int d = decimals < 0 ? 0 : decimals > 9 ? 9 : decimals;
        lxw_format*& f = (flag_it ? flagged_numbers : numbers)[d];
        if (f == nullptr) {
            f = workbook_add_format(book);
            format_set_num_format(f, d == 0 ? "0"
                                            : ("0." + std::string(static_cast<std::size_t>(d), '0')).c_str());
            if (flag_it) {
                format_set_font_color(f, flagged);
                format_set_bold(f);
            }
        }
        return f;
    }
};

// Text for a cell: as every format shows text from the input.
std::string cell_string(const std::string& text) { return escaped(text); }

// A column's header: its title, with its unit after it unless the title
// names it already.
std::string header_of(const DocColumn& c)
{
    if (c.unit.empty())
        return c.title;
    std::istringstream words(c.title);
    for (std::string w; words >> w;)
        if (w == c.unit)
            return c.title;
    return c.title + " " + c.unit;
}

bool is_flagged(const Cell& cell)
{
    return cell.moved ||
           (cell.verdict && (*cell.verdict == Verdict::low || *cell.verdict == Verdict::high ||
                             *cell.verdict == Verdict::check || *cell.verdict == Verdict::unsure));
}

void write_section(Workbook& w, const Section& s)
{
    lxw_worksheet* sheet = workbook_add_worksheet(w.book, s.name.c_str());
    w.check(worksheet_write_string(sheet, 0, 0, cell_string(s.title).c_str(), w.title), "sheet " + s.name);
    const lxw_row_t first = 2;
    for (std::size_t i = 0; i < s.columns.size(); ++i) {
        const auto col = static_cast<lxw_col_t>(i);
        w.check(worksheet_write_string(sheet, first, col, header_of(s.columns[i]).c_str(), w.header),
                "sheet " + s.name);
        worksheet_set_column(sheet, col, col, s.columns[i].words ? 14 : 11, nullptr);
    }
    worksheet_freeze_panes(sheet, first + 1, 1);
    lxw_row_t row = first + 1;
    s.rows([&](const CellRow& cells) {
        for (std::size_t i = 0; i < s.columns.size() && i < cells.size(); ++i) {
            const DocColumn& c = s.columns[i];
            const Cell& cell = cells[i];
            const auto col = static_cast<lxw_col_t>(i);
            const bool flag = is_flagged(cell);
            const int places = c.own_decimals ? cell.value.number.places : c.decimals;
            if (cell.value.kind == Value::field && cell.value.number.is_number())
                w.check(worksheet_write_number(sheet, row, col, rounded(cell.value.number.value, places),
                                               w.number_format(places, flag)),
                        "sheet " + s.name);
            else if (const std::string text = cell_text(c, cell.value); !text.empty())
                w.check(worksheet_write_string(sheet, row, col, cell_string(text).c_str(),
                                               flag ? w.flag : nullptr),
                        "sheet " + s.name);
        }
        ++row;
    });
    ++row;
    for (const std::string& note : s.notes)
        w.check(worksheet_write_string(sheet, row++, 0, cell_string(note).c_str(), nullptr),
                "sheet " + s.name);
}

void write_first_sheet(Workbook& w, const Document& d)
{
    lxw_worksheet* sheet = workbook_add_worksheet(w.book, "Report");
    worksheet_set_column(sheet, 0, 0, 20, nullptr);
    const ReportHeading& h = d.heading;
    lxw_row_t row = 0;
    const auto line = [&](const std::string& text, lxw_format* f = nullptr) {
        w.check(worksheet_write_string(sheet, row++, 0, cell_string(text).c_str(), f), "sheet Report");
    };
    const auto item = [&](const char* name, const std::string& value) {
        if (value.empty())
            return;
        w.check(worksheet_write_string(sheet, row, 0, name, w.header), "sheet Report");
        w.check(worksheet_write_string(sheet, row++, 1, cell_string(value).c_str(), nullptr), "sheet Report");
    };
    line("Site report: " + (h.site_name.empty() ? h.source : h.site_name), w.title);
    item("Site", h.site_name);
    item("Date", h.date);
    item("Inspector", h.inspector);
    item("Readings", h.source);
    if (h.since != nullptr)
        item("Previous inspection", h.since->source);
    line(d.band_line);
    line(d.count_line);
    ++row;
    line("Verdicts", w.title);
    line(d.verdicts_title());
    d.each_outside([&](const std::string& label, const std::string& methods) {
        w.check(worksheet_write_string(sheet, row, 0, cell_string(label).c_str(), w.flag), "sheet Report");
        w.check(worksheet_write_string(sheet, row++, 1, cell_string(methods).c_str(), w.flag),
                "sheet Report");
    });
    if (d.any_unjudged()) {
        std::string labels;
        d.each_unjudged([&](const std::string& label) { labels += (labels.empty() ? "" : ", ") + label; });
        line(Document::unjudged_title + labels + ".");
    }
    if (d.negative())
        line(Document::negative_note);
    if (!d.left_out_line.empty())
        line(d.left_out_line, w.flag);
    ++row;
    line("Assumptions", w.title);
    for (const Assumption& a : d.assumptions)
        if (!a.charts_only)
            line(a.text);
}

}  // namespace

Result<> write_xlsx(std::ostream& out, const Document& d)
{
    // The library writes the workbook to a file by name before it is copied
    // out, and its scratch files of the rows beside it.
    const ScratchDirectory scratch;
    if (scratch.path().empty())
        return Refusal{scratch.why()};
    const std::string file = scratch.path() + "/report.xlsx";
    lxw_workbook_options options = {};
    options.tmpdir = const_cast<char*>(scratch.path().c_str());
    // Each row goes to the scratch file as the next begins: the sheets are
    // written row by row, in order, and a million guys never sit in memory.
    options.constant_memory = LXW_TRUE;
    Workbook w{workbook_new_opt(file.c_str(), &options), nullptr, nullptr, nullptr};
    if (w.book == nullptr)
        return Refusal{"cannot begin the workbook"};
    w.title = workbook_add_format(w.book);
    format_set_bold(w.title);
    format_set_font_size(w.title, 13);
    w.header = workbook_add_format(w.book);
    format_set_bold(w.header);
    format_set_bg_color(w.header, 0xEEEEEE);
    w.flag = workbook_add_format(w.book);
    format_set_font_color(w.flag, flagged);
    format_set_bold(w.flag);
    write_first_sheet(w, d);
    for (const Section& s : d.sections)
        write_section(w, s);
    const lxw_error closed = workbook_close(w.book);
    if (!w.error.empty())
        return Refusal{"cannot write the workbook: " + w.error};
    if (const lxw_error e = closed; e != LXW_NO_ERROR)
        return Refusal{std::string("cannot write the workbook: ") + lxw_strerror(e)};
    // An output that fails is told of as in every format, when the report
    // ends; only the scratch file's own failure is the workbook's.
    std::ifstream written(file, std::ios::binary);
    for (char chunk[1 << 16]; written && out;) {
        written.read(chunk, sizeof chunk);
        out.write(chunk, written.gcount());
    }
    if (out && !written.eof())
        return Refusal{"cannot read the workbook back from " + escaped(file) + ": " + std::strerror(errno)};
    return {};
}

const char* xlsx_missing() { return nullptr; }

#else

Result<> write_xlsx(std::ostream&, const Document&) { return Refusal{xlsx_missing()}; }

const char* xlsx_missing()
{
    return "this kalvorin-report was built without libxlsxwriter (libxlsxwriter-dev)";
}

#endif
