#include "readings.h"

#include "text.h"
#include "wire_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace {

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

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

// A field as the messages show it: escaped, and cut short when it is long,
// since a line may be as long as a megabyte.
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

class RowReader {
public:
    RowReader(const Header& header, const CsvRecord& record, std::vector<Problem>& problems)
        : header_(header), record_(record), problems_(problems)
    {
    }

    void refuse(Column c, std::string reason)
    {
        problems_.push_back({record_.line, column_name(c), std::move(reason)});
        refused_ = true;
    }

    bool refused() const { return refused_; }

    void label(std::string& guy)
    {
        const std::string* field = field_of(header_, record_, Column::guy);
        if (field->empty())
            refuse(Column::guy, "the guy label is empty");
        else
            words(Column::guy, "the guy label", *field);
        guy = *field;
    }

    void text(Column c, std::string& kept)
    {
        const std::string* field = field_of(header_, record_, c);
        if (field == nullptr || field->empty())
            return;
        if (words(c, "the " + std::string(column_name(c)) + " field", *field))
            kept = *field;
    }

    void number(Column c, std::optional<double>& value)
    {
        const std::string* field = field_of(header_, record_, c);
        if (field == nullptr || field->empty())
            return;
        double v = 0;
        std::string why;
        if (!parse_field_number(*field, header_.separator, v, why)) {
            refuse(c, quoted(*field) + why);
            return;
        }
        const InputColumn& column = input_column(c);
        // A metric value is checked against the accepted values of its feet
        // twin and kept as it, so that a metric file works out as its twin.
        const double kept = kept_value(column, v);
        const auto [low, high] = kept_limits(column);
        if (!(kept >= low && kept <= high)) {
            std::string reason = quoted(*field) + " is outside " + accepted_values(column);
            if (v == 0 && low > 0)
                reason += "; leave the field empty when it was not measured";
            refuse(c, reason);
            return;
        }
        value = kept;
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
        if (!digits || n < 1 || n > wire_type_count) {
            refuse(Column::wire, quoted(*field) +
                                     " is not a wire type of the guy line table (1 to " +
                                     std::to_string(wire_type_count) + ")");
            return;
        }
        wire = n;
    }

private:
    // Words from the file: UTF-8 without control characters.
    bool words(Column c, const std::string& what, const std::string& field)
    {
        if (!valid_utf8(field)) {
            refuse(c, what + " is not valid UTF-8" + encoding_hint(field));
            return false;
        }
        if (has_control_character(field)) {
            refuse(c, what + " holds a control character");
            return false;
        }
        return true;
    }

    const Header& header_;
    const CsvRecord& record_;
    std::vector<Problem>& problems_;
    bool refused_ = false;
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

}  // namespace

std::string nearest_column(const std::string& name)
{
    if (name.size() > 64)
        return "";
    std::string best;
    // Of names alike near, a feet column before its metric twin.
    std::tuple<std::size_t, bool, std::size_t> best_distance;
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
        if (near && (best.empty() || std::tuple(d, metric, full) < best_distance)) {
            best = known;
            best_distance = {d, metric, full};
        }
    }
    return best;
}

bool parse_field_number(const std::string& text, char separator, double& value, std::string& why)
{
    if (parse_decimal(text, value))
        return true;
    // Only a text of digits and marks between them can be a number written
    // another way; anything else is simply not one.
    std::size_t digits = 0, commas = 0, points = 0;
    bool grouped = false, other = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c)))
            ++digits;
        else if (c == ',')
            ++commas;
        else if (c == '.')
            ++points;
        else if (i > 0 && digits > 0 && is_thousands_mark(std::string_view(text).substr(i)))
            grouped = true, i += static_cast<unsigned char>(c) < 0x80 ? 0 : (c == '\xC2' ? 1 : 2);
        else if (std::string_view("+-eE").find(c) == std::string_view::npos)
            other = true;
    }
    why = " is not a number";
    if (other || digits == 0)
        return false;
    if (grouped || (commas > 0 && points > 0) || commas > 1 || points > 1) {
        why = " holds a thousands separator; remove it (write such as 15400 or 1234.5)";
        return false;
    }
    if (commas == 1 && separator == ',') {
        why = " has a decimal comma, which a file separated by commas cannot tell from a "
              "separator; write a decimal point (such as 4.3)";
        return false;
    }
    if (commas == 1) {
        std::string pointed = text;
        pointed[pointed.find(',')] = '.';
        if (parse_decimal(pointed, value))
            return true;
    }
    return false;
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

bool read_header(const CsvRecord& record, Header& header, Problem& problem, char separator)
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
        const std::string name = lower(record.fields[i]);
        const std::string where = "column " + std::to_string(i + 1);
        if (name.empty()) {
            // The trailing empty columns of a spreadsheet: no row may fill them.
            header.unnamed.push_back(static_cast<int>(i));
            continue;
        }
        const int c = column_of(name);
        if (c < 0) {
            ++unknown;
            header.unused.emplace_back(record.fields[i], nearest_column(name));
            continue;
        }
        if (header.position[static_cast<std::size_t>(c)] >= 0) {
            problem.reason = where + ": the column " + quoted(name) + " is named twice";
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
        problem.reason =
            "the first line is not a header of column names; name the columns: " + known_columns();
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
                      std::to_string(header.fields) + ", separated by " +
                      separator_name(header.separator);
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

}  // namespace

std::optional<Reading> read_reading(const Header& header, const CsvRecord& record,
                                    std::vector<Problem>& problems)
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
    RowReader row(header, record, problems);
    for (const InputColumn& c : input_columns) {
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
    const InputColumn& distance = input_column(Column::intercept_distance_ft);
    const Column distance_column = column_in(distance, header.units).column;
    if (r.intercept_distance && r.guy_height && *r.intercept_distance > *r.guy_height)
        row.refuse(distance_column, value_in(distance, header.units, *r.intercept_distance) +
                                        " is above the guy height " +
                                        value_in(distance, header.units, *r.guy_height));
    if (row.refused())
        return std::nullopt;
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
    // from_chars rounds as strtod does, without its locale; it leaves a value
    // past the range of a double to strtod, which makes it infinite.
    const char* from = text.data() + (text[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(from, text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        value = std::strtod(text.c_str(), nullptr);
    return true;
}

std::string plain_number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}
