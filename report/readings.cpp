#include "readings.h"

#include "text.h"
#include "wire_type.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdlib>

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
        else if (!valid_utf8(*field))
            refuse(Column::guy, "the guy label is not valid UTF-8");
        else if (has_control_character(*field))
            refuse(Column::guy, "the guy label holds a control character");
        guy = *field;
    }

    void number(Column c, std::optional<double>& value)
    {
        const std::string* field = field_of(header_, record_, c);
        if (field == nullptr || field->empty())
            return;
        double v = 0;
        if (!parse_decimal(*field, v)) {
            refuse(c, quoted(*field) + " is not a number");
            return;
        }
        const InputColumn& column = input_column(c);
        // A metric value is checked against the accepted values of its feet
        // twin and kept as it, so that a metric file works out as its twin.
        const double kept = column.to_us != nullptr ? column.to_us(v) : v;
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
    const Header& header_;
    const CsvRecord& record_;
    std::vector<Problem>& problems_;
    bool refused_ = false;
};

}  // namespace

const char* column_name(Column c) { return input_column(c).name; }

std::pair<double, double> kept_limits(const InputColumn& c)
{
    if (c.limit)
        return {input_row(*c.limit).low, input_row(*c.limit).high};
    return {c.low, c.high};
}

namespace {

// A limit converted to metric, rounded inward to four decimals, so that
// every value --help shows as accepted converts to one within the limits.
std::string limit_text(const InputColumn& c, double kept, bool low)
{
    if (c.from_us == nullptr)
        return plain_number(kept);
    const double v = c.from_us(kept) * 1e4;
    double inward = (low ? std::ceil(v) : std::floor(v)) / 1e4;
    // Converted back, a value rounds the same way it came.
    if (low ? c.to_us(inward) < kept : c.to_us(inward) > kept)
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
    return plain_number(shown.from_us != nullptr ? shown.from_us(kept) : kept);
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
        break;
    }
    return "";
}

bool read_header(const CsvRecord& record, Header& header, Problem& problem)
{
    header = Header{};
    header.line = record.line;
    header.fields = static_cast<int>(record.fields.size());
    header.position.fill(-1);
    problem = Problem{record.line, "", ""};
    if (!record.error.empty()) {
        problem.reason = "the header cannot be read: " + record.error;
        return false;
    }
    std::vector<std::string> unknown;
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const std::string name = lower(record.fields[i]);
        const std::string where = "column " + std::to_string(i + 1);
        if (name.empty()) {
            problem.reason = where + " of the header has no name";
            return false;
        }
        const int c = column_of(name);
        if (c < 0) {
            unknown.push_back(where + " " + quoted(record.fields[i]));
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
    if (unknown.size() == record.fields.size()) {
        problem.reason =
            "the first line is not a header of column names; name the columns: " + known_columns();
        return false;
    }
    if (!unknown.empty()) {
        problem.reason =
            unknown.front() + " is not a known column; the columns are: " + known_columns();
        return false;
    }
    if (header.at(Column::guy) < 0) {
        problem.reason = "the header has no \"guy\" column, which names the guy of each reading";
        return false;
    }
    return true;
}

std::optional<Reading> read_reading(const Header& header, const CsvRecord& record,
                                    std::vector<Problem>& problems)
{
    if (!record.error.empty()) {
        problems.push_back({record.line, "", record.error});
        return std::nullopt;
    }
    if (static_cast<int>(record.fields.size()) != header.fields) {
        problems.push_back({record.line, "",
                            std::to_string(record.fields.size()) + " fields where the header has " +
                                std::to_string(header.fields)});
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
        }
    }
    // The worksheet keeps one intercept value: entering one clears the other.
    const InputColumn& distance = input_column(Column::intercept_distance_ft);
    const Column distance_column = column_in(distance, header.units).column;
    if (r.intercept_angle && r.intercept_distance)
        row.refuse(distance_column, "give the intercept angle or the intercept distance, not both");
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
