// The report of a site as one document, built once from the Site: its
// heading, its sections (each a table of typed values whose columns are
// column records, section.h), its records (every guy, level and guy gone,
// as JSON writes them), each level's part as the HTML report shows it (its
// chart as its axis and series, its tables and notes), the mast's part
// (plumb_report.h), its verdicts, its assumptions and its notes. Each format
// is a thin writer of it alone (formats.h), so that what the report says is
// worked out here once and written alike in every format.
//
// To add a section: write a function that makes it (a title, its columns
// from their records, its rows and notes) and add it to sections_of in
// document.cpp; every format that writes sections shows it.
#pragma once

#include "columns.h"
#include "csv.h"
#include "plumb_report.h"
#include "readings.h"
#include "section.h"
#include "since.h"
#include "site.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The heading of the report as every format writes it.
struct Heading {
    std::string source;     // the file name as shown (escaped), or "standard input"
    long long refused = 0;  // rows left out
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

// The heading, and what else the document is made from beside the site.
struct ReportHeading : Heading {
    const Since* since = nullptr;        // the earlier inspection, when one is given
    const PlumbReport* plumb = nullptr;  // the mast's shape, when a plumb file is given
    bool sections = true;                // false: no sections, for a format that writes none
};

// The previous inspection as the report names it.
struct Previous {
    std::string source;    // its file, as shown
    double tolerance = 0;  // a guy has moved by more than this, percent of its design tension
};

// A line of the assumptions, its words made from the values and the names
// of the columns it speaks of.
// A word of the report's glossary and its meaning in a line.
struct Term {
    std::string term, meaning;
    bool tables_only = false;  // only the tables of the text, Markdown and workbook use it
};

struct Assumption {
    std::string text;
    bool charts_only = false;  // it speaks of the charts of the HTML report
};

// A mark of one method's tension on a level's chart, in percent of the
// guy's design tension as the tables print it, and what it was at the
// previous inspection.
struct ChartMark {
    const char* method = "";        // its name in tension_methods: "pulse"
    std::optional<double> percent;  // where it stands; none when it cannot be drawn
    std::string percent_text;       // as the tables print it
    std::optional<double> before;   // at the previous inspection, when the guy was in it
    std::string before_text;
    // Its interval, the upper end infinite when the readings allow any
    // tension above.
    std::optional<std::pair<double, double>> bar;
    Verdict verdict = Verdict::none;
};

// A guy's part of a level's chart: its allowed band and its two marks.
struct ChartGuy {
    std::string label;
    std::optional<double> band_low, band_high;  // in percent of the design tension
    ChartMark marks[method_count];              // in the order of tension_methods
};

// A level's chart: its axis, percent of the design tension from `low` to
// `high` with a grid line every `step`, and its series, each guy's band and
// marks beside the design tension (100 %).
struct Chart {
    double low = 0, high = 200, step = 20;
    std::vector<ChartGuy> guys;
};

// A note of a guy under its level's tables.
struct GuyNote {
    std::string label;
    std::string text;
    bool check = false;  // the CHECK of a negative tension or of methods apart
};

// The net horizontal pull of a level by one method, as the balance table
// gives it, or without azimuths the spread of the pulls.
struct LevelPull {
    const char* method = "";
    std::string column;  // the pull's output column, by name
    std::string pull, unit, percent, toward, spread;
};

// The guys of a level (or of no level) as the HTML report shows them.
struct LevelPart {
    std::string height;  // with its unit, as the levels table gives it
    std::string name;    // as the file gives it; empty for none
    Chart chart;         // of a level only
    // What was judged and how, then what changed since the previous
    // inspection; each named by its kind ("tensions").
    std::vector<Section> tables;
    std::vector<GuyNote> notes;
    std::vector<LevelPull> pulls;
    // By each method: between the guys, in percent of their mean.
    struct MethodSpread {
        const char* method = "";
        Field spread;
    } spreads[method_count];
};

// The kept messages of each guy's refused rows, by label.
using RefusedOf = std::unordered_map<std::string, std::vector<const Problem*>>;

// Every format reads the document alone: the site and the earlier
// inspection it is made from are private, so that a writer cannot read a
// fact of the site that the document does not say.
class Document {
public:
    Document(const Site& site, const ReportHeading& heading);

    const Heading& heading;
    // The report's units, its rule of judging (--band, --tolerance and the
    // rest), and how many guys and readings the site has.
    Units units;
    Settings settings;
    std::size_t guy_count = 0;
    long long readings = 0;
    // The previous inspection, when one is given.
    std::optional<Previous> previous;

    // What the report is named by: the site as given, or the name of the
    // file without its folders (not yet escaped).
    std::string title;
    // The rest of the title block as given (--date, --inspector): the name and
    // the value of each given, not yet escaped.
    std::vector<std::pair<const char*, std::string>> title_items;
    // The heading: the verdict's rule and the counts of guys and rows.
    std::string band_line, count_line;
    // Under the verdicts, which a judgement of the site must not be read
    // without; empty when every row was used.
    std::string left_out_line;

    std::vector<Section> sections;  // none for a site without a guy, or when the heading wants none
    std::vector<Assumption> assumptions;
    // The words of the report that need a meaning, and the standards and
    // sources behind them, at its end: each a term and its meaning in a line.
    std::vector<Term> glossary;

    // The report as records, a row each of all there is to say of it, as
    // JSON writes them: every guy, every level, and each guy of the
    // previous inspection that the site lacks; each column a member by its
    // key and group.
    Section guy_records, level_records, gone_records;
    // The CSV report's rows: every guy with every column CSV shows, then
    // each guy of the previous inspection that the site lacks.
    Section csv_records;
    // The mast's shape, when a plumb file is given.
    std::optional<MastPart> mast;
    // The guys new or moved since the previous inspection, by label.
    std::vector<std::string> new_guys, moved_guys;

    // What needs doing, worst first, as the head of the report lists it:
    // the guys to CHECK, the guys HIGH or LOW (the furthest from their
    // design tension first) with the length to turn them, the mast's
    // elevations outside a limit, the levels whose net pull is more than
    // the tolerance, then the guys and elevations UNSURE with the reading
    // that would decide them. Found in one pass and written in another.
    const char* verdicts_title() const;
    bool any_outside() const { return outside_; }
    std::size_t label_width() const { return label_width_; }
    template <class F>
    void each_to_do(F f) const
    {
        for (const std::uint32_t i : checked_)
            f(guy_to_do(site_.guys[i]));
        for (const std::uint32_t i : worst_)
            f(guy_to_do(site_.guys[i]));
        for (const ToDo& item : mast_to_do_)
            if (item.verdict != Verdict::unsure)
                f(item);
        for (const ToDo& item : level_to_do_)
            f(item);
        for (const Guy& g : site_.guys)
            if (rank_of(g) == Rank::unsure)
                f(guy_to_do(g));
        for (const ToDo& item : mast_to_do_)
            if (item.verdict == Verdict::unsure)
                f(item);
    }
    static constexpr const char* unjudged_title =
        "No verdict without a breaking strength or a design tension: ";
    bool any_unjudged() const { return unjudged_; }
    template <class F>
    void each_unjudged(F f) const
    {
        for (const Guy& g : site_.guys)
            if (!g.breaking_strength && g.readings > 0)
                f(g.label);
    }
    static constexpr const char* negative_note =
        "CHECK: an intercept angle steeper than the guy line gives a negative tension.";
    bool negative() const { return negative_; }
    // The warnings about rows that were used, each "line N: COLUMN: reason".
    static constexpr const char* warnings_title = "Warnings about rows that were used:";
    std::vector<std::string> warning_lines;

    // The guys of each level (from the lowest), and the guys of no level,
    // as a format that shows each level apart writes them; made when asked.
    std::size_t level_count() const;
    LevelPart level_part(std::size_t n) const;
    std::optional<LevelPart> no_level_part() const;  // none when every guy has a level

private:
    struct Build;  // the document's parts, made in document.cpp

    GuyView view_of(const Guy& g) const;
    template <class F>
    void each_gone(F f) const
    {
        if (from_.since != nullptr)
            for (const std::uint32_t i : from_.since->gone) {
                const Guy& g = from_.since->earlier.guys[i];
                const GuyResults r = results_of(from_.since->earlier, g, false);
                f(GoneView{g, r, heading.refused});
            }
    }
    std::string outside_methods(const Guy& g) const;
    // Where a guy stands in the list of what to do.
    enum class Rank { none, check, outside, unsure };
    Rank rank_of(const Guy& g) const;
    ToDo guy_to_do(const Guy& g) const;
    std::vector<ToDo> levels_to_do() const;
    // A section of these guys and output columns, for a format that shows
    // the guys of each level apart.
    Section guy_section(std::string name, std::string title, const std::vector<std::uint32_t>& guys,
                        const std::vector<Out>& ids) const;
    LevelPart part_of(const std::vector<std::uint32_t>& guys) const;
    Chart chart_of(const Level& l) const;

    const Site& site_;
    const ReportHeading& from_;
    RefusedOf refused_, warned_;
    std::vector<ToDo> mast_to_do_, level_to_do_;
    // The guys to CHECK, and those HIGH or LOW from the furthest.
    std::vector<std::uint32_t> checked_, worst_;
    bool outside_ = false, unjudged_ = false, negative_ = false;
    long long judged_ = 0;  // tensions with a verdict
    std::size_t label_width_ = 0;
};
