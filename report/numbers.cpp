#include "numbers.h"

#include "readings.h"

#include <cctype>

namespace {

bool digits_only(std::string_view s)
{
    for (const char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The integer part with `group` between groups of three digits, as a
// spreadsheet writes thousands: 1 to 3 digits, not a lone leading zero,
// then groups of exactly three. Its digits, or false.
bool ungrouped(std::string_view part, char group, std::string& digits)
{
    if (part.find(group) == std::string_view::npos) {
        digits.assign(part);
        return digits_only(part);
    }
    std::size_t from = 0;
    bool first = true;
    digits.clear();
    for (;;) {
        const std::size_t at = part.find(group, from);
        const std::string_view g = part.substr(from, at == std::string_view::npos ? part.npos : at - from);
        if (!digits_only(g) || (first ? g.empty() || g.size() > 3 || g[0] == '0' : g.size() != 3))
            return false;
        digits += g;
        first = false;
        if (at == std::string_view::npos)
            return true;
        from = at + 1;
    }
}

// The text read with `mark` as its decimal mark and the other between
// thousands: a sign, the integer part, the decimals, an exponent.
// The text with this decimal mark as a plain number: its thousands
// separators gone, its mark a point; false when it does not read so.
bool plain_with(std::string_view text, char mark, std::string& plain)
{
    const char group = mark == '.' ? ',' : '.';
    plain.clear();
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        plain += text[i++];
    std::size_t body_end = i;
    while (body_end < text.size() && (std::isdigit(static_cast<unsigned char>(text[body_end])) ||
                                      text[body_end] == '.' || text[body_end] == ','))
        ++body_end;
    const std::string_view body = text.substr(i, body_end - i);
    const std::string_view exponent = text.substr(body_end);
    const std::size_t decimal = body.find(mark);
    if (decimal != std::string_view::npos && body.find(mark, decimal + 1) != std::string_view::npos)
        return false;
    const std::string_view whole = body.substr(0, decimal);
    const std::string_view fraction = decimal == std::string_view::npos ? std::string_view()
                                                                        : body.substr(decimal + 1);
    std::string digits;
    if (!ungrouped(whole, group, digits) || !digits_only(fraction))
        return false;
    // Thousands and an exponent are never written together.
    if (whole.find(group) != std::string_view::npos && !exponent.empty())
        return false;
    plain += digits;
    if (decimal != std::string_view::npos) {
        plain += '.';
        plain.append(fraction);
    }
    plain += exponent;
    return true;
}

bool read_with(std::string_view text, char mark, double& value)
{
    std::string plain;
    return plain_with(text, mark, plain) && parse_decimal(plain, value);
}

// The number as plain_number writes it, with the file's decimal mark.
std::string with_mark(double value, bool comma)
{
    std::string text = plain_number(value);
    if (comma)
        for (char& c : text)
            if (c == '.')
                c = ',';
    return text;
}

}  // namespace

MarkReadings mark_readings(std::string_view text)
{
    MarkReadings r;
    r.marks = text.find_first_of(".,") != std::string_view::npos;
    r.with_point = read_with(text, '.', r.as_point);
    r.with_comma = read_with(text, ',', r.as_comma);
    return r;
}

DecimalMarks::DecimalMarks(char separator) : separator_(separator)
{
    if (separator == ',')
        mark_ = DecimalMark::point;
}

void DecimalMarks::observe(std::string_view text, int line)
{
    if (mark_ != DecimalMark::unknown)
        return;
    const MarkReadings r = mark_readings(text);
    if (!r.marks || r.with_point == r.with_comma)
        return;
    mark_ = r.with_point ? DecimalMark::point : DecimalMark::comma;
    shown_by_ = text.size() > 40 ? std::string(text.substr(0, 40)) + "..." : std::string(text);
    shown_line_ = line;
}

bool DecimalMarks::ambiguous(std::string_view text) const
{
    if (mark_ != DecimalMark::unknown)
        return false;
    const MarkReadings r = mark_readings(text);
    return r.with_point && r.with_comma && r.as_point != r.as_comma;
}

std::string DecimalMarks::plain(std::string_view text) const
{
    double value = 0;
    std::string why, plain;
    if (!read(text, value, why))
        return plain;
    // read() took the point unless the file's numbers have commas and the
    // text reads with one.
    const MarkReadings r = mark_readings(text);
    const bool by_point = r.with_point && mark_ != DecimalMark::comma;
    plain_with(text, by_point ? '.' : ',', plain);
    return plain;
}

bool DecimalMarks::read(std::string_view text, double& value, std::string& why) const
{
    const MarkReadings r = mark_readings(text);
    const bool point = mark_ == DecimalMark::point, comma = mark_ == DecimalMark::comma;
    if (r.with_point && r.with_comma && r.as_point != r.as_comma && mark_ == DecimalMark::unknown) {
        // One mark between digits: between thousands, or the decimal one.
        const bool is_point = text.find('.') != std::string_view::npos;
        const double thousands = is_point ? r.as_comma : r.as_point;
        const double decimal = is_point ? r.as_point : r.as_comma;
        why = " could be " + plain_number(thousands) + " or " + with_mark(decimal, !is_point) +
              ", and no other number of the file shows which is its decimal mark; write it "
              "without thousands separators (" +
              plain_number(thousands) + ") or without its last zeros (" + with_mark(decimal, !is_point) + ")";
        return false;
    }
    if (r.with_point && !comma) {
        value = r.as_point;
        return true;
    }
    if (r.with_comma && !point) {
        value = r.as_comma;
        return true;
    }
    if (r.with_point || r.with_comma) {
        // It reads only with the other mark than the file's.
        if (separator_ == ',') {
            why = " has a decimal comma, which a file separated by commas cannot tell from a "
                  "separator; write a decimal point (such as 4.3)";
        } else {
            const bool shown_point = mark_ == DecimalMark::point;
            why = std::string(" has a decimal ") + (shown_point ? "comma" : "point") +
                  " where the numbers of this file have decimal " + (shown_point ? "points" : "commas") +
                  " (\"" + shown_by_ + "\" on line " + std::to_string(shown_line_) + "); write " +
                  with_mark(shown_point ? r.as_comma : r.as_point, !shown_point);
        }
        return false;
    }
    why = " is not a number";
    return false;
}
