#include "readings.h"

#include "characters.h"
#include "text.h"
#include "uncertainty.h"
#include "wire_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace {

int column_of(const std::string& name)
{
    for (int i = 0; i < column_count; ++i)
        if (name == input_columns[i].name)
            return i;
    return -1;
}

std::string known_columns()
{
    std::string all;
    for (const InputColumn& c : input_columns)
        all += std::string(all.empty() ? "" : ", ") + c.name;
    return all;
}

}  // namespace

std::string quoted(const std::string& text)
{
    constexpr std::size_t shown = 60;
    std::size_t cut = text.size();
    if (cut > shown) {
        cut = shown;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u)
            --cut;
    }
    std::string q(1, '"');
    q += escaped(std::string_view(text).substr(0, cut));
    if (cut < text.size()) {
        q += "...\" (";
        q += std::to_string(text.size());
        q += " bytes)";
    } else {
        q += '"';
    }
    return q;
}

namespace {

// The field of a column in this row, or null when the header lacks it.
const std::string* field_of(const Header& header, const CsvRecord& record, Column c)
{
    const int at = header.at(c);
    return at < 0 ? nullptr : &record.fields[static_cast<std::size_t>(at)];
}

// Bytes that are not UTF-8 but letters of the Western code pages, such as
// "é" as the single byte E9: what a spreadsheet writes when it saves "CSV"
// in the computer's own code page.
std::string encoding_hint(const std::string& field)
{
    for (const char c : field)
        if (static_cast<unsigned char>(c) >= 0x80)
            return "; the file looks like Latin-1 (ISO-8859-1 or Windows-1252): save it as "
                   "CSV UTF-8";
    return "";
}

// The column of a file in these units that holds what c holds, worked out
// once for every column: column_in searches the table.
const InputColumn& file_column(Column c, Units units)
{
    static const auto in = [] {
        std::array<std::array<const InputColumn*, 3>, column_count> of{};
        for (int i = 0; i < column_count; ++i)
            for (const Units u : {Units::none, Units::us, Units::si})
                of[static_cast<std::size_t>(i)][static_cast<std::size_t>(u)] = &column_in(input_columns[i],
                                                                                          u);
        return of;
    }();
    return *in[static_cast<std::size_t>(c)][static_cast<std::size_t>(units)];
}

class RowReader {
public:
    RowReader(const Header& header, const CsvRecord& record, std::vector<Problem>& problems,
              const DecimalMarks& marks)
        : header_(header), record_(record), problems_(problems), marks_(marks)
    {}

    void refuse(Column c, std::string reason)
    {
        problems_.push_back({record_.line, column_name(c), std::move(reason)});
        refused_ = true;
    }

    bool refused() const { return refused_; }

    // What the report's limits of a measured value stand for.
    static const char* cannot_be(const InputColumn& c)
    {
        if (c.number == &Reading::intercept_angle)
            return "a tangent at the anchor below the horizontal or at the vertical holds no guy";
        if (c.number == &Reading::intercept_distance)
            return "an intercept at or above the attachment cannot be";
        if (c.number == &Reading::pulse_period)
            return "a pulse period of nothing cannot be";
        if (c.number == &Reading::returns)
            return "a stopwatch times one return or more";
        if (c.number == &Reading::returns_time)
            return "returns timed in no time cannot be";
        return "a count of no pulses cannot be";
    }

    void label(std::string& guy)
    {
        const std::string* field = field_of(header_, record_, Column::guy);
        if (field->empty())
            refuse(Column::guy, "the guy label is empty");
        else if (words(Column::guy, "the guy label", *field))
            plain(Column::guy, "the guy label", *field);
        guy = *field;
    }

    void text(Column c, std::string& kept)
    {
        const std::string* field = field_of(header_, record_, c);
        if (field == nullptr || field->empty())
            return;
        // The site's name heads the report, shown as --site is, with its
        // unseen characters written visibly: it refuses no reading.
        if (c == Column::site) {
            kept = *field;
            return;
        }
        const std::string what = "the " + std::string(column_name(c)) + " field";
        // A note may hold line breaks and any character, shown as it is;
        // a level names guys, as a label does.
        if (words(c, what, *field, c == Column::notes) && (c == Column::notes || plain(c, what, *field)))
            kept = *field;
    }

    void number(Column c, GivenNumber& value)
    {
        const std::string* field = field_of(header_, record_, c);
        if (field == nullptr || field->empty())
            return;
        double v = 0;
        if (!read_number(c, *field, v))
            return;
        const InputColumn& column = input_column(c);
        // A metric value is checked against the accepted values of its feet
        // twin and kept as it, so that a metric file works out as its twin.
        const double kept = kept_value(column, v);
        const auto [low, high] = kept_limits(column);
        if (!(kept >= low && kept <= high)) {
            std::string reason = quoted(*field) + " is outside " + accepted_values(column);
            if (column.drops) {
                // Below its least, or an angle past either end, it cannot be.
                const bool cannot = kept < low || column.number == &Reading::intercept_angle;
                drop(c, reason + (cannot ? std::string("; ") + cannot_be(column) : std::string()) +
                            "; left out of this row, its other readings kept");
                return;
            }
            if (v == 0 && low > 0)
                reason += "; leave the field empty when it was not measured";
            refuse(c, reason);
            return;
        }
        value = kept;
    }

    // Half a unit of the last decimal of the column's field as written, in
    // the unit it is kept in; 0 without one.
    double written_resolution(Column c) const
    {
        const InputColumn& column = file_column(c, header_.units);
        const std::string* field = field_of(header_, record_, column.column);
        if (field == nullptr || field->empty())
            return 0;
        // A workbook's number is written plain; a file's as its decimal mark
        // and thousands separators read it.
        const std::size_t at = kind_at(column.column);
        const bool stored = at < record_.kinds.size() && record_.kinds[at] == cell_kind::number;
        const auto at_column = static_cast<std::size_t>(column.column);
        const std::optional<double> half = stored ? resolution_of_written(*field)
                                           : (halved_ >> at_column & 1)
                                               ? std::optional<double>(halves_[at_column])
                                               : std::nullopt;
        // A half-width is a difference: a Celsius one is 1.8 times as many F,
        // without the 32 of a temperature.
        return half ? kept_value(column, *half) - kept_value(column, 0) : 0;
    }

    // A measured value that cannot be: only it is left out of the row.
    void drop(Column c, std::string reason)
    {
        Problem p{record_.line, column_name(c), std::move(reason)};
        p.dropped = true;
        problems_.push_back(std::move(p));
        dropped_.push_back(c);
    }
    bool was_dropped(Column c) const
    {
        return std::find(dropped_.begin(), dropped_.end(), c) != dropped_.end();
    }

    void wire_number(std::optional<int>& wire)
    {
        const std::string* field = field_of(header_, record_, Column::wire);
        if (field == nullptr || field->empty())
            return;
        // The table's numbers have at most two digits; a longer field is
        // refused before its digits are added up.
        int n = 0;
        bool digits = field->size() <= 2;
        for (std::size_t i = 0; digits && i < field->size(); ++i) {
            const char c = (*field)[i];
            digits = std::isdigit(static_cast<unsigned char>(c)) != 0;
            n = n * 10 + (c - '0');
        }
        // A whole number written with decimals, as a cell formatted so
        // writes it: 4,0 is wire 4.
        if (!digits && field->size() <= 8) {
            double v = 0;
            std::string why;
            const std::size_t at = kind_at(Column::wire);
            const bool stored = at < record_.kinds.size() && record_.kinds[at] == cell_kind::number;
            if ((stored ? parse_decimal(*field, v) : marks_.read(*field, v, why)) && v == std::floor(v) &&
                v >= 1 && v <= wire_type_count) {
                digits = true;
                n = static_cast<int>(v);
            }
        }
        if (!digits || n < 1 || n > wire_type_count) {
            refuse(Column::wire, quoted(*field) + " is not a wire type of the guy line table (1 to " +
                                     std::to_string(wire_type_count) + ")");
            return;
        }
        wire = n;
    }

private:
    std::size_t kind_at(Column c) const { return static_cast<std::size_t>(header_.at(c)); }

    // A number of the field: as the workbook stores it, or as the file's
    // decimal mark reads it.
    bool read_number(Column c, const std::string& field, double& v)
    {
        const std::size_t at = kind_at(c);
        const char kind = at < record_.kinds.size() ? record_.kinds[at] : cell_kind::text;
        // Named only in a message: most fields read.
        const auto cell = [&] { return "cell " + cell_name(static_cast<int>(at), record_.line); };
        switch (kind) {
        case cell_kind::number:
            if (parse_decimal(field, v))
                return true;
            break;
        case cell_kind::date:
            refuse(c, cell() + " holds a date or time (" + escaped(field) +
                          "), not a number; format it as a number");
            return false;
        case cell_kind::error:
            refuse(c, cell() + " holds the error " + quoted(field) + " of its formula");
            return false;
        case cell_kind::boolean:
            refuse(c, cell() + " holds " + (field == "1" ? "TRUE" : "FALSE") + ", not a number");
            return false;
        default:
            break;
        }
        // The resolution as written comes from the same reading of the text.
        std::optional<double> half;
        const Result<double> number = parse_field_number(field, marks_, &half);
        if (half) {
            halves_[static_cast<std::size_t>(c)] = *half;
            halved_ |= std::uint64_t{1} << static_cast<int>(c);
        }
        if (number) {
            v = *number;
            return true;
        }
        refuse(c, (record_.kinds.empty() ? "" : cell() + ": ") + quoted(field) + number.reason());
        return false;
    }

    // Words from the file: UTF-8 without control characters (a note may
    // hold line feeds).
    bool words(Column c, const std::string& what, const std::string& field, bool line_feeds = false)
    {
        if (!valid_utf8(field)) {
            refuse(c, what + " is not valid UTF-8" + encoding_hint(field));
            return false;
        }
        if (has_control_character(line_feeds ? without_line_feeds(field) : field)) {
            refuse(c, what + " holds a control character");
            return false;
        }
        return true;
    }

    static std::string without_line_feeds(std::string text)
    {
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    }

    // A label or a level: no character that shows nothing or stands for
    // another, so that two guys printed alike are never two guys.
    bool plain(Column c, const std::string& what, const std::string& field)
    {
        const std::vector<LookAlike> found = look_alikes(field);
        if (found.empty())
            return true;
        refuse(c, what + " \"" + visible_text(field, false, true) + "\" holds " + look_alikes_text(found) +
                      "; write it with plain blanks and hyphens, and nothing unseen");
        return false;
    }

    const Header& header_;
    const CsvRecord& record_;
    std::vector<Problem>& problems_;
    const DecimalMarks& marks_;
    // Half a unit of the last decimal of each number column's text, as read:
    // those of the columns whose bit is set in halved_ (left unset, since a
    // row sets three or four of the columns).
    static_assert(column_count <= 64);
    std::array<double, column_count> halves_;
    std::uint64_t halved_ = 0;
    bool refused_ = false;
    std::vector<Column> dropped_;
};

std::size_t edit_distance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool is_thousands_mark(std::string_view rest)
{
    return rest.starts_with(" ") || rest.starts_with("'") || rest.starts_with("\u00A0") ||
           rest.starts_with("\xC2\xA0") || rest.starts_with("\xE2\x80\xAF") ||
           rest.starts_with("\xE2\x80\x89");
}

// A header name as people write it, compared without case, blanks and
// punctuation: its letters and digits, "/" read as "per" (lb/ft).
std::string name_key(std::string_view name)
{
    std::string key;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/')
            key += "per";
        else if (std::isalnum(u) || u >= 0x80)
            key += c;
    }
    return folded_case(key);
}

// The name with runs of other characters than letters and digits as one
// underscore, for the nearest known name.
std::string underscored(std::string_view name)
{
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || u >= 0x80)
            out += c;
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return folded_case(out);
}

// The unit a column name ends with, such as "_lb_per_ft" for lb/ft.
std::string unit_suffix(std::string_view unit)
{
    std::string suffix = "_";
    for (const char c : unit) {
        if (c == '/')
            suffix += suffix.size() == 1 ? "per_" : "_per_";
        else
            suffix += c;
    }
    suffix = folded_case(suffix);
    if (suffix.starts_with("_1_per_"))
        suffix = "_per_" + suffix.substr(7);
    return suffix;
}

// The name of a column without its unit: anchor_distance for anchor_distance_ft.
std::string stem_of(const InputColumn& c)
{
    std::string name = c.name;
    const std::string suffix = unit_suffix(c.unit);
    if (*c.unit && name.ends_with(suffix))
        name.resize(name.size() - suffix.size());
    return name;
}

// A unit as people write it, as the columns name it ("feet" is ft, "°F" is
// F); what it is not known as, in lower case.
std::string unit_of_text(std::string_view text)
{
    std::string u;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '.')
            continue;
        if (text.substr(i).starts_with("\xC2\xB0")) {  // the degree sign
            ++i;
            if (i + 1 == text.size())
                u += "deg";
            continue;
        }
        if (text.substr(i).starts_with("\xC2\xB2")) {  // a superscript two
            u += '2';
            ++i;
            continue;
        }
        u += c;
    }
    u = folded_case(u);
    static const std::pair<const char*, const char*> aliases[] = {
        {"ft", "ft"},       {"feet", "ft"},   {"foot", "ft"},     {"lb", "lb"},        {"lbs", "lb"},
        {"lbf", "lb"},      {"pounds", "lb"}, {"lb/ft", "lb/ft"}, {"lbs/ft", "lb/ft"}, {"lbperft", "lb/ft"},
        {"plf", "lb/ft"},   {"deg", "deg"},   {"degree", "deg"},  {"degrees", "deg"},  {"s", "s"},
        {"sec", "s"},       {"secs", "s"},    {"seconds", "s"},   {"%", "%"},          {"percent", "%"},
        {"f", "F"},         {"degf", "F"},    {"ksi", "ksi"},     {"in2", "in2"},      {"sqin", "in2"},
        {"1/f", "1/F"},     {"/f", "1/F"},    {"perf", "1/F"},    {"1/degf", "1/F"},   {"m", "m"},
        {"metres", "m"},    {"meters", "m"},  {"metre", "m"},     {"meter", "m"},      {"kg/m", "kg/m"},
        {"kgperm", "kg/m"}, {"kn", "kN"},     {"c", "C"},         {"degc", "C"},       {"mpa", "MPa"},
        {"mm2", "mm2"},     {"sqmm", "mm2"},  {"1/c", "1/C"},     {"/c", "1/C"},       {"perc", "1/C"},
        {"1/degc", "1/C"},
    };
    for (const auto& [alias, unit] : aliases)
        if (u == alias)
            return unit;
    return u;
}

// Units of other quantities that a row of units may hold, beside the columns' own.
bool other_unit(std::string_view unit)
{
    for (const char* u : {"in", "inches", "mm", "cm", "km", "yd", "kg", "n", "kip", "kips", "lb/m", "kg/ft",
                          "-", "#", "count", "text", "no", "nr"})
        if (unit == u)
            return true;
    return false;
}

bool column_unit(std::string_view unit)
{
    for (const InputColumn& c : input_columns)
        if (*c.unit && unit == c.unit)
            return true;
    return false;
}

// The units a stem's columns take, for a message: "ft (anchor_distance_ft) or m (anchor_distance_m)".
std::string units_taken(const std::vector<int>& columns)
{
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const InputColumn& c = input_columns[columns[i]];
        text += std::string(i == 0                    ? ""
                            : i + 1 == columns.size() ? " or "
                                                      : ", ") +
                c.unit + " (" + c.name + ")";
    }
    return text;
}

// A unit in brackets at the end of a header name: "Anchor distance (ft)", "[ft]".
void split_unit(const std::string& field, std::string& rest, std::string& unit)
{
    rest = field;
    unit.clear();
    const char close = field.empty() ? 0 : field.back();
    const std::size_t open = close == ')'   ? field.rfind('(')
                             : close == ']' ? field.rfind('[')
                                            : std::string::npos;
    if (open != std::string::npos && open > 0) {
        unit = unit_of_text(std::string_view(field).substr(open + 1, field.size() - open - 2));
        rest = field.substr(0, open);
    }
}

// The column a header name stands for, given as people write it: without
// case, blanks and punctuation, with its unit in its name, in brackets after
// it, or in the row of units under the header. -1 when it is none; false
// with the reason when its unit is not one the column takes.
bool match_column(const std::string& field, const std::string& row_unit, int& column, std::string& why)
{
    column = column_of(folded_case(field));
    std::string rest, unit;
    split_unit(field, rest, unit);
    if (column < 0) {
        const std::string key = name_key(rest);
        for (int i = 0; i < column_count && column < 0; ++i)
            if (!key.empty() && name_key(input_columns[i].name) == key)
                column = i;
        if (column < 0) {
            std::vector<int> stems;
            for (int i = 0; i < column_count; ++i)
                if (!key.empty() && name_key(stem_of(input_columns[i])) == key)
                    stems.push_back(i);
            if (stems.empty())
                return true;
            const std::string& wanted = unit.empty() ? row_unit : unit;
            for (const int i : stems)
                if ((wanted.empty() && !*input_columns[i].unit) || wanted == input_columns[i].unit)
                    column = i;
            if (column < 0 && stems.size() == 1 && !*input_columns[stems[0]].unit)
                column = stems[0];  // words in brackets after a column without a unit
            if (column < 0 && !wanted.empty()) {
                std::string stem = stem_of(input_columns[stems[0]]);
                std::replace(stem.begin(), stem.end(), '_', ' ');
                why = quoted(field) + ": the " + stem + " is read in " + units_taken(stems) + ", not in " +
                      escaped(wanted) + "; convert the column to one of them and name its unit";
                return false;
            }
            return true;
        }
    }
    // The unit beside a name that holds one must be the same.
    const InputColumn& c = input_columns[column];
    const std::pair<const std::string*, const char*> givens[] = {
        {&unit, "its name"}, {&row_unit, "the row of units under the header"}};
    for (const auto& [given, where] : givens)
        if (!given->empty() && *c.unit && *given != c.unit) {
            why = quoted(field) + " is a column of " + c.unit + ", and " + where + " gives " +
                  escaped(*given) + "; give one unit";
            return false;
        }
    return true;
}

}  // namespace

std::string nearest_column(const std::string& name, const std::string& unit)
{
    if (name.size() > 64)
        return "";
    std::string best;
    // Of names alike near, one of the unit given, then a feet column before
    // its metric twin.
    std::tuple<bool, std::size_t, bool, std::size_t> best_distance;
    for (const InputColumn& c : input_columns) {
        const std::string known = c.name;
        // The name without its unit, such as breaking_strength, is near too,
        // and so is a known name that holds it, such as height.
        std::string stem = known;
        for (const char* unit : {"_lb_per_ft", "_ft", "_lb", "_deg", "_s"})
            if (stem.ends_with(unit)) {
                stem.resize(stem.size() - std::string_view(unit).size());
                break;
            }
        const std::size_t full = edit_distance(name, known);
        const bool holds = name.size() >= 4 && known.find(name) != std::string::npos;
        const std::size_t d = std::min({full, edit_distance(name, stem), holds ? std::size_t{1} : full});
        const bool near = holds || (d <= 3 && d * 3 <= std::max(name.size(), stem.size()));
        // The nearest by either measure; of those alike, the nearest in full.
        const bool metric = units_of(c) == Units::si;
        const bool other_unit = !unit.empty() && unit != c.unit;
        if (near && (best.empty() || std::tuple(other_unit, d, metric, full) < best_distance)) {
            best = known;
            best_distance = {other_unit, d, metric, full};
        }
    }
    return best;
}

Result<double> parse_field_number(const std::string& text, const DecimalMarks& marks,
                                  std::optional<double>* half)
{
    double value = 0;
    std::string why;
    if (marks.read(text, value, why, half))
        return value;
    if (why != " is not a number")
        return Refusal{why};
    // A number grouped by blanks or apostrophes, as some spreadsheets write
    // thousands, is refused as such rather than as no number.
    std::size_t digits = 0;
    bool grouped = false, other = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c)))
            ++digits;
        else if (i > 0 && digits > 0 && is_thousands_mark(std::string_view(text).substr(i)))
            grouped = true, i += static_cast<unsigned char>(c) < 0x80 ? 0 : (c == '\xC2' ? 1 : 2);
        else if (std::string_view("+-eE.,").find(c) == std::string_view::npos)
            other = true;
    }
    if (!other && digits > 0 && (grouped || text.find_first_of(".,") != std::string::npos))
        return Refusal{" holds a thousands separator; remove it (write such as 15400 or 1234.5)"};
    return Refusal{why};
}

const char* column_name(Column c) { return input_column(c).name; }

std::pair<double, double> kept_limits(const InputColumn& c)
{
    if (c.limit)
        return {input_item(*c.limit).low, input_item(*c.limit).high};
    return {c.low, c.high};
}

namespace {

// A limit converted to metric, rounded inward to four decimals, so that
// every value --help shows as accepted converts to one within the limits.
std::string limit_text(const InputColumn& c, double kept, bool low)
{
    if (c.units != Units::si)
        return plain_number(kept);
    const double v = given_value(c, kept) * 1e4;
    double inward = (low ? std::ceil(v) : std::floor(v)) / 1e4;
    // Converted back, a value rounds the same way it came.
    if (low ? kept_value(c, inward) < kept : kept_value(c, inward) > kept)
        inward += (low ? 1 : -1) * 1e-4;
    return plain_number(inward);
}

}  // namespace

const InputColumn& column_in(const InputColumn& c, Units units)
{
    if (units_of(c) == Units::none || units_of(c) == units)
        return c;
    for (const InputColumn& other : input_columns)
        if (units_of(other) == units && same_place(c, other))
            return other;
    return c;
}

std::string value_in(const InputColumn& c, Units units, double kept)
{
    // Kept values are in the unit of the feet column.
    const InputColumn& shown = column_in(c, units);
    return plain_number(given_value(shown, kept));
}

std::string accepted_values(const InputColumn& c)
{
    switch (c.parse) {
    case Parse::number: {
        const auto [low, high] = kept_limits(c);
        return limit_text(c, low, true) + " to " + limit_text(c, high, false);
    }
    case Parse::wire:
        return "1 to " + std::to_string(wire_type_count);
    case Parse::label:
    case Parse::text:
        break;
    }
    return "";
}

bool is_units_row(const Header& header, const CsvRecord& record)
{
    if (!record.error.empty() || static_cast<int>(record.fields.size()) != header.fields)
        return false;
    for (const char kind : record.kinds)
        if (kind != cell_kind::text && kind != cell_kind::empty)
            return false;
    const std::string& label = record.fields[static_cast<std::size_t>(header.at(Column::guy))];
    if (!label.empty() && label != "-")
        return false;
    bool any = false;
    for (const std::string& f : record.fields) {
        if (f.empty())
            continue;
        std::string_view t = f;
        if (t.size() >= 2 && ((t.front() == '(' && t.back() == ')') || (t.front() == '[' && t.back() == ']')))
            t = t.substr(1, t.size() - 2);
        const std::string unit = unit_of_text(t);
        if (column_unit(unit))
            any = true;
        else if (!other_unit(unit))
            return false;
    }
    return any;
}

bool read_header(const CsvRecord& record, Header& header, Problem& problem, char separator,
                 const CsvRecord* units)
{
    header = Header{};
    header.line = record.line;
    header.fields = static_cast<int>(record.fields.size());
    header.separator = separator;
    header.position.fill(-1);
    problem = Problem{record.line, "", "", ""};
    if (!record.error.empty()) {
        problem.reason = "the header cannot be read: " + record.error;
        return false;
    }
    std::size_t unknown = 0;
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const std::string name = folded_case(record.fields[i]);
        const std::string where = "column " + std::to_string(i + 1);
        if (name.empty()) {
            // The trailing empty columns of a spreadsheet: no row may fill them.
            header.unnamed.push_back(static_cast<int>(i));
            continue;
        }
        std::string row_unit;
        if (units != nullptr && i < units->fields.size() && !units->fields[i].empty()) {
            std::string_view t = units->fields[i];
            if (t.size() >= 2 && (t.front() == '(' || t.front() == '['))
                t = t.substr(1, t.size() - 2);
            row_unit = unit_of_text(t);
            if (!column_unit(row_unit))
                row_unit.clear();
        }
        int c = -1;
        std::string why;
        if (!match_column(record.fields[i], row_unit, c, why)) {
            problem.reason = where + ": " + why;
            return false;
        }
        if (c < 0) {
            ++unknown;
            std::string rest, unit;
            split_unit(record.fields[i], rest, unit);
            header.unused.emplace_back(record.fields[i],
                                       nearest_column(underscored(rest), unit.empty() ? row_unit : unit));
            continue;
        }
        if (header.position[static_cast<std::size_t>(c)] >= 0) {
            const bool exact = name == input_columns[c].name;
            problem.reason = where + ": the column " + quoted(exact ? name : record.fields[i]) + " is " +
                             (exact ? "named twice" : "also " + std::string(input_columns[c].name));
            return false;
        }
        header.position[static_cast<std::size_t>(c)] = static_cast<int>(i);
    }
    // A file is in feet or in metres: a column of each is a mistake, not a
    // mixture the report should guess at.
    const InputColumn* of[3] = {};
    for (int c = 0; c < column_count; ++c)
        if (header.position[static_cast<std::size_t>(c)] >= 0) {
            const InputColumn*& first = of[static_cast<int>(units_of(input_columns[c]))];
            if (first == nullptr)
                first = &input_columns[c];
        }
    const InputColumn* us = of[static_cast<int>(Units::us)];
    const InputColumn* si = of[static_cast<int>(Units::si)];
    if (us != nullptr && si != nullptr) {
        problem.reason = std::string("the header mixes US and metric columns, ") + us->name + " and " +
                         si->name + "; give every column of a file in one system of units";
        return false;
    }
    header.units = si != nullptr ? Units::si : Units::us;
    if (unknown + header.unnamed.size() == record.fields.size()) {
        problem.reason = "the first line is not a header of column names; name the columns: " +
                         known_columns();
        if (separator == ',' && record.fields.size() == 1 &&
            record.fields[0].find_first_of(" |") != std::string::npos)
            problem.reason += "; separate them by commas, semicolons or tabs";
        return false;
    }
    if (header.at(Column::guy) < 0) {
        problem.reason = "the header has no \"guy\" column, which names the guy of each reading";
        return false;
    }
    return true;
}

namespace {

// Why a row has another number of fields than the header, and what to change.
std::string fields_problem(const Header& header, const CsvRecord& record)
{
    const std::size_t n = record.fields.size();
    std::string why = std::to_string(n) + (n == 1 ? " field" : " fields") + " where the header has " +
                      std::to_string(header.fields) + ", separated by " + separator_name(header.separator);
    // A row of one field that holds another separator was split by that one.
    if (n == 1)
        for (const char other : {',', ';', '\t'})
            if (other != header.separator && record.fields[0].find(other) != std::string::npos)
                return why + "; this row is separated by " + separator_name(other) +
                       ": separate every row as the header is";
    if (header.separator == ',' && static_cast<int>(n) > header.fields) {
        why += "; a decimal comma (such as 4,3) cannot be told from a separator in a file "
               "separated by commas: write a decimal point (4.3)";
        if (header.at(Column::notes) >= 0)
            why += ", and put a note that holds a comma in double quotes";
    }
    return why;
}

// A frequency heard is a pulse reading of its own: a row gives it instead of
// pulses counted or returns timed, and its resolution only with it.
void heard_frequency(Reading& r, std::vector<Problem>& problems)
{
    const auto tell = [&](Column c, std::string reason) {
        Problem p{r.line, column_name(c), std::move(reason)};
        p.dropped = true;
        problems.push_back(std::move(p));
    };
    if (r.frequency && (r.pulses || r.pulse_period || r.returns || r.returns_time)) {
        tell(Column::frequency_hz,
             "the row gives both a frequency (frequency_hz) and pulses (pulses, pulse_period_s or returns, "
             "returns_time_s): give one or the other; left out of this row, its other readings kept");
        r.frequency.reset();
        r.pulses.reset();
        r.pulse_period.reset();
        r.returns.reset();
        r.returns_time.reset();
    }
    if (r.frequency_resolution && !r.frequency) {
        tell(Column::frequency_resolution_hz, "a resolution without its frequency_hz: not used");
        r.frequency_resolution.reset();
    }
}

}  // namespace

std::optional<Reading> read_reading(const Header& header, const CsvRecord& record,
                                    std::vector<Problem>& problems)
{
    DecimalMarks marks(header.separator);
    observe_numbers(header, record, marks);
    return read_reading(header, record, problems, marks);
}

namespace {

// The fields of the row that hold numbers as text: those of the number
// columns and the wire, unless a workbook stores them as numbers.
template <class F>
void each_number_text(const Header& header, const CsvRecord& record, F f)
{
    if (!record.error.empty() || static_cast<int>(record.fields.size()) != header.fields)
        return;
    for (const InputColumn& c : input_columns) {
        if (c.parse != Parse::number && c.parse != Parse::wire)
            continue;
        const int at = header.at(c.column);
        if (at < 0)
            continue;
        const auto i = static_cast<std::size_t>(at);
        if (i < record.kinds.size() && record.kinds[i] != cell_kind::text)
            continue;
        if (!record.fields[i].empty())
            f(record.fields[i]);
    }
}

}  // namespace

void observe_numbers(const Header& header, const CsvRecord& record, DecimalMarks& marks)
{
    // Once a number has shown the mark, the others show nothing more.
    if (marks.mark() != DecimalMark::unknown)
        return;
    each_number_text(header, record, [&](const std::string& text) { marks.observe(text, record.line); });
}

bool has_ambiguous_number(const Header& header, const CsvRecord& record, const DecimalMarks& marks)
{
    if (marks.mark() != DecimalMark::unknown)
        return false;
    bool found = false;
    each_number_text(header, record,
                     [&](const std::string& text) { found = found || marks.ambiguous(text); });
    return found;
}

namespace {

// Returns timed are a whole count and its time, given together and instead of
// pulses counted in a period: a row that cannot be read one way leaves out
// its pulse readings, each with its message, and keeps its others.
void timed_returns(Reading& r, const RowReader& row, std::vector<Problem>& problems)
{
    const auto drop = [&](Column c, std::string reason) {
        // Left out with another value of the row: that one's message says why.
        if (!reason.starts_with("left out"))
            reason += "; left out of this row, its other readings kept";
        Problem p{r.line, column_name(c), std::move(reason)};
        p.dropped = true;
        problems.push_back(std::move(p));
    };
    const auto leave_returns = [&] {
        r.returns.reset();
        r.returns_time.reset();
    };
    const bool returns_dropped = row.was_dropped(Column::returns);
    const bool time_dropped = row.was_dropped(Column::returns_time_s);
    if (returns_dropped || time_dropped) {
        if (!returns_dropped && r.returns)
            drop(Column::returns, "left out with the time of the returns of this row, which cannot be");
        if (!time_dropped && r.returns_time)
            drop(Column::returns_time_s, "left out with the returns of this row, which cannot be");
        leave_returns();
    }
    if (r.returns && *r.returns != std::floor(*r.returns)) {
        drop(Column::returns, plain_number(*r.returns) +
                                  " is not a whole count: returns are counted whole, exactly, and timed "
                                  "with a stopwatch (pulses counted in a fixed period go in pulses)");
        if (r.returns_time)
            drop(Column::returns_time_s, "left out with the returns of this row, which cannot be");
        leave_returns();
    }
    if (r.returns && !r.returns_time) {
        drop(Column::returns, plain_number(*r.returns) + " returns without their time: give returns_time_s");
        leave_returns();
    } else if (r.returns_time && !r.returns) {
        drop(Column::returns_time_s,
             plain_number(*r.returns_time) + " s of returns without their count: give returns");
        leave_returns();
    }
    // Nothing is left of a resolution of an exact count but its message.
    if (r.returns && r.pulses_resolution) {
        Problem p{r.line, column_name(Column::pulses_resolution),
                  "a count of returns timed is exact: pulses_resolution is of pulses counted in a period; "
                  "not used"};
        p.dropped = true;
        problems.push_back(std::move(p));
        r.pulses_resolution.reset();
    }
    if (r.returns && (r.pulses || r.pulse_period)) {
        drop(Column::returns, "the row gives both returns timed (returns, returns_time_s) and pulses counted "
                              "in a period (pulses, pulse_period_s): give one or the other");
        leave_returns();
        r.pulses.reset();
        r.pulse_period.reset();
    }
}

}  // namespace

std::optional<Reading> read_reading(const Header& header, const CsvRecord& record,
                                    std::vector<Problem>& problems, const DecimalMarks& marks)
{
    if (!record.error.empty()) {
        problems.push_back({record.line, "", record.error});
        return std::nullopt;
    }
    if (static_cast<int>(record.fields.size()) != header.fields) {
        problems.push_back({record.line, "", fields_problem(header, record)});
        return std::nullopt;
    }
    for (const int at : header.unnamed)
        if (!record.fields[static_cast<std::size_t>(at)].empty()) {
            problems.push_back({record.line, "column " + std::to_string(at + 1),
                                quoted(record.fields[static_cast<std::size_t>(at)]) +
                                    " is in a column the header gives no name; name the column or "
                                    "leave it empty"});
            return std::nullopt;
        }
    Reading r;
    r.line = record.line;
    r.units = header.units;
    RowReader row(header, record, problems, marks);
    for (const InputColumn& c : input_columns) {
        // A column the header lacks gives nothing, and most are lacking.
        if (header.at(c.column) < 0)
            continue;
        switch (c.parse) {
        case Parse::label:
            row.label(r.guy);
            break;
        case Parse::number:
            row.number(c.column, number_of(r, c));
            break;
        case Parse::wire:
            row.wire_number(r.wire);
            break;
        case Parse::text:
            row.text(c.column, r.*c.text);
            break;
        }
    }
    if (row.refused())
        return std::nullopt;
    // Pulses are counted in their period: without the one the other is no reading.
    const bool period_dropped = row.was_dropped(Column::pulse_period_s);
    const bool pulses_dropped = row.was_dropped(Column::pulses);
    if (period_dropped || pulses_dropped) {
        const auto with = [&](Column c, const char* reason) {
            Problem p{r.line, column_name(c), reason};
            p.dropped = true;
            problems.push_back(std::move(p));
        };
        if (!period_dropped && r.pulse_period)
            with(Column::pulse_period_s, "left out with the pulses of this row, which cannot be");
        if (!pulses_dropped && r.pulses)
            with(Column::pulses, "left out with the pulse period of this row, which cannot be");
        r.pulse_period.reset();
        r.pulses.reset();
    }
    timed_returns(r, row, problems);
    heard_frequency(r, problems);
    r.written = {row.written_resolution(Column::intercept_angle_deg),
                 row.written_resolution(Column::intercept_distance_ft),
                 row.written_resolution(Column::pulses),
                 row.written_resolution(Column::frequency_hz),
                 row.written_resolution(Column::anchor_distance_ft),
                 row.written_resolution(Column::guy_height_ft),
                 row.written_resolution(Column::temperature_f),
                 row.written_resolution(Column::gauge_reading),
                 row.written_resolution(Column::direct_tension_lb)};
    return r;
}

bool parse_decimal(const std::string& text, double& value)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    if (i != text.size())
        return false;
    value = decimal_value(text);
    return true;
}
