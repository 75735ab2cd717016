// The report as a workbook for a spreadsheet: the heading, the verdicts and
// the assumptions on the first sheet, then a sheet for each section, its
// numbers stored as numbers with their units in the column headers and its
// verdicts coloured as in the HTML report. Written with libxlsxwriter, when
// the report is built with it.
#include "formats.h"

#ifdef KALVORIN_XLSX

#include "csv.h"
#include "scratch_directory.h"
#include "text.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The colour the HTML report gives a tension outside the tolerance, to check
// or moved.
constexpr lxw_color_t flagged = 0xA01F12;

// Excel's limit on the text of a cell, 32,767 characters, counted as Excel
// counts them: in UTF-16, where a character past U+FFFF takes two.
constexpr std::size_t cell_limit = 32767;

// A cut falls after the last space or line break this near it, so that
// labels and words stay whole, or else after the last character that fits.
constexpr std::size_t word_reach = 256;

struct Workbook {
    lxw_workbook* book;
    lxw_format* title;
    lxw_format* header;
    lxw_format* flag;
    lxw_format* numbers[10] = {};          // by decimals
    lxw_format* flagged_numbers[10] = {};  // the same in the colour of a flag
    lxw_format* wrap = nullptr;            // text of several lines, plain or flagged
    lxw_format* flag_wrap = nullptr;
    // The first cell or sheet the library could not write: the workbook
    // would lack it, so there is none.
    std::string error = {};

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

    // The format of text of several lines: a cell shows its line breaks
    // only when it wraps its text.
    lxw_format* wrapped(lxw_format* f)
    {
        if (f != nullptr && f != flag)
            return f;
        lxw_format*& w = f == flag ? flag_wrap : wrap;
        if (w == nullptr) {
            w = workbook_add_format(book);
            format_set_text_wrap(w);
            if (f == flag) {
                format_set_font_color(w, flagged);
                format_set_bold(w);
            }
        }
        return w;
    }
};

// The byte length of the character at text[i] (valid UTF-8, as escaped
// text is) and the UTF-16 units it takes.
std::size_t character_at(std::string_view text, std::size_t i, std::size_t& units)
{
    unsigned int code = 0;
    const std::size_t n = utf8_sequence(text, i, code);
    units = code > 0xFFFF ? 2 : 1;
    return n == 0 ? 1 : n;
}

std::size_t utf16_units(std::string_view text)
{
    std::size_t units = 0;
    for (std::size_t i = 0, u = 0; i < text.size(); units += u)
        i += character_at(text, i, u);
    return units;
}

std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0, u = 0; i < text.size(); ++count)
        i += character_at(text, i, u);
    return count;
}

// The bytes of the longest start of the text that takes no more than
// `units`, ending on a whole character, and after a space or line break
// within word_reach of its end when there is one.
std::size_t fitting(std::string_view text, std::size_t units)
{
    std::size_t i = 0;
    for (std::size_t used = 0, u = 0; i < text.size(); used += u) {
        const std::size_t n = character_at(text, i, u);
        if (used + u > units)
            break;
        i += n;
    }
    if (i == text.size())
        return i;
    const std::size_t space = text.substr(0, i).find_last_of(" \n");
    if (space == std::string_view::npos || characters(text.substr(space + 1, i - space - 1)) > word_reach)
        return i;
    return space + 1;
}

// Text from the input as every format shows it, but for its line breaks,
// which a cell holds as they are.
std::string cell_string(std::string_view text)
{
    std::string shown;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        shown += escaped(text.substr(from, end - from));
        if (end == std::string_view::npos)
            return shown;
        shown += '\n';
        from = end + 1;
    }
}

// A table written a row after another into a sheet, and on into a sheet
// "NAME (2)" and further ones when a sheet's 1,048,576 rows are full, each
// beginning as the first does (`head`). A text over a cell's limit keeps its
// first part in its cell, ending "… [1]", and its rest goes under the table,
// a cell a row, where the table ends.
class SheetRun {
public:
    // Writes the first rows of a sheet of the table, the `part`-th (from 1).
    using Head = std::function<void(SheetRun&, int part)>;

    SheetRun(Workbook& w, std::string name, Head head) : w_(w), name_(std::move(name)), head_(std::move(head))
    {
        begin_sheet();
    }
    lxw_worksheet* sheet() const { return sheet_; }

    // Text in the current row, as every format shows text from the input;
    // `column` names the cell's column, where its rest is told of.
    void text(lxw_col_t col, std::string_view text, lxw_format* f, std::string_view column = {})
    {
        std::string shown = cell_string(text);
        if (utf16_units(shown) > cell_limit) {
            room();
            const std::string mark = "\u2026 " + mark_of(cuts_.size());
            const std::size_t kept = fitting(shown, cell_limit - utf16_units(mark));
            cuts_.push_back({sheet_name_, cell_name(static_cast<int>(col), static_cast<int>(row_) + 1),
                             std::string(column), characters(shown), shown.substr(kept)});
            shown.resize(kept);
            shown += mark;
        }
        write_text(col, shown, f);
    }

    void number(lxw_col_t col, double value, lxw_format* f)
    {
        room();
        if (sheet_ != nullptr)
            check(worksheet_write_number(sheet_, row_, col, value, f));
    }

    // The next row; a new sheet begins with the first cell written beyond
    // the last row of this one.
    void end_row()
    {
        if (row_ < LXW_ROW_MAX)
            ++row_;
    }

    // Where the table ends: a blank row and the rest of each cell cut,
    // under its mark.
    void write_cuts()
    {
        if (!cuts_.empty())
            end_row();
        for (std::size_t k = 0; k < cuts_.size(); ++k) {
            const Cut& c = cuts_[k];
            std::string heading = mark_of(k);
            heading += " the rest of ";
            if (c.sheet != sheet_name_)
                heading.append("'").append(c.sheet).append("'!");
            heading += c.cell;
            if (!c.column.empty())
                heading.append(" (").append(c.column).append(")");
            heading += ": a cell holds at most ";
            heading += std::to_string(cell_limit);
            heading += " characters of its ";
            heading += std::to_string(c.characters);
            write_text(0, heading, nullptr);
            end_row();
            for (std::string_view rest = c.rest; !rest.empty();) {
                const std::size_t n = fitting(rest, cell_limit);
                write_text(0, std::string(rest.substr(0, n)), nullptr);
                end_row();
                rest.remove_prefix(n);
            }
        }
        cuts_.clear();
    }

private:
    struct Cut {
        std::string sheet, cell, column;
        std::size_t characters;
        std::string rest;
    };

    void begin_sheet()
    {
        ++part_;
        sheet_name_ = part_ == 1 ? name_ : name_ + " (" + std::to_string(part_) + ")";
        sheet_ = workbook_add_worksheet(w_.book, sheet_name_.c_str());
        row_ = 0;
        if (sheet_ == nullptr) {
            if (w_.error.empty())
                w_.error = "sheet " + sheet_name_ + ": cannot be added";
            return;
        }
        head_(*this, part_);
    }

    // The current row, on a new sheet when the last one is full.
    void room()
    {
        if (row_ == LXW_ROW_MAX)
            begin_sheet();
    }

    // Text that fits a cell, as it is.
    void write_text(lxw_col_t col, const std::string& text, lxw_format* f)
    {
        room();
        if (text.find('\n') != std::string::npos)
            f = w_.wrapped(f);
        if (sheet_ != nullptr)
            check(worksheet_write_string(sheet_, row_, col, text.c_str(), f));
    }

    // "[1]" for the first cell cut.
    static std::string mark_of(std::size_t k)
    {
        std::string mark = "[";
        mark += std::to_string(k + 1);
        mark += "]";
        return mark;
    }

    void check(lxw_error e)
    {
        if (e != LXW_NO_ERROR && w_.error.empty())
            w_.error = "sheet " + sheet_name_ + ": " + lxw_strerror(e);
    }

    Workbook& w_;
    std::string name_;
    Head head_;
    int part_ = 0;
    std::string sheet_name_;
    lxw_worksheet* sheet_ = nullptr;
    lxw_row_t row_ = 0;
    std::vector<Cut> cuts_;
};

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
    SheetRun run(w, s.name, [&](SheetRun& r, int part) {
        r.text(0, part == 1 ? s.title : s.title + " (continued)", w.title);
        r.end_row();
        r.end_row();
        for (std::size_t i = 0; i < s.columns.size(); ++i) {
            const auto col = static_cast<lxw_col_t>(i);
            r.text(col, header_of(s.columns[i]), w.header);
            worksheet_set_column(r.sheet(), col, col, s.columns[i].words ? 14 : 11, nullptr);
        }
        worksheet_freeze_panes(r.sheet(), 3, 1);
        r.end_row();
    });
    s.rows([&](const CellRow& cells) {
        for (std::size_t i = 0; i < s.columns.size() && i < cells.size(); ++i) {
            const DocColumn& c = s.columns[i];
            const Cell& cell = cells[i];
            const auto col = static_cast<lxw_col_t>(i);
            const bool flag = is_flagged(cell);
            const int places = c.own_decimals ? cell.value.number.places : c.decimals;
            if (cell.value.kind == Value::field && cell.value.number.is_number())
                run.number(
                    col, rounded(cell.value.number.value, places),
                    w.number_format(c.own_decimals ? std::max(places, c.least_decimals) : places, flag));
            else if (const std::string text = cell_text(c, cell.value); !text.empty())
                run.text(col, text, flag ? w.flag : nullptr, c.title);
        }
        run.end_row();
    });
    run.end_row();
    for (std::size_t n = s.marks_note ? 1 : 0; n < s.notes.size(); ++n) {
        const std::string& note = s.notes[n];
        run.text(0, note, nullptr);
        run.end_row();
    }
    run.write_cuts();
}

void write_first_sheet(Workbook& w, const Document& d)
{
    const Heading& h = d.heading;
    const std::string title = "Site report: " + d.title;
    SheetRun run(w, "Report", [&](SheetRun& r, int part) {
        worksheet_set_column(r.sheet(), 0, 0, 20, nullptr);
        if (part > 1) {
            r.text(0, title + " (continued)", w.title);
            r.end_row();
        }
    });
    const auto line = [&](const std::string& text, lxw_format* f = nullptr) {
        run.text(0, text, f);
        run.end_row();
    };
    const auto item = [&](const char* name, const std::string& value) {
        if (value.empty())
            return;
        run.text(0, name, w.header);
        run.text(1, value, nullptr);
        run.end_row();
    };
    line(title, w.title);
    item("Site", h.site_name);
    item("Date", h.date);
    item("Inspector", h.inspector);
    item("Readings", h.source);
    if (d.previous)
        item("Previous inspection", d.previous->source);
    line(d.band_line);
    line(d.count_line);
    run.end_row();
    line("What to do", w.title);
    line(d.verdicts_title());
    d.each_to_do([&](const ToDo& item) {
        run.text(0, item.label, w.flag);
        run.text(1, item.found, w.flag);
        if (!item.action.empty())
            run.text(2, item.action, nullptr);
        run.end_row();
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
    run.end_row();
    line("Assumptions", w.title);
    for (const Assumption& a : d.assumptions)
        if (!a.charts_only)
            line(a.text);
    if (!d.glossary.empty()) {
        run.end_row();
        line("Words used in this report", w.title);
        for (const auto& [term, meaning, tables_only] : d.glossary)
            line(term + ": " + meaning);
    }
    run.write_cuts();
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
