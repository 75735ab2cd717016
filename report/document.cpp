/*
 * Turns the readings and results of a site into a report held as data: tables with notes, to-do
 * items, charts, assumptions, a glossary and the records behind the CSV and JSON output. The
 * constructor drives the work: it indexes messages by guy, ranks the guys, has Build make the
 * sections, drops columns that came out empty, and then writes the glossary from the sections
 * left. A section's rows are a callback that computes them when they are asked for, reading the
 * document or its site by reference, so both must stay in place while sections are used. Cell
 * values stay typed until cell_text, json_text, csv_cell or table_text writes them, so one set of
 * columns serves several formats. The per-level parts and to-do items are made later, on request,
 * from the same views of guys and the ranks kept here.
 */
#include "document.h"

#include "calc_core.h"
#include "characters.h"
#include "expected_places.h"
#include "methods.h"
#include "normalization.h"
#include "pulse.h"
#include "ringing.h"
#include "text.h"
#include "units.h"
#include "wire_constants.h"
#include "wire_type.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <span>
#include <string_view>

// The value comes in its US unit and is converted just for an SI report. The decimals are stated
// for the US unit as well, and si_decimals restates them for the SI one, so a caller passes one
// count whichever units the report has.
std::string quantity_text(double us, Quantity q, int decimals, Units units)
{
    const bool si = units == Units::si;
    return fixed(si ? to_si(q, us) : us, si ? si_decimals(q, decimals) : decimals) + " " +
           (si ? names_of(q).si_unit : names_of(q).us_unit);
}

namespace {

// Serves both maps the document keeps, of refused rows and of warnings. Null means that nothing
// was kept under this label, which callers must tell from a list of messages. The pointer leads
// into the map, so it holds while that entry is in it.
const std::vector<const Problem*>* refused_rows_of(const RefusedOf& of, const Guy& g)
{
    // A refused row's label is the guy's in normalization form C.
    std::string scratch;
    const auto at = of.find(normalized_in(g.label, scratch));
    return at == of.end() ? nullptr : &at->second;
}

// The name of an input column in a file of these units.
std::string column_name_in(Column c, Units units) { return column_in(input_column(c), units).name; }

// A coefficient in millionths, as a table of expansions writes it: "6.5e-6".
std::string millionths(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v * 1e6);
    return std::string(text) + "e-6";
}

// "per F" or "per C": of a coefficient per degree.
std::string per_degree(Units units)
{
    return std::string("per ") + (units == Units::si ? names_of(Quantity::temperature).si_unit
                                                     : names_of(Quantity::temperature).us_unit);
}

// Which ways of reading the pulse a site takes beyond counting pulses.
struct PulseKinds {
    bool timed = false, heard = false;
};
// The flags are gathered over all the readings of the guy, so one timed or heard reading is enough
// to set one. A guy without readings leaves both false.
PulseKinds pulse_kinds_of(const Site& site, const Guy& g)
{
    PulseKinds k;
    site.each_reading(g, [&](const KeptReading& r) {
        k.timed = k.timed || r.returns_timed;
        k.heard = k.heard || r.heard;
    });
    return k;
}
PulseKinds pulse_kinds_of(const Site& site)
{
    PulseKinds k;
    for (const Guy& g : site.guys) {
        const PulseKinds of_guy = pulse_kinds_of(site, g);
        k.timed = k.timed || of_guy.timed;
        k.heard = k.heard || of_guy.heard;
        // The flags only go from false to true, so once both are set the remaining guys can change
        // nothing and the pass stops.
        if (k.timed && k.heard)
            break;
    }
    return k;
}

// The measured values the readings table shows: the returns timed only for
// a site that times them, the frequency only for one that hears it.
std::vector<const MeasureColumn*> shown_measures(const Site& site)
{
    const PulseKinds k = pulse_kinds_of(site);
    // Pointers into measure_columns, not copies: readings_section subtracts the start of that
    // table from them to find a column's place in it.
    std::vector<const MeasureColumn*> shown;
    for (const MeasureColumn& c : measure_columns)
        if (c.only == PulseKind::any || (c.only == PulseKind::returns && k.timed) ||
            (c.only == PulseKind::frequency && k.heard))
            shown.push_back(&c);
    return shown;
}

// Fills one row in the order of the readings table: guy, line, the measures shown, notes. That
// makes three cells more than there are measures. The row is reused from call to call, and each
// call assigns the value of every cell, so nothing of the row before shows through. The mean and
// spread rows leave out the notes and get an empty label there.
void measures_row(CellRow& row, Value guy, Value line, const Measures& m, Units units,
                  const std::vector<const MeasureColumn*>& shown, const std::string& notes = {})
{
    row.resize(3 + shown.size());
    row[0].value = std::move(guy);
    row[1].value = std::move(line);
    for (std::size_t i = 0; i < shown.size(); ++i)
        row[2 + i].value = Value::of(measure_in(*shown[i], units, m.*shown[i]->field));
    row.back().value = Value::label_of(notes);
}

// The widest value of a column of numbers: printed with a fixed number of
// decimals, a number is no narrower than one nearer zero of its sign, so
// only the largest and the smallest need printing.
struct ColumnExtent {
    double low = 0, high = 0;
    bool any = false;
    std::size_t width = 0;  // of the cells given as text

    // NaN stands for no number and must not get in. Taken first it would become both ends, and
    // since comparisons with NaN are false, std::min and std::max would then keep it whatever came
    // after.
    void take(double v)
    {
        if (std::isnan(v))
            return;
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    }
    void take(const Field& f) { width = std::max(width, f.text().size()); }
    // With no number taken the ends are still zero and mean nothing, so the width is that of the
    // text alone. Otherwise text wider than both ends still counts.
    std::size_t widest(int places) const
    {
        return any ? std::max({width, fixed(low, places).size(), fixed(high, places).size()}) : width;
    }
};

// The widths of the readings table without making its rows.
std::vector<std::size_t> readings_widths(const Site& site, const std::vector<const MeasureColumn*>& shown)
{
    const std::size_t measured = shown.size();
    std::size_t label = 0, line = 0, notes = 0;
    std::vector<ColumnExtent> extents(measured);
    for (const Guy& g : site.guys) {
        site.each_reading_at(g, [&](std::uint32_t at, const KeptReading& r) {
            // A note of more than one line goes under the table.
            if (const std::string& n = site.notes_of(at); n.find('\n') == std::string::npos)
                notes = std::max(notes, display_columns(n));
            line = std::max(line, std::to_string(r.line).size());
            const Measures m = measures_of(r);
            for (std::size_t i = 0; i < measured; ++i) {
                const Field f = measure_in(*shown[i], site.units, m.*shown[i]->field);
                // A field that is no number goes in as NaN, which take passes over, so a reading
                // adds to the width by its numbers alone. The mean and spread below go in as
                // fields and are measured by their text.
                extents[i].take(f.is_number() ? f.value : std::numeric_limits<double>::quiet_NaN());
            }
        });
        // A guy without readings has no row in this table, so its label must not widen the column.
        if (g.readings > 0)
            label = std::max(label, display_columns(g.label));
        if (g.readings > 1) {
            // Both "mean" and "spread" stand in the line column. "spread" is the longer of the
            // two, so measuring it covers both.
            line = std::max(line, std::string("spread").size());
            const MeanAndSpread both = mean_and_spread_of(site, g);
            for (const Measures* m : {&both.mean, &both.spread})
                for (std::size_t i = 0; i < measured; ++i)
                    extents[i].take(measure_in(*shown[i], site.units, m->*shown[i]->field));
        }
    }
    // The order here is that of the columns in readings_section: guy, line, the measures shown,
    // notes. drop_empty_columns later picks from this list by column position, so the two must
    // stay in step.
    std::vector<std::size_t> widths = {label, line};
    for (std::size_t i = 0; i < measured; ++i)
        widths.push_back(extents[i].widest(measure_decimals(*shown[i], site.units)));
    widths.push_back(notes);
    return widths;
}

// Sets up the columns and notes at once, and leaves rows and widths as callbacks to be run when a
// writer needs them. They hold the site by reference and the list of shown measures by value,
// since that list is local to this function.
Section readings_section(const Site& site)
{
    Section t;
    t.name = "Readings";
    t.title = "Readings";
    t.columns.push_back({.name = "guy", .title = "guy", .words = true, .width = 8, .cut = true});
    t.columns.push_back({.name = "line", .title = "line", .width = 6});
    // One width for each entry of measure_columns, in its order. The assertion stops the build
    // when a measure is added there without a width here.
    constexpr std::size_t widths[] = {8, 7, 8, 6, 7, 6, 7};
    static_assert(std::size(widths) == std::size(measure_columns));
    const std::vector<const MeasureColumn*> shown = shown_measures(site);
    // The width is looked up by the column's place in the full measure_columns table, not among
    // those shown, so a measure keeps its own width when the ones before it are left out.
    for (const MeasureColumn* m : shown)
        t.columns.push_back(
            {.name = measure_name(*m, site.units),
             .title = measure_title(*m, site.units),
             .unit = site.units == Units::si ? names_of(m->quantity).si_unit : names_of(m->quantity).us_unit,
             .decimals = measure_decimals(*m, site.units),
             .width = widths[static_cast<std::size_t>(m - measure_columns)]});
    t.columns.push_back({.name = "notes", .title = "notes", .words = true, .listed = true});
    t.rows = [&site, shown](const CellSink& row) {
        // One row object is filled again for each row handed out, so a sink that keeps rows must
        // copy them.
        CellRow cells;
        for (const Guy& g : site.guys) {
            // Cleared after a guy's first reading, so that its label stands once and the rows
            // below it are left blank in that column.
            bool first = true;
            site.each_reading_at(g, [&](std::uint32_t at, const KeptReading& r) {
                measures_row(cells, first ? Value::label_of(g.label) : Value::label_of(""),
                             Value::whole(r.line), measures_of(r), site.units, shown, site.notes_of(at));
                row(cells);
                first = false;
            });
            // With a single reading the mean would repeat it and the spread would be nothing, so
            // the two extra rows start at two readings.
            if (g.readings > 1) {
                const MeanAndSpread both = mean_and_spread_of(site, g);
                measures_row(cells, Value::label_of(""), Value::words_of("mean"), both.mean, site.units,
                             shown);
                row(cells);
                measures_row(cells, Value::label_of(""), Value::words_of("spread"), both.spread, site.units,
                             shown);
                row(cells);
            }
        }
    };
    t.widths = [&site, shown] { return readings_widths(site, shown); };
    // The note explains the word in the line column of the spread rows, so it hangs on the same
    // test that makes those rows.
    if (std::any_of(site.guys.begin(), site.guys.end(), [](const Guy& g) { return g.readings > 1; }))
        t.notes.push_back("spread: the largest reading less the smallest");
    const PulseKinds kinds = pulse_kinds_of(site);
    if (kinds.timed)
        t.notes.push_back("returns, in s: the returns of the pulse timed with a stopwatch, instead of the "
                          "pulses counted in a period");
    if (kinds.heard)
        t.notes.push_back(
            "Hz: the fundamental of the guy's sideways ringing, a round trip of 1 / f, instead of "
            "the pulses counted in a period");
    return t;
}

// "at the anchor", "at the attachment", "on average along the guy".
std::string place_text(TensionAt at)
{
    switch (at) {
    case TensionAt::tower:
        return "at the attachment";
    case TensionAt::average:
        return "on average along the guy";
    case TensionAt::anchor:
        break;
    }
    return "at the anchor";
}

// A plain function because guy_section takes its filter as a function pointer; sections_of uses
// the same test to decide whether the table is made at all.
bool has_both_intercepts(const Guy& g) { return g.both_intercepts; }

// Each method's columns of these kinds, method by method after `ids`.
std::vector<Out> with_each_method(std::vector<Out> ids, std::initializer_list<TensionColumn> kinds)
{
    for (const MethodColumns& m : method_columns_of)
        for (const TensionColumn k : kinds)
            ids.push_back(m.at(k));
    return ids;
}

// The readings counted are the rows that could be used, so a guy may have rows in the input and
// still be unusable. The count line, the main tables and the table of unusable guys all rest on
// this zero.
bool unusable(const Guy& g) { return g.readings == 0; }

// The guys to turn, by --adjust.
bool adjusted_high_or_low(const Guy& g) { return to_adjust(g, Settings{}); }
bool adjusted_any(const Guy& g)
{
    Settings all;
    all.adjust_all = true;
    return to_adjust(g, all);
}

// A guy to turn whose file gives what one turn of its turnbuckle takes up.
bool turned_by_take_up(const Guy& g, const Settings& s) { return g.take_up_per_turn && to_adjust(g, s); }

// Used for the table of the whole site and for the one of each level, so that both show the same
// columns. The turns come in as soon as one guy of the site is to be turned and has a take-up; for
// the others the column is there without that ground.
std::vector<Out> adjust_columns(const Site& site)
{
    const auto turned = [&](const Guy& g) { return turned_by_take_up(g, site.settings); };
    std::vector<Out> ids = {Out::guy,
                            Out::adjust_from,
                            Out::design_tension_at_temperature_lb,
                            Out::adjust_length_in,
                            Out::adjust_length_low_in,
                            Out::adjust_length_high_in};
    if (std::any_of(site.guys.begin(), site.guys.end(), turned))
        ids.push_back(Out::adjust_turns);
    return ids;
}

// A record's column of a guy, a level or a balance: its member by its key
// and group.
template <class View, class Id>
DocColumn record_column(const ColumnRecord<View, Id>& c)
{
    DocColumn column = doc_column(c);
    column.key = c.key();
    column.group = c.group != nullptr ? c.group : "";
    return column;
}

// The balance of a level by one method as one object, null when it has none.
std::string balance_json(const BalanceView& v)
{
    // The result is the JSON word null and not an empty text, so that the member which holds it is
    // still valid JSON.
    if (!v.balance.known)
        return "null";
    std::string s = "{";
    for (const BalanceColumn& c : balance_columns_in(v.site.units))
        if (c.shown & in_json)
            s += (s.size() == 1 ? "\"" : ", \"") + std::string(c.name) +
                 "\": " + json_text(c.decimals, value_of(c, v));
    return s + "}";
}

}  // namespace

// A guy whose expected readings need more than their instrument reads:
// which readings (Expected::finer_than_instrument), and the note of them.
struct FinerGuy {
    // Points at the guy in the site and does not own it; the texts beside it are copies, as the
    // results they come from are gone once finer_guys has read them.
    const Guy* guy;
    std::string readings;
    std::string note;
    int reach_returns;  // the returns whose times reach the edges
};

// The parts of the document made from the site, each by a function that
// reads the site and the earlier inspection the writers cannot.
struct Document::Build {
    // Row callbacks bind to this document and not to the Build, because the Build is a local of
    // the constructor or a temporary and is gone when the rows are asked for. A new callback must
    // likewise not capture this object.
    const Document& d;

    Section guy_section(std::string name, std::string title, std::vector<Out> ids,
                        bool (*only)(const Guy&) = nullptr) const;
    Section verdicts_section() const;
    Section guys_section() const;
    Section tensions_section() const;
    Section intervals_section() const;
    Section along_section(std::size_t method) const;
    Section both_intercepts_section() const;
    Section design_section() const;
    Section against_design_section() const;
    Section levels_section() const;
    Section balance_section() const;
    Section expected_section() const;
    Section expected_intercepts_section() const;
    Section adjust_section() const;
    Section unusable_section(const RefusedOf& of) const;
    Section since_section(const Since& since) const;
    Section guy_records_of(unsigned format) const;
    Section level_records_of() const;
    Section gone_records_of() const;
    std::vector<Section> sections_of(const RefusedOf& of) const;

    // The width of the numbers after the marks of a marked output column.
    std::size_t marked_width(Out id) const;
    // Each guy whose expected readings need more than their instrument
    // reads, in the site's order.
    const std::vector<FinerGuy>& finer_guys() const;

    // Worked out once for every section that asks: each takes a pass over
    // the guys that works out what the report shows of each.
    mutable std::vector<std::size_t> marked_widths_ = {};
    mutable std::optional<std::vector<FinerGuy>> finer_guys_ = std::nullopt;
};

// The numbers after the marks are as wide in every report, and in every
// table of it: the widths of every marked column, from one view of each
// guy, when the first section asks.
std::size_t Document::Build::marked_width(Out id) const
{
    if (marked_widths_.empty()) {
        const Site& site = d.site_;
        const std::span<const OutputColumn> all = output_columns_in(site.units);
        marked_widths_.assign(all.size(), 0);
        std::vector<std::pair<std::size_t, DocColumn>> marked;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].mark != nullptr) {
                marked.emplace_back(i, doc_column(all[i]));
                // Two places of the column go to the mark and the space that table_text puts
                // before the number, so a width of 9 leaves 7. The test keeps the unsigned
                // difference from wrapping for a width under 2.
                marked_widths_[i] = all[i].width > 2 ? all[i].width - 2 : 0;
            }
        for (const Guy& g : site.guys) {
            const GuyView view = d.view_of(g);
            for (const auto& [i, column] : marked)
                marked_widths_[i] = std::max(marked_widths_[i],
                                             cell_text(column, value_of(all[i], view)).size());
        }
    }
    // The list was filled by position in the table of output columns and is read here by the value
    // of the id, so the ids must be numbered in the order of that table.
    return marked_widths_[static_cast<std::size_t>(id)];
}

// Held as an optional so that an empty list, the answer when no guy needs finer readings, is
// remembered too and the pass is not made again. Both tables of expected readings ask for it.
const std::vector<FinerGuy>& Document::Build::finer_guys() const
{
    if (!finer_guys_) {
        finer_guys_.emplace();
        for (const Guy& g : d.site_.guys) {
            // Most guys' places alone say that each instrument reads them.
            if (!ExpectedPlaces::of_packed(g.expected_places).finer_than_instrument())
                continue;
            // Working out a guy's results is the costly step, so it comes after the test of the
            // packed places, which needs nothing but what the guy already keeps.
            const GuyResults r = results_of(d.site_, g);
            finer_guys_->push_back({&g, r.expected.finer_than_instrument,
                                    finer_than_instrument_text(r.expected, d.site_.units),
                                    r.expected.reach_returns});
        }
    }
    return *finer_guys_;
}

// A section of one row for each guy with a used row, of these output
// columns; with `only`, of the guys it picks.
Section Document::Build::guy_section(std::string name, std::string title, std::vector<Out> ids,
                                     bool (*only)(const Guy&)) const
{
    const Site& site = d.site_;
    Section t;
    t.name = std::move(name);
    t.title = std::move(title);
    for (const Out id : ids) {
        const OutputColumn& c = output_column_in(id, site.units);
        DocColumn column = doc_column(c);
        // A marked column needs the width of its numbers without the mark, so that table_text can
        // pad between the mark and the number and keep the digits in line.
        if (c.mark != nullptr) {
            column.marked = true;
            column.number_width = marked_width(id);
        }
        t.columns.push_back(std::move(column));
    }
    t.rows = [&d = d, ids, only](const CellSink& row) {
        const Site& site = d.site_;
        CellRow cells(ids.size());
        for (const Guy& g : site.guys) {
            // A guy without a used row has a section of its own.
            if (only != nullptr ? !only(g) : g.readings == 0)
                continue;
            const GuyView view = d.view_of(g);
            // Null without an earlier inspection, in which case no cell is flagged as moved.
            const Change* change = view.since != nullptr ? view.since->of(g, site) : nullptr;
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const OutputColumn& c = output_column_in(ids[i], site.units);
                // The cells are used again for the next guy, so value, mark, verdict and moved are
                // all assigned each time, also when they are nothing; a mark left standing would
                // show on the wrong guy.
                Cell& cell = cells[i];
                cell.value = value_of(c, view);
                cell.mark = c.mark != nullptr ? c.mark(g) : 0;
                cell.verdict = c.verdict != nullptr ? std::optional<Verdict>(c.verdict(g)) : std::nullopt;
                // The flag goes on the column that tells the change and on no other, and needs the
                // guy to have been in the earlier inspection: a new guy has nothing to have moved
                // from.
                cell.moved = ids[i] == Out::since_previous && change != nullptr &&
                             change->earlier != Change::none && change->moved;
            }
            row(cells);
        }
    };
    return t;
}

// Each guy's verdicts at a glance, before the tables they come from: its
// distance from its design tension (from the band's terms with a band) by
// each method, and how far to turn it where it is to be turned.
Section Document::Build::verdicts_section() const
{
    const Site& site = d.site_;
    using enum TensionColumn;
    std::vector<Out> ids = site.settings.band
                               ? with_each_method({Out::guy}, {pounds, percent, verdict})
                               : with_each_method({Out::guy, Out::design_tension_at_temperature_lb},
                                                  {deviation, verdict});
    // One test governs both the column and its note below, so neither is there without the other.
    const bool turned = std::any_of(site.guys.begin(), site.guys.end(),
                                    [&](const Guy& g) { return to_adjust(g, site.settings); });
    if (turned)
        ids.push_back(Out::adjust_length_in);
    Section t = guy_section("Verdicts", "Verdicts of the guys", std::move(ids));
    // A note that explains a column starts with the column's title and a colon. drop_empty_columns
    // finds it by that start and removes it along with the column, so a title changed in the table
    // of columns has to be changed in its note too.
    t.notes.push_back(site.settings.band ? "% break: percent of the breaking strength"
                                         : "dev %: above (+) or below (-) the design tension then");
    if (turned)
        t.notes.push_back("adjust: the length to let out (+) or take in (-) at the anchor");
    return t;
}

Section Document::Build::guys_section() const
{
    Section t = guy_section("Guys", "Guys",
                            {Out::guy, Out::anchor_distance_ft, Out::guy_height_ft, Out::wire,
                             Out::breaking_strength_lb, Out::weight_lb_per_ft, Out::chord_ft,
                             Out::guy_angle_deg, Out::total_weight_lb});
    // Wire types are numbered from 1, so the array has one place more than there are types and
    // place 0 goes unused. The later loop lists the types in their number order, each once,
    // however many guys have them.
    bool used[wire_type_count + 1] = {};
    for (const Guy& g : d.site_.guys)
        if (g.wire)
            used[*g.wire] = true;
    for (int n = 1; n <= wire_type_count; ++n)
        if (used[n]) {
            // guy_type_of takes a guy, so a bare one carrying just the wire number is made to ask
            // it for the name of the type.
            Guy g;
            g.wire = n;
            t.notes.push_back("wire " + std::to_string(n) + ": " + guy_type_of(g));
        }
    return t;
}

// The columns are grouped by method: its readings, the tension at the place judged, the percent of
// breaking strength and, with a band, the verdict. The verdict and the methods' difference change
// places with against_design_section: of the two, this table has the verdict with a band and the
// difference without one.
Section Document::Build::tensions_section() const
{
    // Each verdict stands beside what it is judged by: with a band the
    // percent of the breaking strength here, otherwise the deviation from
    // the design tension, against which the methods' difference stands here.
    const bool band = d.site_.settings.band;
    const TensionAt at = d.site_.settings.tension_at;
    std::vector<Out> ids{Out::guy};
    for (const MethodColumns& m : method_columns_of) {
        for (std::size_t r = 0; r < m.reading_count; ++r)
            ids.push_back(m.readings[r]);
        ids.push_back(m.at(at));
        ids.push_back(m.at(TensionColumn::percent));
        if (band)
            ids.push_back(m.at(TensionColumn::verdict));
    }
    if (!band)
        ids.push_back(Out::methods_differ_percent);
    Section t = guy_section(
        "Tensions", "Tensions " + place_text(at) + " by the exact catenary, from the mean of the readings",
        std::move(ids));
    // This has to stay the first note. With marks_note set, drop_empty_columns removes the first
    // note when no shown cell carries a mark, and a note put in front of it would be lost instead.
    t.notes.push_back(": the mean of the readings, = derived from it");
    t.marks_note = true;
    t.notes.push_back("% break: percent of the breaking strength");
    if (!band)
        t.notes.push_back("differ %: the two methods apart, in percent of their mean");
    // Results are worked out just for guys that have readings and no verdict, and a note is added
    // when there is a reason to tell. Guys without readings are explained in the table of unusable
    // guys.
    for (const Guy& g : d.site_.guys)
        if (g.readings > 0 && !g.judged())
            if (const std::string why = why_not_judged(g, results_of(d.site_, g, false)); !why.empty())
                t.notes.push_back(g.label + ": not judged: " + why);
    // A refusal is told for each method by itself, so a guy may have a tension by one method and a
    // note on the missing one.
    for (const Guy& g : d.site_.guys)
        for (const TensionMethod& m : tension_methods)
            if (const CatenaryRefusal refusal = (g.*m.kept).refusal; refusal != CatenaryRefusal::none)
                t.notes.push_back(g.label + ": no " + m.name + " tension: " + refusal_text(refusal));
    for (const Problem& p : d.site_.dropped)
        t.notes.push_back(p.guy + ": line " + std::to_string(p.line) + ": " + p.column + ": " + p.reason);
    // dropped_count counts all such readings while the list may hold fewer. With a count of 120
    // and 100 kept, the note says that 20 more are not shown. The size is made signed so that the
    // comparison and the difference are between signed numbers.
    if (d.site_.dropped_count > static_cast<long long>(d.site_.dropped.size()))
        t.notes.push_back(
            std::to_string(d.site_.dropped_count - static_cast<long long>(d.site_.dropped.size())) +
            " more readings left out of their rows are not shown");
    return t;
}

// The interval of each tension judged and its verdict.
Section Document::Build::intervals_section() const
{
    Section t = guy_section("Intervals",
                            "Intervals of the tensions judged, " + place_text(d.site_.settings.tension_at),
                            with_each_method({Out::guy}, {TensionColumn::range, TensionColumn::verdict}));
    t.notes.push_back("range (about 95 %): from the readings' resolution and spread");
    t.notes.push_back("UNSURE: the range crosses an edge of the band; read finer, as the verdicts say");
    return t;
}

// One method's tension along the guy, and the worksheet's formula beside it.
Section Document::Build::along_section(std::size_t method) const
{
    const std::string title = tension_methods[method].title;
    const MethodColumns& m = method_columns_of[method];
    using enum TensionColumn;
    Section t = guy_section(title + " along", title + " tensions along the guy, and the worksheet's formula",
                            {Out::guy, m.at(pounds), m.at(tower), m.at(average), m.at(worksheet)});
    t.notes.push_back("at the anchor; tower: at the attachment; average: along the arc, by length");
    t.notes.push_back("worksheet: the worksheet's formula at the anchor, a cross-check");
    return t;
}

// The guys measured by both intercept values: the tension of each, which
// checks the other, and the one judged.
Section Document::Build::both_intercepts_section() const
{
    Section t = guy_section("Both intercepts", "Both intercept values: the tension of each",
                            {Out::guy, Out::intercept_angle_deg, Out::angle_tension_lb,
                             Out::intercept_distance_ft, Out::distance_tension_lb,
                             Out::intercept_difference_lb, Out::intercept_judged_by},
                            has_both_intercepts);
    t.notes.push_back("difference: the distance's tension less the angle's");
    return t;
}

// Puts the design tension as specified, with its temperature, beside the one moved to the
// temperature of the readings, so that the correction can be followed from the row alone.
Section Document::Build::design_section() const
{
    Section t = guy_section("Design", "Design tensions and the temperature of the readings",
                            {Out::guy, Out::design_tension_lb, Out::design_percent, Out::design_temperature_f,
                             Out::temperature_f, Out::design_tension_at_temperature_lb,
                             Out::temperature_correction});
    t.notes.push_back("design then: at the temperature of the readings");
    return t;
}

// Each guy against its design tension at the temperature of its readings.
Section Document::Build::against_design_section() const
{
    const bool band = d.site_.settings.band;
    std::vector<Out> ids = band ? with_each_method({Out::guy, Out::design_tension_at_temperature_lb,
                                                    Out::allowed_low_lb, Out::allowed_high_lb},
                                                   {TensionColumn::deviation})
                                : with_each_method({Out::guy, Out::allowed_low_lb, Out::allowed_high_lb,
                                                    Out::allowed_u_percent},
                                                   {TensionColumn::deviation, TensionColumn::verdict});
    // Shown here just with a band, since without one the tensions table has it.
    if (band)
        ids.push_back(Out::methods_differ_percent);
    Section t = guy_section("Against design", "Against the design tension at the readings' temperature",
                            std::move(ids));
    t.notes.push_back("allowed: the design tension then, plus or minus " +
                      percent_text(d.site_.settings.tolerance) + " of it");
    if (!band)
        t.notes.push_back(
            "+- %: each edge's own range (about 95 %), in percent of it, from the modulus's range "
            "and the temperature as read; ok only within the band narrowed by it, HIGH or LOW "
            "only beyond the band widened by it");
    t.notes.push_back(band ? "dev %: above (+) or below (-) the design tension then"
                           : "dev %: above (+) or below (-) the design tension then, judged beside it");
    if (band)
        t.notes.push_back("differ %: the two methods apart, in percent of their mean");
    return t;
}

Section Document::Build::levels_section() const
{
    Section t;
    t.name = "Levels";
    t.title = "Levels: the spread of the tensions between the guys of one height";
    // The least widths of level, height and guys, as in every report.
    constexpr std::size_t widths[] = {5, 9, 12};
    const std::span<const LevelColumn> columns = level_columns_in(d.site_.units);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        t.columns.push_back(doc_column(columns[i]));
        t.columns.back().width = i < std::size(widths) ? widths[i] : 0;
    }
    // The span is captured by value, but that copies the view and not the columns, so the table it
    // leads to must live as long as the section.
    t.rows = [&d = d, columns](const CellSink& row) {
        CellRow cells(columns.size());
        for (const Level& l : d.site_.levels) {
            const LevelView v{d.site_, l};
            for (std::size_t i = 0; i < columns.size(); ++i)
                cells[i].value = value_of(columns[i], v);
            row(cells);
        }
    };
    t.notes.push_back("spread: the largest tension less the smallest, in percent of their mean");
    return t;
}

// The net horizontal pull of each level on the tower by each method, or the
// spread of the horizontal components where a guy has no azimuth.
Section Document::Build::balance_section() const
{
    Section t;
    t.name = "Balance";
    t.title = "Balance of the levels: the horizontal pulls of their guys";
    std::vector<const LevelColumn*> named;
    for (const LevelColumn& c : level_columns_in(d.site_.units))
        if (c.names_the_level) {
            named.push_back(&c);
            t.columns.push_back(doc_column(c));
        }
    // Relies on at least one level column being flagged as naming the level, since front() of an
    // empty list is undefined.
    t.columns.front().width = 5;
    const std::span<const BalanceColumn> columns = balance_columns_in(d.site_.units);
    for (const BalanceColumn& c : columns)
        t.columns.push_back(doc_column(c));
    t.rows = [&d = d, named, columns](const CellSink& row) {
        CellRow cells(named.size() + columns.size());
        for (const Level& l : d.site_.levels) {
            const LevelView lv{d.site_, l};
            // Filled once for each level and left standing while the methods below overwrite the
            // cells after them, so the level is named again on each of its rows.
            for (std::size_t i = 0; i < named.size(); ++i)
                cells[i].value = value_of(*named[i], lv);
            for (const TensionMethod& m : tension_methods) {
                const Balance* b = &(l.*m.balance);
                if (!b->known)
                    continue;
                const BalanceView bv{d.site_, l, *b, m.name};
                for (std::size_t i = 0; i < columns.size(); ++i) {
                    const BalanceColumn& c = columns[i];
                    Value v = value_of(c, bv);
                    // With every azimuth the net pull stands for the
                    // spread, and a pull of nothing points nowhere.
                    if (std::string_view(c.name) == "direction_deg" && b->has_resultant &&
                        !b->direction.is_number())
                        v = Value::words_of("none");
                    if (std::string_view(c.name) == "horizontal_spread_percent" && b->has_resultant)
                        v = Value::of(Field{});
                    cells[named.size() + i].value = std::move(v);
                }
                row(cells);
            }
        }
    };
    // Each level's pulls add up as a net pull when its guys have azimuths,
    // and are told by their spread when not: the notes explain those shown.
    bool net = false, spread = false;
    // The two flags are not opposites: one level may have all its azimuths and another lack one,
    // and then the table needs the notes for both. The tests repeat those of the rows, so that a
    // note speaks of something shown.
    for (const Level& l : d.site_.levels)
        for (const TensionMethod& m : tension_methods)
            if (const Balance& b = l.*m.balance; b.known) {
                net = net || b.has_resultant;
                spread = spread || !b.has_resultant;
            }
    t.notes.push_back("pull: the horizontal part of a guy's tension, the same all along it");
    if (net) {
        t.notes.push_back("net: the vector sum of the pulls, when every guy has an " +
                          column_name_in(Column::azimuth_deg, d.site_.units) + ";");
        t.notes.push_back("  net %: of the mean pull; toward: the azimuth it pulls the tower to");
    }
    if (spread)
        t.notes.push_back("pull spread %: without azimuths, the largest pull less the smallest, % of mean");
    return t;
}

namespace {

// Under a table of expected readings, the readings of that table at the
// band's edges or its target that need more than their instrument reads,
// each said once with the guys that need it and what reaches them instead.
void finer_notes(const Site& site, const std::vector<FinerGuy>& finer_guys, Section& t,
                 std::initializer_list<std::string_view> readings)
{
    // Of each guy, "angle 0.01 deg, time of 10 returns 0.001 s; instead: ...":
    // what this table's readings need, and what reaches them instead, its
    // times left to the table of expected readings when it gives them.
    std::vector<std::pair<std::string, std::vector<std::string>>> said;  // the words, the guys
    for (const FinerGuy& f : finer_guys) {
        const std::string& text = f.note;
        // What is needed stands before the first "; " and what reaches it after. The second part
        // keeps its separator, so it can be put straight behind the needs again; without a
        // separator it is empty.
        const std::size_t split = text.find("; ");
        std::string needs, rest = split == std::string::npos ? "" : text.substr(split);
        std::istringstream items(text.substr(0, split));
        for (std::string item; std::getline(items, item, ',');) {
            // Splitting at the comma leaves the space after it on the next item, and the
            // comparison with the start of a reading's name would fail with that space in front.
            if (item.starts_with(" "))
                item.erase(0, 1);
            if (std::any_of(readings.begin(), readings.end(),
                            [&](std::string_view reading) { return item.starts_with(reading); }))
                needs += (needs.empty() ? "" : ", ") + item;
        }
        // The guy needs finer readings, but none that this table shows; they are told under the
        // table that has them.
        if (needs.empty())
            continue;
        // With ten returns the times are already in the expected table, so they are cut from "
        // returns: " to the end of " s at high", which is 10 characters long. A remedy such as ";
        // instead: time of 10 returns: 4.1 s at low, 4.0 s at high" becomes "; instead: time of 10
        // returns, as the expected readings give them".
        if (const std::size_t times = rest.find(" returns: ");
            times != std::string::npos && f.reach_returns == 10)
            rest = rest.substr(0, times) + " returns, as the expected readings give them" +
                   rest.substr(std::min(rest.size(), rest.find(" s at high", times) + 10));
        const std::string words = needs + rest;
        // A plain search keeps the groups in the order their words first came up, and so the guys
        // in the order of the site. A map would sort them by the words instead.
        const auto at = std::find_if(said.begin(), said.end(),
                                     [&](const auto& s) { return s.first == words; });
        if (at == said.end())
            said.push_back({words, {f.guy->label}});
        else
            at->second.push_back(f.guy->label);
    }
    // Returns before the heading note, which would otherwise stand over an empty list.
    if (said.empty())
        return;
    t.notes.push_back(std::string("finer than an instrument reads (an angle finder 0.1 deg, a tape ") +
                      (site.units == Units::si ? "0.001 m" : "0.01 ft") +
                      ", a stopwatch 0.01 s) at the band's edges or its target:");
    for (const auto& [words, guys] : said) {
        std::string labels;
        for (const std::string& label : guys)
            labels += (labels.empty() ? "" : ", ") + label;
        t.notes.push_back(labels + ": " + words);
    }
}

}  // namespace

namespace {

// The decimals a guy keeps for a column of its expected readings; none for
// another column.
std::optional<int> kept_places(Out id, const ExpectedPlaces& p, Units units)
{
    using A = ExpectedPlaces::At;
    // The decimals for distances are kept for feet. A metre is about 3.3 ft, so the same count
    // would be coarser in metres, and one more is added: 0.01 ft is about 0.003 m, which three
    // decimals of a metre can show and two cannot.
    const int metres = units == Units::si ? 1 : 0;
    switch (id) {
    case Out::expected_time_10_returns_at_allowed_low_s:
        return p.time_10_returns[A::low];
    case Out::expected_time_10_returns_s:
        return p.time_10_returns[A::target];
    case Out::expected_time_10_returns_at_allowed_high_s:
        return p.time_10_returns[A::high];
    case Out::expected_intercept_distance_at_allowed_low_ft:
        return p.distance[A::low] + metres;
    case Out::expected_intercept_distance_ft:
        return p.distance[A::target] + metres;
    case Out::expected_intercept_distance_at_allowed_high_ft:
        return p.distance[A::high] + metres;
    case Out::expected_intercept_angle_at_allowed_low_deg:
        return p.angle[A::low];
    case Out::expected_intercept_angle_deg:
        return p.angle[A::target];
    case Out::expected_intercept_angle_at_allowed_high_deg:
        return p.angle[A::high];
    default:
        break;
    }
    return std::nullopt;
}

// A table's column of readings each to the decimals that land it shows them
// all to the most any of them takes, zeros after those that need fewer, so
// that its numbers line up and read alike; the CSV and JSON reports keep
// each reading's own.
void one_decimals_a_column(Section& t, const std::vector<Out>& ids, const Site& site)
{
    for (std::size_t i = 0; i < ids.size() && i < t.columns.size(); ++i) {
        DocColumn& c = t.columns[i];
        if (!c.own_decimals)
            continue;
        // Starts from the column's own decimals, so the result is never fewer than those. With 2
        // there and guys that keep 2, 4 and 3, the column is shown to 4. A guy whose packed places
        // are 0 is passed over.
        int most = c.decimals;
        for (const Guy& g : site.guys)
            if (g.expected_places != 0)
                if (const std::optional<int> places = kept_places(
                        ids[i], ExpectedPlaces::of_packed(g.expected_places), site.units))
                    most = std::max(most, *places);
        c.least_decimals = most;
    }
}

}  // namespace

Section Document::Build::expected_section() const
{
    // Kept as a named list and passed by copy, because one_decimals_a_column needs it again after
    // the section is made.
    std::vector<Out> ids = {Out::guy,
                            Out::target_lb,
                            Out::expected_pulses,
                            Out::expected_pulse_period_s,
                            Out::expected_time_10_returns_at_allowed_low_s,
                            Out::expected_time_10_returns_s,
                            Out::expected_time_10_returns_at_allowed_high_s};
    Section t = guy_section("Expected",
                            "Expected readings at the design tension at the readings' temperature", ids);
    one_decimals_a_column(t, ids, d.site_);
    t.notes.push_back("10 returns s: the stopwatch time of ten returns of the pulse");
    // A guy whose returns were timed is told what to time, in its own count.
    for (const Guy& g : d.site_.guys) {
        if (!pulse_kinds_of(d.site_, g).timed)
            continue;
        // The column is read through the same view and value as in any table, and just its words
        // are used. A guy for which it has none gets no note.
        const std::string text =
            value_of(output_column_in(Out::expected_returns, d.site_.units), d.view_of(g)).words;
        if (!text.empty())
            t.notes.push_back(g.label + ": at the target, " + text);
    }
    t.notes.push_back(
        "at low, at high: the reading at the allowed band's low and high tension; each reading to "
        "as many decimals as put it, read back, within 1 % of the design tension of its own, with "
        "zeros after it to those of the finest in its column");
    // Two different refusals are told apart by the target. Where the target has no answer because
    // the guy holds more than it in any catenary, that is said outright. Otherwise the reason is
    // given, limited to the band's edges when the target itself does have an answer.
    for (const Guy& g : d.site_.guys)
        if (g.expected_refusal == CatenaryRefusal::below_least_tension && std::isnan(g.target_k))
            t.notes.push_back(g.label + ": no catenary of this guy holds the target; every one holds more");
        else if (g.expected_refusal != CatenaryRefusal::none)
            t.notes.push_back(g.label + ": no expected readings" +
                              (std::isnan(g.target_k) ? "" : " at the allowed band's edges") + ": " +
                              refusal_text(g.expected_refusal));
    // The times are told here and the angles and distances under the intercepts table, so each
    // need stands beside the numbers it speaks of.
    finer_notes(d.site_, finer_guys(), t, {"time of 10 returns"});
    return t;
}

// The same steps as in expected_section, in the same order: make the section, even out its
// decimals while ids and columns still match, then add the notes on finer readings.
Section Document::Build::expected_intercepts_section() const
{
    const std::vector<Out> ids = {Out::guy,
                                  Out::expected_intercept_distance_at_allowed_low_ft,
                                  Out::expected_intercept_distance_ft,
                                  Out::expected_intercept_distance_at_allowed_high_ft,
                                  Out::expected_intercept_angle_at_allowed_low_deg,
                                  Out::expected_intercept_angle_deg,
                                  Out::expected_intercept_angle_at_allowed_high_deg};
    Section t = guy_section("Expected intercepts",
                            "Expected intercepts at the allowed band's edges and the target", ids);
    one_decimals_a_column(t, ids, d.site_);
    finer_notes(d.site_, finer_guys(), t, {"angle", "distance"});
    return t;
}

// The guys to turn: those HIGH or LOW, or with --adjust all every guy with
// a tension; each with the length to let out or take in, its interval, and
// the turns where the file gives the take-up of a turn.
Section Document::Build::adjust_section() const
{
    const Site& site = d.site_;
    // The filter follows the site's adjust_all, so the table holds the same guys that the notes
    // below and the test in sections_of go by.
    Section t = guy_section("Turning", "How far to turn: the length to let out or take in at the anchor",
                            adjust_columns(site),
                            site.settings.adjust_all ? adjusted_any : adjusted_high_or_low);
    t.notes.push_back("adjust: the length to let out (+) or take in (-), to the design tension then");
    t.notes.push_back("low, high: the same from the ends of the tension's range (about 95 %)");
    if (std::any_of(site.guys.begin(), site.guys.end(),
                    [&](const Guy& g) { return turned_by_take_up(g, site.settings); }))
        t.notes.push_back("turns: of the turnbuckle, to the nearest quarter; + lets out, - takes in");
    t.notes.push_back("the mast held where it is; a level's guys pull against each other:");
    t.notes.push_back("  turn them a step at a time and measure again");
    // A guy may be due to turn and still have no length, for which the row alone gives no ground.
    // The reason is read through a view, as it is worked out with the adjustment.
    for (const Guy& g : site.guys)
        if (to_adjust(g, site.settings))
            if (const std::string why = d.view_of(g).adjustment().why_none; !why.empty())
                t.notes.push_back(g.label + ": no length: " + why);
    return t;
}

// The guys none of whose rows could be used, each with the messages of its
// refused rows.
Section Document::Build::unusable_section(const RefusedOf& of) const
{
    Section t;
    t.name = "Unusable guys";
    t.title = "Guys without a row that could be used";
    t.columns = {{.name = "guy", .title = "guy", .words = true, .width = 8, .cut = true},
                 {.name = "line", .title = "line", .width = 6},
                 {.name = "column", .title = "column", .words = true},
                 {.name = "reason", .title = "reason", .words = true, .listed = true}};
    t.rows = [&d = d, &of](const CellSink& row) {
        CellRow cells(4);
        // The four cells are passed as values and moved in, and the row is handed on at once; the
        // same row object serves all the messages.
        const auto put = [&](Value guy, Value line, Value column, Value reason) {
            cells[0].value = std::move(guy);
            cells[1].value = std::move(line);
            cells[2].value = std::move(column);
            cells[3].value = std::move(reason);
            row(cells);
        };
        for (const Guy& g : d.site_.guys) {
            if (!unusable(g))
                continue;
            const auto* rows = refused_rows_of(of, g);
            // No entry does not mean that nothing was wrong with the guy: it has no usable row,
            // and the messages were not kept. The row says so, with an empty number for the line.
            if (rows == nullptr) {
                put(Value::label_of(g.label), Value::of(Field{}), Value::words_of(""),
                    Value::words_of("its messages are past the limit of those kept"));
                continue;
            }
            bool first = true;
            for (const Problem* p : *rows) {
                // One row for each message, the label on the first alone, so that the messages of
                // a guy read as one group.
                put(Value::label_of(first ? g.label : std::string()), Value::whole(p->line),
                    Value::label_of(p->column), Value::label_of(p->reason));
                first = false;
            }
        }
    };
    return t;
}

// The guys beside the earlier inspection, in percent of their design
// tension; the guys it had and the site lacks are named under the table.
Section Document::Build::since_section(const Since& since) const
{
    std::vector<Out> ids{Out::guy, Out::since_previous};
    for (const MethodColumns& m : method_columns_of)
        for (const Out id : {m.previous, m.percent_of_design, m.change})
            ids.push_back(id);
    Section t = guy_section("Since", "Since the previous inspection: " + since.source, std::move(ids));
    t.notes.push_back("%: percent of the design tension, at the readings' temperature");
    t.notes.push_back("was: in the previous file");
    t.notes.push_back("moved: by more than " + percent_text(since.tolerance) +
                      " of the design tension, by either method");
    std::string gone;
    // The entries are positions in the earlier inspection's list of guys, not in the site's, so
    // they must not be used with site guys.
    for (const std::uint32_t i : since.gone)
        gone += (gone.empty() ? "" : ", ") + since.earlier.guys[i].label;
    // The note is there also when no guy is gone, with "none", so that the reader can tell it was
    // looked at.
    t.notes.push_back("gone since: " + (gone.empty() ? std::string("none") : gone));
    return t;
}

// Every guy with every column a format of records shows (in_json or
// in_csv): for JSON a column that is more than one value (the readings, the
// messages) as its JSON; for CSV each guy of the previous inspection that
// the site lacks after them, with the columns it has a value for.
Section Document::Build::guy_records_of(unsigned format) const
{
    Section t;
    t.name = "guys";
    const bool json_members = format == in_json;
    std::vector<const OutputColumn*> shown;
    for (const OutputColumn& c : output_columns_in(d.units))
        if (c.shown & format) {
            shown.push_back(&c);
            t.columns.push_back(json_members ? record_column(c) : doc_column(c));
        }
    const std::size_t guys = d.site_.guys.size();
    // Rows are numbered through: first the guys of the site, then for CSV those gone since the
    // earlier inspection. With 10 guys and 3 gone there are 13 rows. JSON has the gone guys as
    // records of their own, so they are not counted here for it.
    t.row_count = guys + (json_members || d.from_.since == nullptr ? 0 : d.from_.since->gone.size());
    // Each guy's row reads the site and the document alone and makes its
    // own view, so that blocks of rows are made on many threads at once.
    t.rows_between = [&d = d, shown, json_members, guys](std::size_t from, std::size_t to,
                                                         const CellSink& row) {
        // The row and the stream belong to the call, so blocks made at the same time do not write
        // to each other's.
        CellRow cells(shown.size());
        std::ostringstream json;
        for (std::size_t k = from; k < std::min(to, guys); ++k) {
            const GuyView view = d.view_of(d.site_.guys[k]);
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const OutputColumn& c = *shown[i];
                Cell& cell = cells[i];
                // Whether the JSON text or the value is filled is settled by the column, not by
                // the guy, so a reused cell holds no rest of the other kind. The stream is emptied
                // before each use, since it would otherwise go on after the text before.
                if (json_members && c.json != nullptr) {
                    json.str("");
                    c.json(json, view);
                    cell.json = json.str();
                } else {
                    cell.value = c.value != nullptr ? value_of(c, view) : Value{};
                }
            }
            row(cells);
        }
        for (std::size_t k = std::max(from, guys); k < to; ++k) {
            const Since& since = *d.from_.since;
            // The position in the gone list is the row number less the number of site guys, and
            // what stands there is a position among the earlier guys. Results are then worked out
            // from the earlier site, not the present one.
            const Guy& g = since.earlier.guys[since.gone[k - guys]];
            const GuyResults r = results_of(since.earlier, g, false);
            const GoneView gone{g, r, d.heading.refused};
            // A column without a way to read a gone guy gets an empty value, which also clears
            // what the row before left in the cell.
            for (std::size_t i = 0; i < shown.size(); ++i)
                cells[i].value = shown[i]->gone != nullptr ? shown[i]->gone(gone) : Value{};
            row(cells);
        }
    };
    // The whole table is the block from 0 to the count. Both are copied into the callback, so it
    // does not lean on the section it is stored in.
    t.rows = [between = t.rows_between, count = t.row_count](const CellSink& row) { between(0, count, row); };
    return t;
}

// Every level with its columns and its balance by each method.
Section Document::Build::level_records_of() const
{
    Section t;
    t.name = "levels";
    std::vector<const LevelColumn*> columns;
    for (const LevelColumn& c : level_columns_in(d.site_.units))
        if (c.shown & in_json) {
            columns.push_back(&c);
            t.columns.push_back(record_column(c));
        }
    for (const TensionMethod& m : tension_methods) {
        const std::string name = std::string(m.name) + "_balance";
        t.columns.push_back({.name = name, .title = name, .key = name});
    }
    t.rows = [&d = d, columns](const CellSink& row) {
        CellRow cells(columns.size() + method_count);
        std::ostringstream json;
        for (const Level& l : d.site_.levels) {
            const LevelView v{d.site_, l};
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const LevelColumn& c = *columns[i];
                if (c.json != nullptr) {
                    json.str("");
                    c.json(json, v);
                    cells[i].json = json.str();
                } else {
                    cells[i].value = value_of(c, v);
                }
            }
            // Asked for each method also where no balance is known: balance_json then gives null,
            // and so the record has the same members for all levels.
            for (std::size_t m = 0; m < method_count; ++m)
                cells[columns.size() + m].json = balance_json(
                    {d.site_, l, l.*tension_methods[m].balance, tension_methods[m].name});
            row(cells);
        }
    };
    return t;
}

// The guys the previous inspection had and the site lacks, with their
// tensions then in percent of their design tension.
Section Document::Build::gone_records_of() const
{
    Section t;
    t.name = "gone";
    t.columns = {{.name = "guy", .title = "guy", .words = true, .key = "guy"}};
    for (const TensionMethod& m : tension_methods) {
        const std::string name = std::string(m.name) + "_percent";
        t.columns.push_back(
            {.name = name, .title = std::string(m.name) + " %", .own_decimals = true, .key = name});
    }
    t.rows = [&d = d](const CellSink& row) {
        CellRow cells(1 + method_count);
        d.each_gone([&](const GoneView& gone) {
            cells[0].value = Value::label_of(gone.earlier.label);
            for (std::size_t m = 0; m < method_count; ++m)
                cells[1 + m].value = Value::of(
                    percent_of_design(gone.results, gone.results.*tension_methods[m].tension));
            row(cells);
        });
    };
    return t;
}

// The order here is the order of the report. Tables that would have nothing to say are left out by
// a test on the site, and others lose their empty columns later in the constructor. The sections
// of the mast are copied in last, so the mast has to be made before this is called.
std::vector<Section> Document::Build::sections_of(const RefusedOf& of) const
{
    const Site& site = d.site_;
    // Without guys there are no tables at all, not even those of the mast.
    if (site.guys.empty())
        return {};
    std::vector<Section> sections = {verdicts_section(), guys_section(), readings_section(site),
                                     tensions_section(), intervals_section()};
    for (std::size_t m = 0; m < method_count; ++m)
        sections.push_back(along_section(m));
    if (std::any_of(site.guys.begin(), site.guys.end(), has_both_intercepts))
        sections.push_back(both_intercepts_section());
    sections.push_back(design_section());
    sections.push_back(against_design_section());
    sections.push_back(levels_section());
    sections.push_back(balance_section());
    sections.push_back(expected_section());
    sections.push_back(expected_intercepts_section());
    if (std::any_of(site.guys.begin(), site.guys.end(),
                    [&](const Guy& g) { return to_adjust(g, site.settings); }))
        sections.push_back(adjust_section());
    if (std::any_of(site.guys.begin(), site.guys.end(), unusable))
        sections.push_back(unusable_section(of));
    if (d.from_.since != nullptr)
        sections.push_back(since_section(*d.from_.since));
    if (d.mast)
        for (const Section& s : d.mast->sections)
            sections.push_back(s);
    return sections;
}

namespace {

// Says how the verdict is reached, for the head of the report. The design temperature is told just
// where the verdict is against the design tension; with a band the first return leaves it out.
std::string band_line_of(const Settings& s, Units units)
{
    const std::string at = quantity_text(s.design_temperature, Quantity::temperature, decimals::temperature,
                                         units);
    if (s.band)
        return "Band: " + percent_text(s.band_low) + " to " + percent_text(s.band_high) +
               " of the breaking strength; design tension " + percent_text(s.target) + " unless given.";
    return "Verdict: within " + percent_text(s.tolerance) +
           " of the design tension at the readings' temperature; design tension " + percent_text(s.target) +
           " of the breaking strength at " + at + " unless given.";
}

// For 12 guys, one of them unusable, with 34 readings and 2 refused rows it gives "11 guys from 34
// readings, and 1 guy without a row that could be used; 2 rows left out, see the messages." Each
// count picks its own singular or plural, and the two later parts are there when their counts are
// above 0.
std::string count_line_of(const Site& site, const ReportHeading& h)
{
    const auto unused = static_cast<std::size_t>(std::count_if(site.guys.begin(), site.guys.end(), unusable));
    const std::size_t used = site.guys.size() - unused;
    std::string line = std::to_string(used) + (used == 1 ? " guy" : " guys") + " from " +
                       std::to_string(site.readings) + (site.readings == 1 ? " reading" : " readings");
    if (unused > 0)
        line += ", and " + std::to_string(unused) + (unused == 1 ? " guy" : " guys") +
                " without a row that could be used";
    if (h.refused > 0)
        line += "; " + std::to_string(h.refused) + (h.refused == 1 ? " row" : " rows") +
                " left out, see the messages";
    return line + ".";
}

// The constants of the temperature correction in the units of the report,
// each with the range it is known to lie in when it has one: "E 24100 ksi
// (21300 to 26900)".
std::string constants_text(const GuyConstants& c, Units units, const GuyConstants& half_width = {})
{
    const auto expansion = [&](double per_f) {
        char a[32];
        std::snprintf(a, sizeof a, "%.3g", units == Units::si ? per_f_to_per_c(per_f) : per_f);
        return std::string(a);
    };
    std::string e = "E " + quantity_text(c.modulus_ksi, Quantity::modulus, 0, units);
    if (half_width.modulus_ksi > 0) {
        // The ends of the range are worked out in the US unit and converted after, each as a value
        // in its own right, so the half width needs no conversion.
        const auto modulus = [&](double ksi) {
            return fixed(units == Units::si ? to_si(Quantity::modulus, ksi) : ksi, 0);
        };
        e += " (" + modulus(c.modulus_ksi - half_width.modulus_ksi) + " to " +
             modulus(c.modulus_ksi + half_width.modulus_ksi) + ")";
    }
    std::string a = ", a " + expansion(c.expansion_per_f) + " " + per_degree(units);
    if (half_width.expansion_per_f > 0)
        a += " (" + expansion(c.expansion_per_f - half_width.expansion_per_f) + " to " +
             expansion(c.expansion_per_f + half_width.expansion_per_f) + ")";
    return e + ", A " + quantity_text(c.area_in2, Quantity::area, 4, units) + a;
}

// The glossary: the terms the report's tables and assumptions use, each
// where a table that uses it is shown, and the standards named only here.
std::vector<Term> glossary_of(const Site& site, const std::vector<Section>& sections)
{
    const auto shown = [&](std::string_view name) {
        return std::any_of(sections.begin(), sections.end(),
                           [&](const Section& s) { return s.name == name; });
    };
    std::vector<Term> g;
    // The last argument flags a term as of use to the tables alone; it is off unless given.
    const auto term = [&](std::string t, std::string meaning, bool tables_only = false) {
        g.push_back({std::move(t), std::move(meaning), tables_only});
    };
    if (site.guys.empty())
        return g;
    for (const TensionMethod& m : tension_methods)
        term(m.name, m.words);
    term("catenary", "the curve a guy hangs in under its own weight");
    term("% break", "a tension in percent of the wire's breaking strength", true);
    term("design tension", "the tension the guy is to carry; \"then\": moved to the temperature of "
                           "the readings");
    term("range (about 95 %)", "where the tension lies with about 95 % confidence, from the "
                               "readings' resolution and spread, as the GUM (Guide to the "
                               "Expression of Uncertainty in Measurement) works it, coverage "
                               "factor 2; a modulus known only within a range taken as anywhere in it "
                               "alike (GUM 4.3.7)");
    term("UNSURE", "the range crosses an edge of the band, so the readings tell neither ok nor HIGH "
                   "or LOW; ok, HIGH and LOW are said only of a whole range, as ISO 14253-1 judges a "
                   "measurement against its limits");
    term("effective modulus", "the wire's stiffness less what its sag gives: E / (1 + (w D)\u00b2 E A / "
                              "(12 T\u00b3)), after Ernst, used to move the design tension with the "
                              "temperature");
    if (shown("Balance"))
        term("pull", "the horizontal part of a guy's tension, the same all along it");
    if (shown("Turning"))
        term("turnbuckle", "the screw at the anchor that lets a guy out or takes it in");
    return g;
}

// The assumptions the verdicts rest on: the model, the constants of each
// wire type used and of each guy the file gives them for, and the guys that
// are not corrected and why; and, for the charts, how they show it.
// What a frequency heard stands for, and the guys whose ringing is more
// than a string's: their sag parts the in-plane modes from the sideways ones
// (Irvine's lambda^2 above 1), or their bending raises every mode.
template <class Line>
void heard_lines(const Site& site, const Line& line)
{
    const Units units = site.units;
    line("Frequencies (" + column_name_in(Column::frequency_hz, units) +
         "): the fundamental of the guy's sideways (out-of-plane) ringing, f_n / n of its modes n, read as "
         "a pulse whose round trip is 1 / f, to its resolution column, else half a unit of its last written "
         "decimal. The sideways modes of a string whose tension changes along the catenary ring at n / t "
         "within 0.002 % on a 200 x 100 ft guy at 10 % of its breaking strength and 0.25 % on a 2,000 ft "
         "chord at 45 deg at 4 %; it stops holding where a deep sag changes the tension along the arc (over "
         "1 % on a flat guy sagging a tenth of its span). UNSURE asks to listen longer: a frequency is "
         "taken as heard for " +
         plain_number(listening_record_s) + " s, its resolution narrowing as 1 / the record's length.");
    std::string sagging, stiff;
    // Keeps the line readable on a large site: once the list has reached 400 characters no more
    // guys are named, and ", ..." is put at the end a single time, as the test for the dots stops
    // a second one.
    const auto add = [](std::string& list, const std::string& item) {
        if (list.size() < 400)
            list += (list.empty() ? "" : ", ") + item;
        else if (!list.ends_with("..."))
            list += ", ...";
    };
    for (const Guy& g : site.guys) {
        bool heard = false;
        // A reading counts as heard here when it also has a pulse number; one flagged as heard but
        // without a number says nothing of the guy's ringing.
        site.each_reading(g,
                          [&](const KeptReading& r) { heard = heard || (r.heard && !std::isnan(r.pulses)); });
        // The curve cannot be drawn without both distances and the weight, so such a guy is passed
        // over before the costly results are worked out.
        if (!heard || !g.anchor_distance || !g.guy_height || !g.weight_per_ft)
            continue;
        const GuyResults r = results_of(site, g, false);
        if (!r.pulse_tension.horizontal.is_number() || !r.pulse_tension.average.is_number())
            continue;
        const GuySpan span{*g.anchor_distance, *g.guy_height, *g.weight_per_ft};
        // The curve is rebuilt from the horizontal tension, the one part of a catenary's tension
        // that is the same all along it, so it needs no word on where the tension was taken.
        const CatenaryResult c = catenary_of_horizontal(span, r.pulse_tension.horizontal.value);
        const ChosenConstants k = design_of(site, g).constants;
        if (!c || k.from == ConstantsFrom::none)
            continue;
        // The modulus is in ksi and the stiffness wanted in pounds, hence the 1000: 24100 ksi over
        // 0.05 square inches is 1,205,000 lb.
        const double lambda2 = irvine_lambda2(span, c.catenary,
                                              k.values.modulus_ksi * 1000 * k.values.area_in2);
        if (lambda2 > 1)
            add(sagging, g.label + " " + fixed(lambda2, 1));
        // The rise is a fraction of the fundamental and is written in percent further down. It
        // uses the tension averaged along the guy and the length of the arc, and not the values at
        // the anchor.
        const double rise = bending_rise(
            strand_bending_stiffness_lb_ft2(k.values.modulus_ksi, k.values.area_in2),
            r.pulse_tension.average.value, c.catenary.arc_length_ft);
        if (rise > bending_rise_told)
            add(stiff, g.label + " " + fixed(100 * rise, 2) + " %");
    }
    if (!sagging.empty())
        line("Irvine's lambda^2 above 1 (" + sagging +
             "): the sag parts the in-plane modes from the sideways ones; take the frequency of the guy "
             "swinging across its plane, not up and down in it.");
    // The tension read from a frequency goes with its square, so a small rise counts about double:
    // a fundamental 1 % high gives 1.01 squared, or 2 % too much tension. That is what the line
    // means by twice as much.
    if (!stiff.empty())
        line("Bending: a strand as stiff as a solid bar of its metallic area (EI against T L^2) would raise "
             "the fundamental of " +
             stiff +
             " over a string's, the tension from it twice as much: short, stout guys; judge them by "
             "the intercept too.");
}

// Writes the lines in a set order, general rules first and single guys after, and leaves out those
// about something the site does not have. A guy's design is worked out here to learn which
// constants and which correction it really used.
std::vector<Assumption> assumptions_of(const Site& site)
{
    std::vector<Assumption> lines;
    const Units units = site.units;
    const Settings& s = site.settings;
    const auto line = [&](std::string text) { lines.push_back({std::move(text)}); };
    // The flag set here marks a line that also speaks of the charts, so that a reader of the list
    // can tell the two sorts apart.
    const auto charts = [&](std::string text) { lines.push_back({std::move(text), true}); };
    if (s.band)
        charts("Verdict: a plain band of " + percent_text(s.band_low) + " to " + percent_text(s.band_high) +
               " of the breaking strength, shaded in the charts in percent of each guy's design tension.");
    else
        charts("Verdict: within " + percent_text(s.tolerance) +
               " of the design tension at the readings' temperature, shaded in the charts.");
    charts("Charts and changes: tensions in percent of each guy's design tension at the temperature of its "
           "readings (100 %, the dashed line).");
    line("Design tension: " + percent_text(s.target) + " of the breaking strength at " +
         quantity_text(s.design_temperature, Quantity::temperature, decimals::temperature, units) +
         ", unless the file gives " + column_name_in(Column::design_tension_lb, units) + " or " +
         column_name_in(Column::design_percent, units) + ", and " +
         column_name_in(Column::design_temperature_f, units) + ".");
    line("Temperature: the design tension moved to the readings' temperature by how much more or less the "
         "wire grows than the tower's steel along it, the wire as stiff as its effective modulus, from the "
         "design temperature; the tower's steel grows " +
         millionths(units == Units::si ? per_f_to_per_c(steel_tower_expansion_per_f)
                                       : steel_tower_expansion_per_f) +
         " " + per_degree(units) + " (AISC Steel Construction Manual; no range given, taken as exact).");
    // Only a guy corrected for temperature has edges of their own uncertainty.
    const bool edges_uncertain = !s.band && std::any_of(site.guys.begin(), site.guys.end(), [](const Guy& g) {
        return g.design_corrected_u > 0;
    });
    if (edges_uncertain)
        line("Allowed band's edges: each with its own range (about 95 %): the modulus anywhere within its "
             "range alike and the temperature to its written decimal, moved through the correction; a file's "
             "constants are exact.");
    line(
        "Tensions: by the exact catenary through both ends, from the tangent at the anchor or from the round "
        "trip of a pulse (c = sqrt(T g / w), g = " +
        plain_number(rounded(standard_gravity_ft_s2, 3)) +
        " ft/s\u00b2); each at the anchor, at the tower's attachment and on average along the arc.");
    line("Verdict, " + place_text(s.tension_at) +
         " against the design tension there: ok only when the whole range lies within the band" +
         std::string(edges_uncertain ? " narrowed by its edges' ranges" : "") +
         ", HIGH or LOW only when wholly outside it" + (edges_uncertain ? " widened by theirs" : "") +
         ", UNSURE across an edge: take the reading named again.");
    line("Range (about 95 %): each reading to its resolution column, else to half a unit of its last "
         "written decimal (pulses 10 to 0.5, 10.0 to 0.05; returns timed exact), a pulse period to " +
         fixed(s.stopwatch_s, 2) +
         " s (a person's reaction time with a stopwatch, Kosinski, Clemson University), the anchor distance "
         "and height to their decimals; several readings combined by their standard error.");
    if (pulse_kinds_of(site).heard)
        heard_lines(site, line);
    // A wire is listed for the constants that were taken from the table and used, either in a
    // temperature correction or for a length to turn. A wire whose guys needed neither, or brought
    // their own constants, stays unlisted.
    bool used[wire_type_count + 1] = {};
    for (const Guy& g : site.guys) {
        // A wire named once is named: the rest of its guys change nothing.
        if (!g.wire || used[*g.wire])
            continue;
        const Design d = design_of(site, g);
        if ((d.correction == Correction::made || d.correction == Correction::slack || to_adjust(g, s)) &&
            d.constants.from == ConstantsFrom::table)
            used[*g.wire] = true;
    }
    // Several wires may share a source, so each is added once, in the order first met, and all are
    // joined into one line. Empty texts are skipped.
    std::vector<std::string> sources;
    for (int n = 1; n <= wire_type_count; ++n)
        if (used[n]) {
            const WireConstants w = wire_constants(n);
            Guy g;
            g.wire = n;
            line("wire " + std::to_string(n) + " " + guy_type_of(g) + ": " +
                 constants_text(w.values, units, w.half_width) + ".");
            for (const char* source : {w.modulus_source, w.area_source, w.expansion_source})
                if (*source != '\0' && std::find(sources.begin(), sources.end(), source) == sources.end())
                    sources.push_back(source);
        }
    if (!sources.empty()) {
        std::string all;
        for (const std::string& source : sources)
            all += (all.empty() ? "" : "; ") + source;
        line("Sources of the constants: " + all + ".");
    }
    const std::string names = column_name_in(Column::modulus_ksi, units) + ", " +
                              column_name_in(Column::area_in2, units) + " and " +
                              column_name_in(Column::expansion_per_f, units);
    // One design a guy for both its own line here and the list of guys
    // without a temperature below: on a large site working each out is much
    // of this pass.
    bool any = false;
    std::string untimed;
    for (const Guy& g : site.guys) {
        const Design d = design_of(site, g);
        // Without a design tension there is nothing to correct, so none of the cases below can
        // apply.
        if (!d.pounds.is_number())
            continue;
        if (d.correction == Correction::no_temperature) {
            any = true;
            // The list of labels is cut at about 400 characters, and the dots at its end show that
            // it was.
            if (untimed.size() < 400)
                untimed += (untimed.empty() ? "" : ", ") + g.label;
            else if (untimed.back() != '.')
                untimed += ", ...";
        }
        // The cases are tried in turn and the first that fits is taken, so a guy adds at most one
        // line here. Constants from the table are not told for each guy, since the lines of the
        // wires have them.
        if ((d.correction == Correction::made || d.correction == Correction::slack) &&
            d.constants.from == ConstantsFrom::file)
            line(g.label + ": " + constants_text(d.constants.values, units) + " (given in the site file).");
        else if (d.correction == Correction::no_constants)
            line(g.label + ": no correction for temperature (" + d.constants.source + "); give " + names +
                 " for it.");
        else if (d.correction == Correction::partial_constants)
            line(g.label + ": no correction for temperature; give all three of " + names + ".");
        else if (d.correction == Correction::slack)
            line(g.label + ": the design tension corrected to the readings' temperature is nothing, the guy "
                           "slack; no verdict.");
        else if (d.correction == Correction::outside)
            line(g.label + ": no correction for temperature; the model has no answer for this guy.");
    }
    if (std::any_of(site.guys.begin(), site.guys.end(), [&](const Guy& g) { return to_adjust(g, s); }))
        line(
            "How far to turn: the change of the guy's unstretched length between the exact catenary through "
            "its two ends at the tension judged and at the design tension then, each less its stretch under "
            "its own tension (E and A of its wire, as for the temperature); from the method judged HIGH or "
            "LOW, of two the narrower range; a length to let out positive, one to take in negative, and the "
            "turns of the turnbuckle to the nearest quarter where the file gives what one turn takes up. The "
            "mast is taken as held where it is, but the guys of a level pull against each other: turn them a "
            "step at a time and measure again.");
    if (any)
        line("No temperature given for " + untimed + ": the design tension as specified.");
    line(std::string("The worksheet's formulas: at the anchor, a cross-check (the weight half way out; W L "
                     "n\u00b2 / (") +
         plain_number(pulse_divisor) + " t\u00b2), g = " + plain_number(worksheet_gravity_ft_s2) +
         " ft/s\u00b2).");
    charts(
        "Marks: the tension judged, its bar the interval. Expected readings for the design tension, with a "
        "pulse period of " +
        fixed(s.period, decimals::seconds) + " s where the readings give none.");
    return lines;
}

}  // namespace

// A number that brings its own decimals is first rounded to those and then padded with zeros to
// the column's least. With 2 places and a least of 4, 1.25 is written "1.2500": the zeros line the
// column up and the value does not claim digits it was not rounded to. A field that is no number
// gives its own text, and any other value its words.
std::string cell_text(const DocColumn& c, const Value& v)
{
    if (v.kind == Value::field)
        return v.number.kind == Field::number
                   ? (c.own_decimals ? fixed(rounded(v.number.value, v.number.places),
                                             std::max<int>(v.number.places, c.least_decimals))
                                     : fixed(v.number.value, c.decimals))
                   : v.number.text();
    return v.words;
}

// Uses a number's own places without the padding that cell_text adds, since lining up columns
// means nothing in JSON.
std::string json_text(const DocColumn& c, const Value& v)
{
    return json_text(c.own_decimals && v.kind == Value::field ? v.number.places : c.decimals, v);
}

// A spreadsheet takes a cell that starts with one of these four signs for a formula, so a label
// such as "=A1" is written with an apostrophe in front. Numbers are of another kind and keep their
// minus sign as it is.
std::string csv_cell(const DocColumn& c, const Value& v)
{
    if (v.kind == Value::label && !v.words.empty() &&
        std::string_view("=+-@").find(v.words.front()) != std::string_view::npos)
        return "'" + v.words;
    return cell_text(c, v);
}

// Runs the rows once to see which columns hold any text, then wraps the row and width callbacks so
// that they hand out just those columns. The count and the block callback of a record section are
// left as they were, so it is meant for sections read through their rows alone.
void drop_empty_columns(Section& s)
{
    std::vector<bool> filled(s.columns.size(), false);
    bool marked = false;
    s.rows([&](const CellRow& row) {
        for (std::size_t i = 0; i < row.size() && i < filled.size(); ++i) {
            const bool text = !cell_text(s.columns[i], row[i].value).empty();
            filled[i] = filled[i] || text;
            // A mark counts when its cell has text, since table_text leaves the mark off an empty
            // cell.
            marked = marked || (text && s.columns[i].marked && row[i].mark != 0);
        }
    });
    // The note on the marks is known by its place as the first one. The flag is cleared with it,
    // so that a second call does not remove the note that has moved up.
    if (s.marks_note && !marked && !s.notes.empty()) {
        s.notes.erase(s.notes.begin());
        s.marks_note = false;
    }
    // A note that explains a column gone goes with it, unless a column
    // kept has the same title.
    for (std::size_t i = 0; i < filled.size(); ++i)
        if (!filled[i] && std::none_of(s.columns.begin(), s.columns.end(), [&](const DocColumn& c) {
                return filled[static_cast<std::size_t>(&c - s.columns.data())] &&
                       c.title == s.columns[i].title;
            })) {
            // The colon is part of the match, so that a title which is the start of a longer one
            // does not take that one's note with it. This has to happen before the columns are
            // moved out below, as it reads their titles.
            const std::string explains = s.columns[i].title + ": ";
            std::erase_if(s.notes, [&](const std::string& n) { return n.starts_with(explains); });
        }
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < filled.size(); ++i)
        if (filled[i])
            kept.push_back(i);
    // A table of no rows keeps its titles.
    if (kept.size() == s.columns.size() || kept.empty())
        return;
    std::vector<DocColumn> columns;
    for (const std::size_t i : kept)
        columns.push_back(std::move(s.columns[i]));
    s.columns = std::move(columns);
    // The old callback is moved into the new one, which runs it and passes on the kept cells. A
    // row shorter than the columns gives empty cells for what it lacks.
    s.rows = [rows = std::move(s.rows), kept](const CellSink& sink) {
        CellRow shown(kept.size());
        rows([&](const CellRow& row) {
            for (std::size_t i = 0; i < kept.size(); ++i)
                shown[i] = kept[i] < row.size() ? row[kept[i]] : Cell{};
            sink(shown);
        });
    };
    // The widths are listed in the order of the columns, so they are thinned by the same
    // positions. A section without this callback stays without one.
    if (s.widths)
        s.widths = [widths = std::move(s.widths), kept] {
            const std::vector<std::size_t> all = widths();
            std::vector<std::size_t> shown;
            for (const std::size_t i : kept)
                shown.push_back(i < all.size() ? all[i] : 0);
            return shown;
        };
}

// A path's last part: the owner reads the site's file by its name, not
// where it lay on the inspector's disk.
std::string file_name_of(const std::string& source)
{
    const std::size_t slash = source.find_last_of('/');
    return slash == std::string::npos || slash + 1 == source.size() ? source : source.substr(slash + 1);
}

// With a number width of 6, the text "980" and the mark "=", the result is "=", one space, three
// more to fill, then "980". The marks thus stand under each other and the digits too. A cell
// without a mark gets no padding here.
std::string table_text(const DocColumn& c, const Cell& cell)
{
    std::string text = cell_text(c, cell.value);
    if (!c.marked || cell.mark == 0 || text.empty())
        return text;
    const std::size_t fill = c.number_width > text.size() ? c.number_width - text.size() : 0;
    return std::string(1, cell.mark) + " " + std::string(fill, ' ') + text;
}

// The order of the steps matters: messages are indexed before any view of a guy is made, guys are
// ranked before they are sorted, the mast is made before the sections that take it in, and the
// glossary comes after the sections are thinned out. Row callbacks refer to this very object, so
// it must not be moved while they are in use.
Document::Document(const Site& site, const ReportHeading& h)
    : heading(h), units(site.units), settings(site.settings), guy_count(site.guys.size()),
      readings(site.readings), site_(site), from_(h)
{
    if (h.since != nullptr)
        previous = Previous{h.since->source, h.since->tolerance};
    // Keyed by the normalised label, the form in which refused_rows_of looks guys up. What is
    // stored are pointers into the heading's messages, which must therefore outlast the document.
    // A message that names no guy cannot be shown with one and is skipped.
    for (const Problem& p : h.messages)
        if (!p.guy.empty())
            refused_[normalized(p.guy)].push_back(&p);
    // Warnings are kept twice: by guy for the views, and all of them as ready lines, since one
    // without a guy would otherwise be lost.
    for (const Problem& p : h.warnings) {
        if (!p.guy.empty())
            warned_[normalized(p.guy)].push_back(&p);
        warning_lines.push_back("line " + std::to_string(p.line) + ": " +
                                (p.column.empty() ? "" : p.column + ": ") + p.reason);
    }
    for (const auto& [name, value] :
         {std::pair<const char*, const std::string*>{"Date", &h.date}, {"Inspector", &h.inspector}})
        if (!value->empty())
            title_items.emplace_back(name, *value);
    title = h.site_name.empty() ? file_name_of(h.source) : h.site_name;
    band_line = band_line_of(site.settings, site.units);
    count_line = count_line_of(site, h);
    if (h.refused > 0)
        left_out_line = "Not judged: " + std::to_string(h.refused) + (h.refused == 1 ? " row" : " rows") +
                        " left out of the report, named on standard error.";
    for (const Guy& g : site.guys) {
        label_width_ = std::max(label_width_, display_columns(g.label));
        bool checked = false;
        for (const TensionMethod& m : tension_methods) {
            const Verdict v = (g.*m.kept).verdict;
            // Adds one for each verdict and not for each guy, so a guy judged by two methods
            // counts twice. verdicts_title only asks whether the sum is 0.
            judged_ += v != Verdict::none;
            checked = checked || v == Verdict::check;
        }
        // Looks for a tension below zero among the CHECK verdicts. As results are costly to work
        // out, it does so just for guys with such a verdict, and no more once one has been found.
        if (checked && !negative_) {
            const GuyResults r = results_of(site, g, false);
            for (const TensionMethod& m : tension_methods) {
                const Tension& t = r.*m.tension;
                negative_ = negative_ ||
                            (t.verdict == Verdict::check && t.pounds.is_number() && t.pounds.value < 0);
            }
        }
        const Rank rank = rank_of(g);
        // An UNSURE guy sets the flag too but goes into neither list. The lists hold positions in
        // the site, not guys.
        outside_ = outside_ || rank != Rank::none;
        if (rank == Rank::check)
            checked_.push_back(static_cast<std::uint32_t>(site.guys.place_of(g)));
        else if (rank == Rank::outside)
            worst_.push_back(static_cast<std::uint32_t>(site.guys.place_of(g)));
        unjudged_ = unjudged_ || (g.readings > 0 && !has_design(g));
    }
    if (h.plumb != nullptr) {
        mast = mast_part(*h.plumb, site);
        mast_to_do_ = mast_to_do(*h.plumb, site);
    }
    // The furthest from its design tension first; of as far, the file's first.
    const auto furthest = [&](std::uint32_t i) {
        const GuyResults r = results_of(site, site.guys[i], false);
        double most = 0;
        for (const TensionMethod& m : tension_methods)
            if (const Tension& t = r.*m.tension;
                (t.verdict == Verdict::high || t.verdict == Verdict::low) && t.deviation.is_number())
                most = std::max(most, std::fabs(t.deviation.value));
        return most;
    };
    std::vector<std::pair<double, std::uint32_t>> by_distance;
    // The distance is stored negative so that a rising sort puts the furthest first, and equal
    // ones fall back on the position. Distances 5, 14.9 and 14.9 at positions 0, 1 and 2 come out
    // as 1, 2, 0. Working them out beforehand also means one set of results for each guy, and not
    // one for each comparison.
    for (const std::uint32_t i : worst_)
        by_distance.emplace_back(-furthest(i), i);
    std::stable_sort(by_distance.begin(), by_distance.end());
    for (std::size_t k = 0; k < by_distance.size(); ++k)
        worst_[k] = by_distance[k].second;
    level_to_do_ = levels_to_do();
    // The mast and the levels can call for work when all guys are within their limits, so they
    // count for the heading over the to-do list as well.
    outside_ = outside_ || !mast_to_do_.empty() || !level_to_do_.empty();
    // One Build for all the tables, so that the widths and finer readings it works out are shared
    // between them.
    const Build build{*this};
    if (h.sections) {
        sections = build.sections_of(refused_);
        for (Section& s : sections)
            drop_empty_columns(s);
        // A table of the guys' labels alone says nothing (the intercepts along
        // the guy, where no guy has an intercept).
        std::erase_if(sections,
                      [](const Section& s) { return s.columns.size() == 1 && s.columns[0].name == "guy"; });
    }
    assumptions = assumptions_of(site);
    glossary = glossary_of(site, sections);
    guy_records = build.guy_records_of(in_json);
    level_records = build.level_records_of();
    csv_records = build.guy_records_of(in_csv);
    if (h.since != nullptr) {
        gone_records = build.gone_records_of();
        // The changes are listed in the order of the site's guys, one for each, so the same index
        // serves both.
        for (std::size_t i = 0; i < site.guys.size(); ++i) {
            // The kind of change is told by the words that since_text gives, so a new wording
            // there has to be followed in the two comparisons.
            const std::string what = since_text(h.since->changes[i]);
            if (what == "new")
                new_guys.push_back(site.guys[i].label);
            else if (what == "moved")
                moved_guys.push_back(site.guys[i].label);
        }
    }
}

// Gathers what a guy's row may need beyond the site: its refused rows, its warnings and the
// earlier inspection. Each call looks the guy up in both maps, so these must be filled by then;
// either pointer may be null.
GuyView Document::view_of(const Guy& g) const
{
    return {
        site_, g, heading.refused, refused_rows_of(refused_, g), from_.since, refused_rows_of(warned_, g)};
}

// The flag is asked first, since it is also set by an UNSURE or CHECK guy, the mast or a level. No
// verdict at all is told apart from nothing to do, because it says nothing about the state of the
// guys.
const char* Document::verdicts_title() const
{
    const bool band = site_.settings.band;
    if (outside_)
        return "What to do, worst first:";
    if (judged_ == 0)
        return "No tension to judge.";
    return band ? "Nothing to do: every tension with a verdict is within the band."
                : "Nothing to do: every tension with a verdict is within the tolerance.";
}

// The methods that put the guy outside the tolerance, "intercept +14.9 %
// HIGH, ...", as percent of the design tension (of the breaking strength
// with --band), and the CHECK of two methods apart.
std::string Document::outside_methods(const Guy& g) const
{
    // Most of the work is in the results, so a guy with nothing to tell is sent back before they
    // are worked out. The check of the two methods against each other is asked separately, as it
    // may stand without such a verdict.
    if (!any_verdict(g, {Verdict::low, Verdict::high, Verdict::check, Verdict::unsure}) && !g.check)
        return "";
    const GuyResults r = results_of(site_, g, false);
    const bool band = site_.settings.band;
    std::string methods;
    const auto judge = [&](const char* method, const Tension& t) {
        if (t.verdict != Verdict::low && t.verdict != Verdict::high && t.verdict != Verdict::check &&
            t.verdict != Verdict::unsure)
            return;
        // With a band the percent of breaking strength is what was judged. Without one it is the
        // deviation, and the percent steps in where there is no deviation. A plus sign is added
        // for a deviation alone; a negative one has its sign already.
        const Field& shown = band || !t.deviation.is_number() ? t.percent : t.deviation;
        const std::string sign = !band && shown.is_number() && shown.value > 0 ? "+" : "";
        methods += methods.empty() ? "" : ", ";
        methods += std::string(method) + " " + sign + shown.text() + (shown.is_number() ? " % " : " ") +
                   verdict_text(t.verdict);
        if (const std::string why = check_reason(t); !why.empty())
            methods += " (" + why + ")";
    };
    for (const TensionMethod& m : tension_methods)
        judge(m.name, r.*m.tension);
    if (r.check)
        methods += (methods.empty() ? "" : "; ") + check_text(r);
    return methods;
}

// Takes the columns from the Build's version and replaces the rows with those of the guys listed,
// in the order given. There is no test for used rows here, so the caller's list decides. The rows
// leave the marks off.
Section Document::guy_section(std::string name, std::string title, const std::vector<std::uint32_t>& guys,
                              const std::vector<Out>& ids) const
{
    Section t = Build{*this}.guy_section(std::move(name), std::move(title), ids);
    t.rows = [this, guys, ids](const CellSink& row) {
        CellRow cells(ids.size());
        for (const std::uint32_t i : guys) {
            const Guy& g = site_.guys[i];
            const GuyView view = view_of(g);
            const Change* change = view.since != nullptr ? view.since->of(g, site_) : nullptr;
            for (std::size_t k = 0; k < ids.size(); ++k) {
                const OutputColumn& c = output_column_in(ids[k], site_.units);
                cells[k] = {value_of(c, view), 0,
                            c.verdict != nullptr ? std::optional<Verdict>(c.verdict(g)) : std::nullopt,
                            ids[k] == Out::since_previous && change != nullptr &&
                                change->earlier != Change::none && change->moved};
            }
            row(cells);
        }
    };
    return t;
}

namespace {

// A cell of an output column for the guy, as the tables print it.
std::string cell(Out id, const GuyView& v)
{
    const OutputColumn& c = output_column_in(id, v.site.units);
    return cell_text(doc_column(c), value_of(c, v));
}

// A value of an output column for the guy as a chart places it: the number
// as it is printed; nothing for none or a marker.
std::optional<double> chart_value(Out id, const GuyView& v)
{
    const OutputColumn& c = output_column_in(id, v.site.units);
    const Value value = value_of(c, v);
    if (value.kind != Value::field || !value.number.is_number())
        return std::nullopt;
    return rounded(value.number.value, c.decimals);
}

// A grid step of 1, 2, 2.5 or 5 times a power of ten, at most 8 in the range.
double nice_step(double range)
{
    for (double decade = 1;; decade *= 10)
        for (const double m : {1.0, 2.0, 2.5, 5.0})
            if (range / (m * decade) <= 8)
                return m * decade;
}

// A tension's interval in percent of the guy's design tension, as printed;
// its upper end infinite when the readings allow any tension above.
std::optional<std::pair<double, double>> error_bar(const GuyResults& r, const Tension& t)
{
    const std::optional<double> design = design_tension_of(r);
    if (!design || *design <= 0 || !t.low.is_number())
        return std::nullopt;
    const double high = t.high.is_number() ? rounded(t.high.value / *design * 100, 1)
                                           : std::numeric_limits<double>::infinity();
    return std::pair{rounded(t.low.value / *design * 100, 1), high};
}

}  // namespace

// Makes the marks of each guy while widening the range to hold them, and rounds the range to whole
// grid steps at the end. The earlier marks are read from the same columns as in the tables, so
// that chart and table agree.
Chart Document::chart_of(const Level& level) const
{
    const Since* since = from_.since;
    Chart chart;
    // The range: the band, the design line, every mark and every earlier one.
    double low = 0, high = 100;
    const auto take = [&](std::optional<double> v) {
        if (v) {
            low = std::min(low, *v);
            high = std::max(high, *v);
        }
    };
    for (const std::uint32_t i : level.guys) {
        const Guy& g = site_.guys[i];
        const GuyView v{site_, g, 0, nullptr, since};
        const Change* change = since != nullptr ? since->of(g, site_) : nullptr;
        ChartGuy guy;
        guy.label = g.label;
        guy.band_low = chart_value(Out::band_low_percent_of_design, v);
        guy.band_high = chart_value(Out::band_high_percent_of_design, v);
        take(guy.band_low);
        take(guy.band_high);
        for (std::size_t k = 0; k < method_count; ++k) {
            const MethodColumns& m = method_columns_of[k];
            const Tension& tension = v.results().*tension_methods[k].tension;
            ChartMark& mark = guy.marks[k];
            mark.method = tension_methods[k].name;
            mark.percent = chart_value(m.percent_of_design, v);
            mark.percent_text = cell(m.percent_of_design, v);
            const std::optional<double> before = chart_value(m.previous, v);
            // The earlier mark needs both an earlier inspection and a value in it, so a guy new
            // since then has none.
            if (change != nullptr && before) {
                mark.before = before;
                mark.before_text = cell(m.previous, v);
            }
            mark.bar = error_bar(v.results(), tension);
            mark.verdict = tension.verdict;
            take(mark.percent);
            take(before);
        }
        for (const ChartMark& mark : guy.marks)
            if (mark.bar) {
                take(mark.bar->first);
                // An open upper end is infinite and would make the range so too, so a bar widens
                // the chart to 400 % at most. The bar itself keeps its true end.
                take(std::min(mark.bar->second, 400.0));
            }
        chart.guys.push_back(std::move(guy));
    }
    // For marks from 0 to 120 the range with a tenth added is 132, the step 20, and the top 120 x
    // 1.04 = 124.8, rounded up to 140. The bit added at the top keeps the highest mark clear of
    // the edge.
    chart.step = nice_step((high - low) * 1.1);
    chart.low = std::floor(low / chart.step) * chart.step;
    chart.high = std::ceil(high * 1.04 / chart.step) * chart.step;
    return chart;
}

// Makes the tables and notes for any set of guys, given by their positions in the site. Level
// parts and the guys without a level both come from here. Columns empty for these guys are
// dropped, even if others in the site fill them.
LevelPart Document::part_of(const std::vector<std::uint32_t>& guys) const
{
    LevelPart part;
    part.tables.push_back(
        guy_section("tensions", "", guys,
                    {Out::guy, Out::wire, Out::breaking_strength_lb, Out::design_tension_at_temperature_lb,
                     Out::intercept_tension_lb, Out::intercept_percent_of_design, Out::intercept_verdict,
                     Out::pulse_tension_lb, Out::pulse_percent_of_design, Out::pulse_verdict}));
    part.tables.push_back(guy_section("intervals", "", guys,
                                      {Out::guy, Out::intercept_range_lb, Out::intercept_verdict,
                                       Out::pulse_range_lb, Out::pulse_verdict}));
    // The table of lengths gets a list of its own, as the other tables show the guys that need no
    // turning too.
    std::vector<std::uint32_t> turned;
    for (const std::uint32_t i : guys)
        if (to_adjust(site_.guys[i], site_.settings))
            turned.push_back(i);
    if (!turned.empty())
        part.tables.push_back(guy_section("adjust", "", turned, adjust_columns(site_)));
    if (from_.since != nullptr)
        part.tables.push_back(
            guy_section("changes", "", guys,
                        {Out::guy, Out::since_previous, Out::previous_intercept_percent_of_design,
                         Out::intercept_percent_of_design, Out::intercept_change_percent_of_design,
                         Out::previous_pulse_percent_of_design, Out::pulse_percent_of_design,
                         Out::pulse_change_percent_of_design}));
    for (Section& t : part.tables)
        drop_empty_columns(t);
    std::erase_if(part.tables,
                  [](const Section& t) { return t.columns.size() == 1 && t.columns[0].name == "guy"; });
    // The notes of the guys' readings, and why a guy could not be judged.
    for (const std::uint32_t i : guys) {
        const Guy& g = site_.guys[i];
        const GuyView v{site_, g, 0};
        const std::string notes = cell(Out::notes, v), why = cell(Out::why_not_judged, v),
                          check = check_text(v.results());
        if (!check.empty())
            part.notes.push_back({g.label, check, true});
        if (!notes.empty())
            part.notes.push_back({g.label, notes});
        if (!why.empty())
            part.notes.push_back({g.label, "not judged: " + why});
        if (const std::string none = cell(Out::adjust_why_none, v); !none.empty())
            part.notes.push_back({g.label, "no length to turn: " + none});
    }
    return part;
}

// The first test that fits decides. A guy HIGH by one method and CHECK by the other is a check,
// since it is to be measured again before it is turned, and HIGH or LOW by one method outranks
// UNSURE by the other. A guy without a verdict has rank none, as one that is ok has.
Document::Rank Document::rank_of(const Guy& g) const
{
    if (g.check || any_verdict(g, {Verdict::check}))
        return Rank::check;
    if (any_verdict(g, {Verdict::high, Verdict::low}))
        return Rank::outside;
    if (any_verdict(g, {Verdict::unsure}))
        return Rank::unsure;
    return Rank::none;
}

namespace {

// Turns of a turnbuckle to the quarter as a rigger says them: "1 1/4 turns",
// "3/4 turn".
std::string turns_text(double turns)
{
    const double size = std::fabs(turns);
    const long quarters = std::lround(size * 4);
    const long whole = quarters / 4;
    static constexpr const char* parts[] = {"", "1/4", "1/2", "3/4"};
    std::string text = whole > 0 ? std::to_string(whole) : "";
    if (quarters % 4 != 0)
        text += (text.empty() ? "" : " ") + std::string(parts[quarters % 4]);
    if (text.empty())
        text = "0";
    return text + (quarters > 4 ? " turns" : " turn");
}

}  // namespace

// Meant for a guy whose rank is not none: any other would come out as LOW, the last choice below.
// The action is filled from the rank: measure again, take the deciding reading, or turn by a
// length.
ToDo Document::guy_to_do(const Guy& g) const
{
    const GuyView v = view_of(g);
    const GuyResults& r = v.results();
    ToDo item{g.label, outside_methods(g)};
    const Rank rank = rank_of(g);
    // A guy HIGH by one method and LOW by another is named HIGH here; the text of what was found
    // still tells both.
    item.verdict = rank == Rank::check               ? Verdict::check
                   : rank == Rank::unsure            ? Verdict::unsure
                   : any_verdict(g, {Verdict::high}) ? Verdict::high
                                                     : Verdict::low;
    item.verdict_word = verdict_text(item.verdict);
    if (rank == Rank::check) {
        item.action = "measure it again by both methods before it is turned";
        return item;
    }
    if (rank == Rank::unsure) {
        // The reading that would decide each method unsure.
        std::vector<std::pair<const char*, std::string>> deciders;
        for (const TensionMethod& m : tension_methods)
            if (const Tension& t = r.*m.tension; t.verdict == Verdict::unsure)
                deciders.emplace_back(m.name, decider_text(t.decider, site_.units));
        // The method is named before its reading just when two are unsure; with one there is
        // nothing to tell apart.
        for (const auto& [method, text] : deciders)
            item.action += (item.action.empty() ? "" : "; ") +
                           (deciders.size() > 1 ? std::string(method) + ": " : std::string()) + text;
        return item;
    }
    const Adjustment& a = v.adjustment();
    // Without a length the action gives the reason, or stays empty if there is none.
    if (!a.length.is_number()) {
        if (!a.why_none.empty())
            item.action = "no length to turn: " + a.why_none;
        return item;
    }
    const OutputColumn& length = output_column_in(Out::adjust_length_in, site_.units);
    std::string amount = cell(Out::adjust_length_in, v);
    // The direction is said by "take in" or "let out", so the minus sign of the printed length
    // would say it twice.
    if (!amount.empty() && amount.front() == '-')
        amount.erase(0, 1);
    item.action = std::string(a.length.value < 0 ? "take in " : "let out ") + amount + " " + length.unit +
                  " at the anchor";
    if (a.turns.is_number())
        item.action += " (about " + turns_text(a.turns.value) + ")";
    item.action += " to bring it to " + cell(Out::design_tension_at_temperature_lb, v) + " " +
                   output_column_in(Out::design_tension_at_temperature_lb, site_.units).unit;
    return item;
}

// The levels whose net horizontal pull on the tower is more than the
// tolerance of their mean pull, each with the guy to let out or take in to
// lessen it: the one pulling most that way if it is above its design
// tension, else the one pulling most against it if that is below, else the
// one pulling most that way.
std::vector<ToDo> Document::levels_to_do() const
{
    std::vector<ToDo> items;
    for (const Level& level : site_.levels) {
        for (std::size_t at = 0; at < method_count; ++at) {
            // Brings together under short names what belongs to this method in the two parallel
            // tables, so the rest of the loop need not use the index.
            const struct {
                const char* method;
                Tension GuyResults::*tension;
                Out pull, percent, direction;
            } m{tension_methods[at].name, tension_methods[at].tension, method_columns_of[at].level_pull,
                method_columns_of[at].level_pull_percent(), method_columns_of[at].level_pull_direction()};
            const Balance& b = level.*tension_methods[at].balance;
            // Written as not greater, rather than less or equal, so that a percent of NaN is
            // passed over too. Without a direction there would be no telling which guy to turn.
            if (!b.known || !b.has_resultant || !b.net_percent.is_number() || !b.direction.is_number() ||
                !(b.net_percent.value > site_.settings.tolerance))
                continue;
            std::string height;
            // The height is taken from the first column of the level table that is a length, with
            // the decimals and unit it has there.
            for (const LevelColumn& c : level_columns_in(site_.units))
                if (c.quantity == Quantity::length) {
                    height = cell_text(doc_column(c), value_of(c, LevelView{site_, level})) + " " + c.unit;
                    break;
                }
            ToDo item{"level at " + height + (level.name.empty() ? "" : " (" + level.name + ")"), ""};
            // The level's pulls are output columns of its guys, so they are read through a view of
            // the level's first guy. The level must have at least one.
            const GuyView v{site_, site_.guys[level.guys.front()], 0};
            item.found = "net pull " + cell(m.pull, v) + " " + output_column_in(m.pull, site_.units).unit +
                         " toward " + cell(m.direction, v) + " deg, " + cell(m.percent, v) +
                         " % of the mean horizontal pull (by the " + m.method + ")";
            item.verdict = Verdict::high;
            item.verdict_word = "outside";
            const Guy *most_with = nullptr, *most_against = nullptr;
            double with = 0, against = 0;
            for (const std::uint32_t i : level.guys) {
                const Guy& g = site_.guys[i];
                if (!g.azimuth)
                    continue;
                // The cosine of the angle between guy and net pull: 1 along it, 0 across, -1
                // against. With the pull toward 90 deg, guys at 90, 210 and 330 give 1, -0.5 and
                // -0.5. The guys are compared by direction alone, not by their tension, and of
                // equal ones the first is kept.
                const double along = std::cos((*g.azimuth - b.direction.value) * std::numbers::pi / 180);
                if (most_with == nullptr || along > with) {
                    most_with = &g;
                    with = along;
                }
                if (most_against == nullptr || along < against) {
                    most_against = &g;
                    against = along;
                }
            }
            // A guy without a deviation counts as 0, neither above nor below its design tension,
            // and so gives no ground for taking it in.
            const auto deviation = [&](const Guy* g) {
                const Field f = (results_of(site_, *g, false).*m.tension).deviation;
                return f.is_number() ? f.value : 0.0;
            };
            // Letting out is the choice unless there is a guy against the pull that is below its
            // design tension while the one with the pull is not above its own. Deviations of -1
            // with and -6 against lead to taking in; -1 and +2 lead to letting out. Both pointers
            // are set by the same first guy, so testing one is enough.
            if (most_with != nullptr && with > 0 &&
                (deviation(most_with) > 0 || against >= 0 || deviation(most_against) >= 0))
                item.action = "let out " + most_with->label + ", which pulls that way";
            else if (most_against != nullptr && against < 0)
                item.action = "take in " + most_against->label + ", which pulls against it";
            items.push_back(std::move(item));
            break;  // one method's pull says it
        }
    }
    return items;
}

std::size_t Document::level_count() const { return site_.levels.size(); }

// The number must be below level_count, as it is used without a test. The tables and notes come
// from part_of; what belongs to the level as a whole is added after.
LevelPart Document::level_part(std::size_t n) const
{
    const Level& level = site_.levels[n];
    LevelPart part = part_of(level.guys);
    for (const LevelColumn& c : level_columns_in(site_.units))
        if (c.quantity == Quantity::length) {
            part.height = cell_text(doc_column(c), value_of(c, LevelView{site_, level})) + " " + c.unit;
            break;
        }
    part.name = level.name;
    part.chart = chart_of(level);
    for (std::size_t m = 0; m < method_count; ++m)
        part.spreads[m] = {tension_methods[m].name, level.*tension_methods[m].spread};
    // The net horizontal pull of the level on the tower by each method, as
    // the CSV report gives it; without azimuths, the spread of the pulls.
    if (!level.guys.empty()) {
        // As in levels_to_do, the pulls are read through the level's first guy, hence the test for
        // an empty level. Here each method is given, with its cells as printed, also where they
        // are empty.
        const GuyView v{site_, site_.guys[level.guys.front()], 0};
        for (std::size_t m = 0; m < method_count; ++m) {
            const Out pull = method_columns_of[m].level_pull;
            const Out percent = method_columns_of[m].level_pull_percent();
            const Out direction = method_columns_of[m].level_pull_direction();
            part.pulls.push_back({tension_methods[m].name, output_column_in(pull, site_.units).name,
                                  cell(pull, v), output_column_in(pull, site_.units).unit, cell(percent, v),
                                  cell(direction, v), cell(method_columns_of[m].level_pull_spread, v)});
        }
    }
    return part;
}

// Guys whose level is the marker for none would be in no level part, so they get one of their own.
// It has tables and notes but no height, chart or pulls, which belong to a level. Nothing is
// returned when all the guys have a level.
std::optional<LevelPart> Document::no_level_part() const
{
    std::vector<std::uint32_t> without;
    for (std::uint32_t i = 0; i < site_.guys.size(); ++i)
        if (site_.guys[i].level == KeptReading::none)
            without.push_back(i);
    if (without.empty())
        return std::nullopt;
    return part_of(without);
}

// Gives the usual form of a compiler message, "site.csv:12: pulses: not a number", which editors
// can follow to the line. The column is left out with its colon when the problem belongs to the
// row as a whole.
std::string message_of(const std::string& source, const Problem& p)
{
    std::string m = source + ":" + std::to_string(p.line) + ": ";
    if (!p.column.empty())
        m += p.column + ": ";
    return m + p.reason;
}
