/*
 * Turns a plumb file into the tables, notes, views and to-do items of the mast's shape.
 * read_plumb_report comes first: it reads the stations, writes the warnings to `err` and has
 * mast_shape work out the elevations from them and the guy levels' heights. The PlumbReport is
 * only read from then on: mast_part lays it out, and mast_to_do lists the judged figures that are
 * not within their limits, with the guys that pull with or against the mast. Lengths stay in feet
 * until a cell or message is written. The sections' row functions refer to the report, so it must
 * outlive them.
 */
#include "plumb_report.h"

#include "methods.h"
#include "plumb_file.h"
#include "text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>

namespace {

constexpr const char* program = "kalvorin-report";

// Each value is the index of its record in plumb_out_columns, so a new one goes at the same place
// in both; the static_assert below stops the build otherwise.
enum class PlumbOut {
    elevation,
    stations,
    offset,
    offset_uncertainty,
    offset_direction,
    offset_percent,
    from_below,
    plumb_verdict,
    off_line,
    line_limit,
    linearity_verdict,
    twist,
    twist_uncertainty,
    twist_verdict,
};

// The columns of the mast's elevations, one record each: in the sections,
// the JSON objects and the CSV file, by these names in US units.
struct PlumbOutColumn {
    PlumbOut id;
    const char* name;
    const char* title;
    Quantity quantity;
    // The decimals of the figure in US units; doc_column_of has si_decimals work out those of a
    // metric one.
    int decimals;
    // True for the verdict columns, whose cells hold words instead of numbers.
    bool words;
};

// clang-format off
constexpr PlumbOutColumn plumb_out_columns[] = {
    {PlumbOut::elevation, "elevation_ft", "elev ft", Quantity::length, 1, false},
    {PlumbOut::stations, "stations", "stations", Quantity::none, 0, false},
    {PlumbOut::offset, "offset_ft", "offset ft", Quantity::length, 3, false},
    {PlumbOut::offset_uncertainty, "offset_uncertainty_ft", "+- ft", Quantity::length, 3, false},
    {PlumbOut::offset_direction, "offset_direction_deg", "toward deg", Quantity::none, 1, false},
    {PlumbOut::offset_percent, "offset_percent_of_height", "% of elev", Quantity::none, 3, false},
    {PlumbOut::from_below, "offset_from_below_ft", "from below ft", Quantity::length, 3, false},
    {PlumbOut::plumb_verdict, "plumb_verdict", "plumb", Quantity::none, 0, true},
    {PlumbOut::off_line, "off_line_ft", "off line ft", Quantity::length, 3, false},
    {PlumbOut::line_limit, "line_limit_ft", "limit ft", Quantity::length, 3, false},
    {PlumbOut::linearity_verdict, "linearity_verdict", "line", Quantity::none, 0, true},
    {PlumbOut::twist, "twist_deg", "twist deg", Quantity::none, 2, false},
    {PlumbOut::twist_uncertainty, "twist_uncertainty_deg", "+- deg", Quantity::none, 2, false},
    {PlumbOut::twist_verdict, "twist_verdict", "twist", Quantity::none, 0, true},
};
// clang-format on

constexpr bool plumb_out_in_order()
{
    // Checks the place of each record that is there, which is what lets elevations_section index
    // the table by id.
    for (std::size_t i = 0; i < std::size(plumb_out_columns); ++i)
        if (static_cast<std::size_t>(plumb_out_columns[i].id) != i)
            return false;
    return true;
}
static_assert(plumb_out_in_order(), "plumb_out_columns holds each column at the place of its id");

// Ranks outside above unsure and unsure above within, so a doubtful figure is not hidden by a good
// one, nor a certain excess by a doubt.
ShapeVerdict worse(ShapeVerdict a, ShapeVerdict b)
{
    const auto rank = [](ShapeVerdict v) {
        return v == ShapeVerdict::outside ? 2 : v == ShapeVerdict::unsure ? 1 : 0;
    };
    return rank(a) >= rank(b) ? a : b;
}

// The plumb verdict of an elevation: the worse of the one from the base and
// the one from the elevation below.
std::optional<ShapeVerdict> plumb_verdict(const ElevationShape& e)
{
    // With neither figure there is nothing to judge, and the cell stays empty instead of reading
    // "ok".
    if (!e.plumb_from_base && !e.plumb_from_below)
        return std::nullopt;
    // Within has the lowest rank, so starting from it leaves the result to the figures that are
    // there.
    ShapeVerdict v = ShapeVerdict::within;
    if (e.plumb_from_base)
        v = worse(v, e.plumb_from_base->verdict);
    if (e.plumb_from_below)
        v = worse(v, e.plumb_from_below->verdict);
    return v;
}

// A verdict's colour among the tensions': outside as HIGH, unsure as UNSURE.
Verdict colour_of(ShapeVerdict v)
{
    switch (v) {
    case ShapeVerdict::within:
        return Verdict::ok;
    case ShapeVerdict::outside:
        return Verdict::high;
    case ShapeVerdict::unsure:
        break;
    }
    return Verdict::unsure;
}

// Name, title, unit and decimals are all chosen by the same `units` that cell_of converts with;
// the two must be given the same one, or the headings would not fit the numbers.
DocColumn doc_column_of(const PlumbOutColumn& c, Units units)
{
    DocColumn d;
    d.name = name_in(c.name, c.quantity, units);
    d.title = title_in(c.title, c.quantity, units);
    d.unit = units == Units::si ? names_of(c.quantity).si_unit : names_of(c.quantity).us_unit;
    d.decimals = units == Units::si ? si_decimals(c.quantity, c.decimals) : c.decimals;
    d.words = c.words;
    return d;
}

// The value of a column at an elevation, in the report's units.
Cell cell_of(PlumbOut id, const ElevationShape& e, Units units)
{
    // An elevation with an unsolved_reason has no offset to show. The offset and its uncertainty
    // are plain numbers, not optionals, so they are blanked by this flag.
    const bool solved = e.unsolved_reason.empty();
    // Converts from feet for a metric report; a missing length stays an empty value and does not
    // become 0.
    const auto length = [&](std::optional<double> ft) {
        if (!ft)
            return Value::of(std::optional<double>());
        return Value::of(units == Units::si ? to_si(Quantity::length, *ft) : *ft);
    };
    const auto verdict = [](std::optional<ShapeVerdict> v) {
        // A missing verdict gives an empty word and leaves the cell's colour unset.
        Cell c{v ? Value::words_of(shape_verdict_text(*v)) : Value::words_of("")};
        if (v)
            c.verdict = colour_of(*v);
        return c;
    };
    switch (id) {
    case PlumbOut::elevation:
        return {length(e.elevation_ft)};
    case PlumbOut::stations:
        return {Value::whole(e.stations)};
    case PlumbOut::offset:
        return {length(solved ? std::optional(e.offset_ft) : std::nullopt)};
    case PlumbOut::offset_uncertainty:
        // The base itself, at elevation 0, shows its offset without an uncertainty.
        return {length(solved && e.elevation_ft > 0 ? std::optional(e.offset_uncertainty_ft) : std::nullopt)};
    case PlumbOut::offset_direction:
        return {Value::of(e.offset_direction_deg)};
    case PlumbOut::offset_percent:
        // The fraction of the height becomes a percentage: 0.0025 is shown as 0.250.
        return {Value::of(e.offset_fraction ? std::optional(*e.offset_fraction * 100) : std::nullopt)};
    case PlumbOut::from_below:
        return {length(e.plumb_from_below ? std::optional(e.plumb_from_below->value) : std::nullopt)};
    case PlumbOut::plumb_verdict:
        return verdict(plumb_verdict(e));
    case PlumbOut::off_line:
        return {length(e.linearity ? std::optional(e.linearity->value) : std::nullopt)};
    case PlumbOut::line_limit:
        return {length(e.linearity ? std::optional(e.linearity->limit) : std::nullopt)};
    case PlumbOut::linearity_verdict:
        return verdict(e.linearity ? std::optional(e.linearity->verdict) : std::nullopt);
    case PlumbOut::twist:
        return {Value::of(e.twist_deg ? std::optional(e.twist_deg->value) : std::nullopt)};
    case PlumbOut::twist_uncertainty:
        return {Value::of(e.twist_deg ? std::optional(e.twist_deg->uncertainty) : std::nullopt)};
    case PlumbOut::twist_verdict:
        // A limit of 0 or less means that the twist is not judged: its value and uncertainty are
        // still shown in their own columns, but the verdict stays empty.
        return verdict(e.twist_deg && e.twist_deg->limit > 0 ? std::optional(e.twist_deg->verdict)
                                                             : std::nullopt);
    }
    return {};
}

// Builds a table of the chosen columns, in the order of `ids`. The cells are made only when `rows`
// is called with a sink.
Section elevations_section(Units units, const PlumbReport& p, std::string name, std::string title,
                           std::vector<PlumbOut> ids)
{
    Section s;
    s.name = std::move(name);
    s.title = std::move(title);
    for (const PlumbOut id : ids)
        s.columns.push_back(doc_column_of(plumb_out_columns[static_cast<int>(id)], units));
    // The report is held by reference, while ids and units are copied, so the section may leave
    // this function but must not outlive `p`.
    s.rows = [&p, ids, units](const CellSink& sink) {
        // One row serves for all elevations. Each of its cells is overwritten before it goes to
        // the sink, so nothing carries over from the elevation before.
        CellRow row(ids.size());
        for (const ElevationShape& e : p.shape.elevations) {
            for (std::size_t i = 0; i < ids.size(); ++i)
                row[i] = cell_of(ids[i], e, units);
            sink(row);
        }
    };
    return s;
}

std::string length_text(double ft, Units units, int decimals = 1)
{
    return quantity_text(ft, Quantity::length, decimals, units);
}

// What could not be worked out, each once, under the table.
std::vector<std::string> reasons_of(const PlumbReport& p, Units units)
{
    // Refused stations come first, then the unsolved elevations, then the notes of the shape as a
    // whole.
    std::vector<std::string> notes;
    // A refused station is named by its label, as the file gives it.
    for (const std::string& s : p.shape.refused_stations)
        notes.push_back(escaped(s));
    for (const ElevationShape& e : p.shape.elevations)
        if (!e.unsolved_reason.empty())
            notes.push_back("at " + length_text(e.elevation_ft, units) + ": " + e.unsolved_reason);
    for (const std::string& n : p.shape.notes)
        notes.push_back(n);
    return notes;
}

std::string plumb_limit_note()
{
    // The ratio is printed from the constant the code uses, so text and limit change together: a
    // fraction of 0.0025 reads as 1/400.
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "plumb: the centre lines of two elevations within 1/%.0f of the height between them "
                  "(EIA-222-F 6.1.2.1), from the base and from the elevation below",
                  1 / plumb_limit_fraction);
    return buf;
}

std::string line_limit_note()
{
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "line: the centre within 1/%.0f of the span from the straight line between the guy levels "
                  "above and below it (EIA-222-D)",
                  1 / linearity_limit_fraction);
    return buf;
}

std::string rule_note()
{
    // The words "about 95 %" are fixed text that fits a factor of 2; changing the factor stops the
    // build here until the words are changed too.
    static_assert(shape_coverage_factor == 2, "the glossary's range is about 95 %");
    return "+-: the range (about 95 %) from the readings' resolution, half a unit of their last decimal; ok "
           "only when all of the range is within the limit, outside only when all of it is beyond, UNSURE "
           "otherwise";
}

std::string twist_note(const PlumbReport& p)
{
    if (p.twist_limit_deg)
        return "twist: from the base, clockwise from above, within " + fixed(*p.twist_limit_deg, 2) +
               " deg, the limit given for it";
    return "twist: from the base, clockwise from above; not judged: no standard found gives a fixed limit, "
           "so the report judges it only against a limit given for it";
}

// The site's guy levels by height, for the one nearest each elevation.
class LevelsByHeight {
public:
    // Levels whose height is not a number are left out. Sorting the pairs puts levels of equal
    // height in the site's order. The site is kept by reference and must outlive this object.
    explicit LevelsByHeight(const Site& site) : site_(site)
    {
        for (std::size_t i = 0; i < site.levels.size(); ++i)
            if (site.levels[i].height.is_number())
                by_height_.emplace_back(site.levels[i].height.value, i);
        std::sort(by_height_.begin(), by_height_.end());
    }

    // The guy level nearest an elevation, within the tolerance that makes
    // guys one level, for the net pull drawn beside it; of levels as near,
    // the site's first. The tolerance grows with the height, but never
    // faster than it (at most 100 %): if any level below the elevation is
    // within its tolerance of it, the highest below is, and if any above,
    // the lowest above; so those two are all there is to look at.
    const Level* at(double elevation_ft) const
    {
        // Finds the first level strictly above the elevation, so a level at exactly that height is
        // the one just before it and is considered as the one below.
        const auto above = std::upper_bound(by_height_.begin(), by_height_.end(), elevation_ft,
                                            [](double e, const auto& l) { return e < l.first; });
        std::optional<std::size_t> best;
        const auto consider = [&](std::vector<std::pair<double, std::size_t>>::const_iterator at) {
            // The site's first of the levels at that height.
            at = std::lower_bound(by_height_.begin(), at, at->first,
                                  [](const auto& l, double h) { return l.first < h; });
            const double h = at->first, off = std::fabs(h - elevation_ft);
            // The tolerance is a percentage of the level's height, but at least 1 ft: with a
            // level_tolerance of 2, a level at 200 ft reaches 4 ft and one at 30 ft reaches 1 ft.
            // Written so that a NaN is turned away.
            if (!(off <= std::max(1.0, h * site_.settings.level_tolerance / 100)))
                return;
            const double best_off = best ? std::fabs(site_.levels[*best].height.value - elevation_ft) : 0;
            // The nearer level wins; at equal distance, one above and one below, the one earlier
            // in the site does.
            if (!best || off < best_off || (off == best_off && at->second < *best))
                best = at->second;
        };
        if (above != by_height_.begin())
            consider(above - 1);
        if (above != by_height_.end())
            consider(above);
        return best ? &site_.levels[*best] : nullptr;
    }

private:
    const Site& site_;
    std::vector<std::pair<double, std::size_t>> by_height_;  // height, place among the site's levels
};

// Returns a pointer into the level, so it is good only as long as the level is, or nullptr when no
// method has a known balance with a resultant.
const Balance* balance_of(const Level& l)
{
    // The first method's balance that has a resultant, in the table's order.
    for (const TensionMethod& m : tension_methods)
        if ((l.*m.balance).known && (l.*m.balance).has_resultant)
            return &(l.*m.balance);
    return nullptr;
}

}  // namespace

// Sorts the guys, given as indexes into site.guys, by whether they pull toward an azimuth or away
// from it, and words the result. Guys without an azimuth are passed over, and with none left the
// text is empty.
std::string pulling_text(const Site& site, const std::vector<std::uint32_t>& guys, double toward_deg)
{
    std::vector<std::string> with, against;
    for (const std::uint32_t i : guys) {
        const Guy& g = site.guys[i];
        if (!g.azimuth)
            continue;
        // The cosine of the angle between the guy and the lean is the share of its pull along the
        // lean. Toward 50 degrees, a guy at 0 gives 0.64 and pulls that way; one at 240 gives
        // -0.98 and pulls against it.
        const double along = std::cos((*g.azimuth - toward_deg) * std::numbers::pi / 180);
        // A guy square to the way the mast goes pulls neither way.
        if (std::fabs(along) < 1e-9)
            continue;
        (along > 0 ? with : against).push_back(g.label);
    }
    if (with.empty() && against.empty())
        return "";
    // "L1-N pulls", "L1-N and L1-SE pull", "L1-N, L1-SE and L1-SW pull".
    const auto pull = [](const std::vector<std::string>& labels) {
        std::string list;
        for (std::size_t i = 0; i < labels.size(); ++i)
            list += (i == 0 ? "" : i + 1 == labels.size() ? " and " : ", ") + labels[i];
        return list + (labels.size() == 1 ? " pulls" : " pull");
    };
    if (against.empty())
        return pull(with) + " that way";
    if (with.empty())
        return pull(against) + " against it";
    // The verb is said once: the last word of the second list is cut off, so that the text reads
    // "L1-N and L1-SE pull that way, L1-SW against it". Cutting at the last space is right even
    // for labels with spaces, as the verb comes after them.
    std::string others = pull(against);
    return pull(with) + " that way, " + others.substr(0, others.rfind(' ')) + " against it";
}

namespace {

// The azimuth from the centre below to this one.
std::optional<double> direction_from(const ElevationShape& below, const ElevationShape& e)
{
    const double east = e.east_ft - below.east_ft, north = e.north_ft - below.north_ft;
    // Two centres at the same point have no direction between them, though atan2 would give 0,
    // which reads as north.
    if (east == 0 && north == 0)
        return std::nullopt;
    // With east as the first argument the angle runs clockwise from north. A centre due west of
    // the one below gives -90, which the next line turns into 270.
    const double dir = std::atan2(east, north) * 180 / std::numbers::pi;
    return dir < 0 ? dir + 360 : dir;
}

// The guy level nearest an elevation by height, however far; of two as
// near, the lower.
const Level* nearest_level(const Site& site, double elevation_ft)
{
    // Unlike LevelsByHeight::at there is no tolerance here: the guys named are the nearest there
    // are, even some way off. Levels without guys are skipped because they would have none to
    // name.
    const Level* best = nullptr;
    for (const Level& l : site.levels) {
        if (!l.height.is_number() || l.guys.empty())
            continue;
        const double off = std::fabs(l.height.value - elevation_ft);
        if (best == nullptr || off < std::fabs(best->height.value - elevation_ft) ||
            (off == std::fabs(best->height.value - elevation_ft) && l.height.value < best->height.value))
            best = &l;
    }
    return best;
}

}  // namespace

// Makes an item for each judged figure that is not within its limit. Those outside come before
// those unsure, each group in the order of the elevations, and a mast with nothing to report gives
// an empty list.
std::vector<ToDo> mast_to_do(const PlumbReport& p, const Site& site)
{
    const Units units = site.units;
    std::vector<ToDo> outside, unsure;
    // The last solved elevation before the present one: unsolved ones are skipped before it is
    // set, so direction_from has no unsolved centre to work with.
    const ElevationShape* below = nullptr;
    for (const ElevationShape& e : p.shape.elevations) {
        if (!e.unsolved_reason.empty())
            continue;
        const Level* level = nearest_level(site, e.elevation_ft);
        // "bows 0.120 ft toward 50.0 deg off the line between its guy levels
        // (limit 0.100 ft), 0.020 ft beyond it".
        const auto add = [&](const std::optional<JudgedFigure>& f, const std::string& verb,
                             const std::string& value, std::optional<double> toward, const std::string& where,
                             const std::string& limit, const std::string& beyond) {
            // A figure that is absent or within its limit gives no item; the figure is used below
            // only for its verdict, as its numbers arrive as text already.
            if (!f || f->verdict == ShapeVerdict::within)
                return;
            ToDo item{"mast at " + length_text(e.elevation_ft, units), verb + " " + value};
            if (toward)
                item.found += " toward " + fixed(*toward, 1) + " deg";
            item.found += " " + where + " (limit " + limit + ")";
            if (f->verdict == ShapeVerdict::outside) {
                item.found += ", " + beyond + " beyond it";
                item.verdict = Verdict::high;
                item.verdict_word = "outside";
            } else {
                item.found += ", UNSURE: its range crosses the limit";
                item.verdict = Verdict::unsure;
                item.verdict_word = "UNSURE";
            }
            // The guys are named only for a figure with a direction. Twist is given none, so its
            // item has no action.
            if (toward && level != nullptr)
                if (const std::string pulls = pulling_text(site, level->guys, *toward); !pulls.empty())
                    item.action = "of the guys at " + length_text(level->height.value, units, 2) + ": " +
                                  pulls;
            (f->verdict == ShapeVerdict::outside ? outside : unsure).push_back(std::move(item));
        };
        const auto length = [&](double ft) { return length_text(ft, units, 3); };
        // The size is taken without its sign, and the part beyond is that size less the limit:
        // 0.120 ft against 0.100 ft is 0.020 ft. It can be negative for an unsure figure, but add
        // writes it only for one outside.
        const auto figure = [&](const char* verb, const std::optional<JudgedFigure>& f,
                                std::optional<double> toward, const char* where) {
            if (f)
                add(f, verb, length(std::fabs(f->value)), toward, where, length(f->limit),
                    length(std::fabs(f->value) - f->limit));
        };
        figure("leans", e.plumb_from_base, e.offset_direction_deg, "from the base");
        // This lean is measured from the centre below, so its direction is that between the two
        // centres and not the azimuth of the offset from the base.
        figure("leans", e.plumb_from_below, below != nullptr ? direction_from(*below, e) : std::nullopt,
               "from the elevation below");
        figure("bows", e.linearity, e.off_line_direction_deg, "off the line between its guy levels");
        if (e.twist_deg && e.twist_deg->limit > 0) {
            const JudgedFigure& t = *e.twist_deg;
            // The sign becomes a word and the size is compared with the limit: -3.5 deg against 3,
            // judged outside, reads "is turned 3.50 deg counterclockwise from above (limit 3.00
            // deg), 0.50 deg beyond it".
            add(e.twist_deg, "is turned", fixed(std::fabs(t.value), 2) + " deg", std::nullopt,
                std::string(t.value < 0 ? "counterclockwise" : "clockwise") + " from above",
                fixed(t.limit, 2) + " deg", fixed(std::fabs(t.value) - t.limit, 2) + " deg");
        }
        below = &e;
    }
    // Appending the second list keeps the certain faults at the head, with the order inside each
    // list unchanged.
    outside.insert(outside.end(), std::make_move_iterator(unsure.begin()),
                   std::make_move_iterator(unsure.end()));
    return outside;
}

// The words shown in the verdict columns; within reads as "ok", the word rule_note explains under
// the table.
const char* shape_verdict_text(ShapeVerdict v)
{
    switch (v) {
    case ShapeVerdict::within:
        return "ok";
    case ShapeVerdict::outside:
        return "outside";
    case ShapeVerdict::unsure:
        break;
    }
    return "UNSURE";
}

// A file that cannot be opened or read as a plumb file is refused, and the refusal names it. Rows
// left out, odd columns and refused stations only go to `err`, and the report is still made from
// the rest.
Result<PlumbReport> read_plumb_report(const std::string& name, const Site& site,
                                      std::optional<double> twist_limit_deg, std::ostream& err)
{
    PlumbReport report;
    // The name is escaped once here, and this form goes into the messages, titles and views; the
    // file itself is opened by the name as given.
    report.source = escaped(name);
    report.twist_limit_deg = twist_limit_deg;
    std::error_code ec;
    // Opening a directory can succeed on Linux and fail only at the first read, so it is tested
    // beforehand. An error of the test itself is ignored, as the open below then gives the reason.
    if (std::filesystem::is_directory(name, ec))
        return Refusal{"cannot read " + report.source + ": it is a directory"};
    // Binary mode hands the line ends to the CSV reader as they stand in the file, on Windows too.
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return Refusal{"cannot read " + report.source + ": " + std::strerror(errno)};
    // What the file says of itself is escaped as it is written, whatever
    // quotes of the file it holds.
    Result<PlumbFile> file = read_plumb_file(in);
    if (!file)
        return Refusal{report.source + ": " + escaped(file.reason())};
    for (const std::string& w : file->warnings)
        err << program << ": " << report.source << ": " << escaped(w) << "\n";
    for (const Problem& p : file->alike)
        err << program << ": " << escaped(message_of(report.source, p)) << "\n";
    for (const Problem& p : file->refused)
        err << escaped(message_of(report.source, p)) << "; row left out\n";
    // The messages are kept only up to a bound but the count goes on, so the difference is the
    // number of rows not named above.
    if (const auto kept = static_cast<long long>(file->refused.size()); file->refused_rows > kept)
        err << program << ": " << report.source << ": " << file->refused_rows - kept
            << " more messages of rows left out are not shown\n";
    // Only heights that are numbers are passed on, as the shape's linearity is judged between guy
    // levels.
    std::vector<double> levels;
    for (const Level& l : site.levels)
        if (l.height.is_number())
            levels.push_back(l.height.value);
    report.shape = mast_shape(file->stations, levels, twist_limit_deg);
    report.rows = file->rows;
    report.refused = file->refused_rows;
    for (const std::string& s : report.shape.refused_stations)
        err << program << ": " << report.source << ": " << escaped(s) << "\n";
    return report;
}

namespace {

std::vector<Section> plumb_sections(Units units, const PlumbReport& p)
{
    // Two tables, so that each stands within 80 columns of text.
    Section plumb = elevations_section(units, p, "Plumb", "The mast's plumb: " + p.source,
                                       {PlumbOut::elevation, PlumbOut::stations, PlumbOut::offset,
                                        PlumbOut::offset_uncertainty, PlumbOut::offset_direction,
                                        PlumbOut::offset_percent, PlumbOut::from_below,
                                        PlumbOut::plumb_verdict});
    // The notes go under the table in this order: what the columns mean, the limit, how the range
    // is judged, and then why some values are missing. The second table does not repeat the
    // reasons.
    plumb.notes.push_back(
        "offset: of the centre line from the base centre; toward: the azimuth it stands off to");
    plumb.notes.push_back(plumb_limit_note());
    plumb.notes.push_back(rule_note());
    for (std::string& n : reasons_of(p, units))
        plumb.notes.push_back(std::move(n));
    Section line = elevations_section(
        units, p, "Line and twist", "The mast's linearity and twist: " + p.source,
        {PlumbOut::elevation, PlumbOut::off_line, PlumbOut::line_limit, PlumbOut::linearity_verdict,
         PlumbOut::twist, PlumbOut::twist_uncertainty, PlumbOut::twist_verdict});
    line.notes.push_back(line_limit_note());
    line.notes.push_back(twist_note(p));
    return {plumb, line};
}

// Every column of each elevation, and why what is missing is.
Section all_elevations(Units units, const PlumbReport& p)
{
    Section s;
    s.name = "Elevations";
    s.title = "The mast's elevations: " + p.source;
    std::vector<PlumbOut> ids;
    for (const PlumbOutColumn& c : plumb_out_columns) {
        ids.push_back(c.id);
        s.columns.push_back(doc_column_of(c, units));
        // The key is the column's name in the report's units, so a metric report has other keys
        // for its lengths than one in feet.
        s.columns.back().key = s.columns.back().name;
    }
    // The reason is not one of plumb_out_columns, so it is added by hand as the last column, and
    // the row below has one cell more than there are ids.
    s.columns.push_back({.name = "reason", .title = "reason", .words = true, .key = "reason"});
    s.rows = [&p, ids, units](const CellSink& sink) {
        CellRow row(ids.size() + 1);
        for (const ElevationShape& e : p.shape.elevations) {
            for (std::size_t i = 0; i < ids.size(); ++i)
                row[i] = cell_of(ids[i], e, units);
            // An unsolved elevation gives its own reason; otherwise the cell says why the twist is
            // missing, if it is.
            row.back().value = Value::words_of(!e.unsolved_reason.empty() ? e.unsolved_reason
                                                                          : e.twist_reason);
            sink(row);
        }
    };
    return s;
}

// One view of the mast: the offset across the view (east in the view from
// the south, north in the view from the east) against the elevation, each
// elevation's interval, and at each guy level the net pull's part across
// the view.
Profile profile(const Site& site, const PlumbReport& p, const LevelsByHeight& levels, bool east)
{
    // Two passes are made over the elevations: the first finds the scale of the view, the second
    // makes its points.
    Profile view;
    view.east = east;
    for (const ElevationShape& e : p.shape.elevations) {
        // An unsolved elevation still counts for the height of the view, but not for its width, as
        // it has no centre.
        view.top_ft = std::max(view.top_ft, e.elevation_ft);
        if (e.unsolved_reason.empty())
            view.extent_ft = std::max(view.extent_ft,
                                      std::fabs(east ? e.east_ft : e.north_ft) + e.offset_uncertainty_ft);
    }
    // Without an elevation above the base there is no height to draw against, so the view goes
    // back without points.
    if (view.top_ft <= 0)
        return view;
    // The width holds at least the plumb limit at the top, so a nearly straight mast is not
    // magnified. With a limit of 0.0025 and a top at 400 ft it is at least 1 ft, or 1.15 ft with
    // the margin.
    view.extent_ft = std::max({view.extent_ft, view.top_ft * plumb_limit_fraction}) * 1.15;
    // The greatest pull is taken over the site's levels and before it is split by direction, so
    // both views draw their pulls to one scale.
    for (const Level& l : site.levels)
        if (const Balance* b = balance_of(l); b != nullptr && b->net.is_number())
            view.most_pull_lb = std::max(view.most_pull_lb, b->net.value);
    for (const ElevationShape& e : p.shape.elevations) {
        if (!e.unsolved_reason.empty())
            continue;
        ProfilePoint point{e.elevation_ft, east ? e.east_ft : e.north_ft, e.offset_uncertainty_ft,
                           plumb_verdict(e), std::nullopt};
        const Level* level = levels.at(e.elevation_ft);
        const Balance* b = level != nullptr ? balance_of(*level) : nullptr;
        if (b != nullptr && b->net.is_number() && b->direction.is_number() && view.most_pull_lb > 0) {
            const double toward = b->direction.value * std::numbers::pi / 180;
            // The part of the pull across the view: one toward 90 degrees shows in full in the
            // east view and as practically nothing in the north view.
            point.pull_lb = b->net.value * (east ? std::sin(toward) : std::cos(toward));
        }
        view.points.push_back(point);
    }
    return view;
}

}  // namespace

// Gathers what the report shows of the mast. Its sections keep a reference to `p`, so the
// PlumbReport has to live as long as the MastPart is used.
MastPart mast_part(const PlumbReport& p, const Site& site)
{
    const Units units = site.units;
    MastPart m;
    m.source = p.source;
    m.twist_limit_deg = p.twist_limit_deg;
    // Counts unsolved elevations too, as they were sighted even though no centre came of them.
    m.elevations_sighted = p.shape.elevations.size();
    m.sections = plumb_sections(units, p);
    m.elevations = all_elevations(units, p);
    // One table in place of the two sections, without the percentage, the line's limit and the
    // twist's uncertainty.
    m.table = elevations_section(units, p, "Plumb", "",
                                 {PlumbOut::elevation, PlumbOut::stations, PlumbOut::offset,
                                  PlumbOut::offset_uncertainty, PlumbOut::offset_direction,
                                  PlumbOut::from_below, PlumbOut::plumb_verdict, PlumbOut::off_line,
                                  PlumbOut::linearity_verdict, PlumbOut::twist, PlumbOut::twist_verdict});
    // The single table takes over the notes of both sections, the reasons among them; m.notes
    // below holds the reasons alone.
    for (const Section& part : m.sections)
        m.table.notes.insert(m.table.notes.end(), part.notes.begin(), part.notes.end());
    m.notes = reasons_of(p, units);
    // The levels are sorted once and serve both views.
    const LevelsByHeight levels(site);
    m.views[0] = profile(site, p, levels, true);
    m.views[1] = profile(site, p, levels, false);
    return m;
}
