// The report of a site as one document, built once from the Site: its
// heading, its sections (each a table of typed values whose columns are
// column records), its verdicts, its assumptions and its notes. Each format
// is a thin writer of it (formats.h), so that what the report says is worked
// out here once and written alike in every format.
//
// To add a section: write a function that makes it (a title, its columns
// from their records, its rows and notes) and add it to sections_of in
// document.cpp; every format that writes sections shows it.
#pragma once

#include "columns.h"
#include "csv.h"
#include "readings.h"
#include "since.h"
#include "site.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct PlumbReport;

struct ReportHeading {
    std::string source;                  // the file name as shown (escaped), or "standard input"
    long long refused = 0;               // rows left out
    const Since* since = nullptr;        // the earlier inspection, when one is given
    const PlumbReport* plumb = nullptr;  // the mast's shape, when a plumb file is given
    // The title block, as given (not yet escaped).
    std::string site_name = {}, date = {}, inspector = {};
    // The messages of the refused rows, by line, as many as are kept; and
    // how many more there were.
    std::vector<Problem> messages = {};
    long long messages_not_kept = 0;
    // The warnings about rows that were used, by line, as many as are kept.
    std::vector<Problem> warnings = {};
    // The CSV report's dialect: the site file's, or RFC 4180's.
    CsvDialect csv_dialect = {};
};

// A column of a section's table, in the units of the report.
struct DocColumn {
    std::string name = {};   // as the CSV report names it
    std::string title = {};  // in the tables
    std::string unit = {};   // of its numbers; empty for a count or words
    int decimals = 0;
    bool words = false;     // text, left-aligned; otherwise numbers, right-aligned
    std::size_t width = 0;  // its least width in a text table, so that reports line up alike
    // The text tables write ": " or "= " before its numbers (Cell::mark),
    // right-aligned at this width.
    bool marked = false;
    std::size_t number_width = 0;
    // A text table too wide for a terminal cuts a label of this column with
    // "…" (`cut`), or lists the long words of this column whole under the
    // table, the cell naming its note (`listed`).
    bool cut = false;
    bool listed = false;
    // Its numbers have their own decimals (Field::places), not `decimals`.
    bool own_decimals = false;
    // A record's member: its key, and the object of the record that holds
    // it with the members beside it of the same group (empty: the record).
    std::string key = {};
    std::string group = {};
};

// One value of a section's table.
struct Cell {
    Value value;
    char mark = 0;                                  // ':' the value entered, '=' the one derived from it
    std::optional<Verdict> verdict = std::nullopt;  // of a verdict column: its colour
    bool moved = false;                             // a guy moved since the previous inspection
    // A record's member that is more than one value (a list, an object),
    // whole as JSON; empty for any other.
    std::string json = {};
};

using CellRow = std::vector<Cell>;
using CellSink = std::function<void(const CellRow&)>;

// A titled table of typed values and the notes under it. Its rows are made
// as they are written, never all kept: `rows` passes each in turn to its
// sink, as often as a writer asks (a site may have a million readings).
struct Section {
    std::string name;  // short, as a workbook names a sheet
    std::string title;
    std::vector<DocColumn> columns;
    std::function<void(const CellSink&)> rows;
    // The widest text of each column, when the section can tell without
    // making its rows.
    std::function<std::vector<std::size_t>()> widths = {};
    std::vector<std::string> notes = {};
};

// A line of the assumptions, its words made from the values and the names
// of the columns it speaks of.
struct Assumption {
    std::string text;
    bool charts_only = false;  // it speaks of the charts of the HTML report
};

// The kept messages of each guy's refused rows, by label.
using RefusedOf = std::unordered_map<std::string, std::vector<const Problem*>>;

class Document {
public:
    Document(const Site& site, const ReportHeading& heading);

    const Site& site;
    const ReportHeading& heading;

    // The title block as given (--site, --date, --inspector): the name and
    // the value of each given, not yet escaped.
    std::vector<std::pair<const char*, std::string>> title_items;
    // The heading: the verdict's rule and the counts of guys and rows.
    std::string band_line, count_line;
    // Under the verdicts, which a judgement of the site must not be read
    // without; empty when every row was used.
    std::string left_out_line;

    std::vector<Section> sections;  // none for a site without a guy
    std::vector<Assumption> assumptions;

    // The report as records, a row each of all there is to say of it, as
    // JSON writes them: every guy, every level, and each guy of the
    // previous inspection that the site lacks; each column a member by its
    // key and group.
    Section guy_records, level_records, gone_records;
    // The guys new or moved since the previous inspection, by label.
    std::vector<std::string> new_guys, moved_guys;

    // The verdicts: a title, the guys outside the tolerance (or the band)
    // with their methods ("intercept +14.9 % HIGH, ...") and then the
    // elevations of the mast outside theirs ("line 0.120 ft (limit 0.100 ft)
    // outside"), the guys that could not be judged, and the CHECK of a
    // negative tension. They are found in one pass and written in another.
    const char* verdicts_title() const;
    bool any_outside() const { return outside_; }
    std::size_t label_width() const { return label_width_; }
    template <class F>
    void each_outside(F f) const
    {
        for (const Guy& g : site.guys) {
            const std::string methods = outside_methods(g);
            if (!methods.empty())
                f(g.label, methods);
        }
        for (const auto& [elevation, figures] : mast_outside_)
            f(elevation, figures);
    }
    static constexpr const char* unjudged_title =
        "No verdict without a breaking strength or a design tension: ";
    bool any_unjudged() const { return unjudged_; }
    template <class F>
    void each_unjudged(F f) const
    {
        for (const Guy& g : site.guys)
            if (!g.breaking_strength && g.readings > 0)
                f(g.label);
    }
    static constexpr const char* negative_note =
        "CHECK: an intercept angle steeper than the guy line gives a negative tension.";
    bool negative() const { return negative_; }
    // The warnings about rows that were used, each "line N: COLUMN: reason".
    static constexpr const char* warnings_title = "Warnings about rows that were used:";
    std::vector<std::string> warning_lines;

    // Each guy as a record of every output column, and each guy the
    // previous inspection had and the site lacks.
    std::span<const OutputColumn> columns() const { return output_columns_in(site.units); }
    template <class F>
    void each_guy(F f) const
    {
        for (const Guy& g : site.guys)
            f(view_of(g));
    }
    GuyView view_of(const Guy& g) const;
    template <class F>
    void each_gone(F f) const
    {
        if (heading.since != nullptr)
            for (const std::uint32_t i : heading.since->gone) {
                const Guy& g = heading.since->earlier.guys[i];
                const GuyResults r = results_of(heading.since->earlier, g, false);
                f(GoneView{g, r, heading.refused});
            }
    }

    // A section of these guys and output columns, for a format that shows
    // the guys of each level apart.
    Section guy_section(std::string name, std::string title, const std::vector<std::uint32_t>& guys,
                        const std::vector<Out>& ids) const;

private:
    std::string outside_methods(const Guy& g) const;

    RefusedOf refused_, warned_;
    std::vector<std::pair<std::string, std::string>> mast_outside_;
    bool outside_ = false, unjudged_ = false, negative_ = false;
    long long judged_ = 0;  // tensions with a verdict
    std::size_t label_width_ = 0;
};

// The text of a value in its column: its number with the column's decimals,
// its marker or its words; nothing for none.
std::string cell_text(const DocColumn& c, const Value& v);

// The same as a member of a JSON record: numbers bare, markers and words
// as strings, null for none.
std::string json_text(const DocColumn& c, const Value& v);

// The same as the tables print it: a marked column's mark before its
// number, the numbers right-aligned after it.
std::string table_text(const DocColumn& c, const Cell& cell);

// A value of a quantity in the report's units with its unit: "60.0 F".
std::string quantity_text(double us, Quantity q, int decimals, Units units);

// A column of a table from its record (a guy's, a level's or a balance's),
// the record of the report's units.
template <class View, class Id>
DocColumn doc_column(const ColumnRecord<View, Id>& c)
{
    const bool cut = c.narrow == Narrow::cut;
    return {.name = c.name,
            .title = c.title != nullptr ? c.title : c.name,
            .unit = c.unit,
            .decimals = c.decimals,
            .words = c.words,
            .width = c.width,
            // A label is cut; the report's own words, too long, are listed.
            .cut = cut,
            .listed = c.words && c.narrow == Narrow::by_kind,
            .own_decimals = c.own_decimals};
}

// A refused row's message as standard error shows it: FILE:LINE: COLUMN: reason.
std::string message_of(const std::string& source, const Problem& p);
