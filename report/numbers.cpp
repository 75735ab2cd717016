#include "numbers.h"

#include "uncertainty.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <cstdio>
#include <cstdlib>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One decimal mark's reading of a number's digits and marks: the other mark
// between thousands, as a spreadsheet writes them (1 to 3 digits, not a lone
// leading zero, then groups of exactly three), the decimals digits only.
struct Side {
    char mark, group;
    bool reads = true;
    bool grouped = false;                          // thousands separated
    std::size_t decimal = std::string_view::npos;  // where the mark is
    std::size_t run = 0;                           // digits of the integer part since its last separator
    bool leading_zero = false;                     // of the first group

    void take(char c, std::size_t at)
    {
        if (is_digit(c)) {
            if (decimal == std::string_view::npos && run++ == 0 && !grouped && c == '0')
                leading_zero = true;
        } else if (c == mark) {
            reads = reads && decimal == std::string_view::npos && (!grouped || run == 3);
            decimal = at;
        } else {
            // The first group of 1 to 3 digits, the others of 3; none among
            // the decimals.
            reads = reads && decimal == std::string_view::npos &&
                    (grouped ? run == 3 : run >= 1 && run <= 3 && !leading_zero);
            grouped = true;
            run = 0;
        }
    }
    void end() { reads = reads && (decimal != std::string_view::npos || !grouped || run == 3); }
};

// What one pass over a number's text finds: a sign, the digits and marks,
// an exponent, and each mark's reading of them.
struct Scanned {
    std::string_view text;
    std::size_t body = 0, exponent = 0;  // where the digits and marks, and what follows them, start
    bool number = false;                 // digits, and an exponent that reads or none
    bool marks = false;                  // a point or a comma anywhere
    Side point{'.', ','}, comma{',', '.'};

    explicit Scanned(std::string_view t) : text(t)
    {
        std::size_t i = 0, digits = 0;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        body = i;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (is_digit(c)) {
                ++digits;
            } else if (c == '.' || c == ',') {
                marks = true;
            } else {
                break;
            }
            point.take(c, i);
            comma.take(c, i);
        }
        point.end();
        comma.end();
        exponent = i;
        bool exponent_reads = i == text.size();
        if (!exponent_reads && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < text.size() && (text[i] == '+' || text[i] == '-'))
                ++i;
            const std::size_t from = i;
            while (i < text.size() && is_digit(text[i]))
                ++i;
            exponent_reads = i > from && i == text.size();
        }
        number = digits > 0 && exponent_reads;
        if (!marks && !exponent_reads)
            marks = text.substr(exponent).find_first_of(".,") != std::string_view::npos;
    }

    // Whether the text reads with this side's mark. Thousands and an exponent
    // are never written together.
    bool reads(const Side& s) const { return number && s.reads && !(s.grouped && exponent < text.size()); }
};

// A number's text as a plain number, its thousands separators gone and its
// mark a point, in `room` when it fits and in `spill` when not.
class Plain {
public:
    Plain(const Scanned& s, const Side& side)
    {
        // With decimal points and no thousands the text is its plain number.
        if (side.mark == '.' && !side.grouped) {
            view_ = s.text;
            return;
        }
        char* out = room_;
        if (s.text.size() > sizeof room_) {
            spill_.resize(s.text.size());
            out = spill_.data();
        }
        std::size_t n = 0;
        for (std::size_t i = 0; i < s.text.size(); ++i) {
            const char c = s.text[i];
            if (i >= s.body && i < s.exponent && (c == '.' || c == ','))
                c == side.mark ? void(out[n++] = '.') : void();
            else
                out[n++] = c;
        }
        view_ = std::string_view(out, n);
    }
    Plain(const Plain&) = delete;
    Plain& operator=(const Plain&) = delete;

    std::string_view view() const { return view_; }

private:
    char room_[64];
    std::string spill_;
    std::string_view view_;
};

// The number of the text as this side reads it.
bool read_with(const Scanned& s, const Side& side, double& value)
{
    if (!s.reads(side))
        return false;
    value = decimal_value(Plain(s, side).view());
    return true;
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

MarkReadings readings_of(const Scanned& s)
{
    MarkReadings r;
    r.marks = s.marks;
    r.with_point = read_with(s, s.point, r.as_point);
    // Without a point or a comma both marks read the same digits.
    if (!s.marks) {
        r.with_comma = r.with_point;
        r.as_comma = r.as_point;
    } else {
        r.with_comma = read_with(s, s.comma, r.as_comma);
    }
    return r;
}

}  // namespace

double decimal_value(std::string_view plain)
{
    // from_chars rounds as strtod does, without its locale; it leaves a value
    // past the range of a double to strtod, which makes it infinite.
    double value = 0;
    const char* from = plain.data() + (!plain.empty() && plain[0] == '+' ? 1 : 0);
    const char* end = plain.data() + plain.size();
    const auto [stop, ec] = std::from_chars(from, end, value);
    if (ec != std::errc() || stop != end)
        value = std::strtod(std::string(plain).c_str(), nullptr);
    // A written -0 is the zero it means; kept negative it would be printed
    // as -0.0, which a spreadsheet takes for the start of a formula.
    return value + 0.0;
}

MarkReadings mark_readings(std::string_view text) { return readings_of(Scanned(text)); }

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

namespace {

// The reading read() takes: the point unless the file's numbers have commas
// and the text reads with one; none when it reads two ways before the file
// shows its mark, or only with the other mark than the file's.
const Side* side_taken(const Scanned& s, const MarkReadings& r, DecimalMark mark)
{
    if (r.with_point && r.with_comma && r.as_point != r.as_comma && mark == DecimalMark::unknown)
        return nullptr;
    if (r.with_point && mark != DecimalMark::comma)
        return &s.point;
    if (r.with_comma && mark != DecimalMark::point)
        return &s.comma;
    return nullptr;
}

}  // namespace

std::string DecimalMarks::plain(std::string_view text) const
{
    const Scanned s(text);
    const Side* side = side_taken(s, readings_of(s), mark_);
    return side == nullptr ? std::string() : std::string(Plain(s, *side).view());
}

namespace {

// Half a unit of the last of so many written decimals, as
// resolution_of_written gives it, worked out once for each count.
constexpr int tabled_decimals = 24;
double half_unit(int decimals)
{
    static const auto halves = [] {
        std::array<double, tabled_decimals> h{};
        char text[tabled_decimals + 2] = "1.";
        for (std::size_t d = 0; d < h.size(); ++d) {
            h[d] = *resolution_of_written(std::string_view(text, d + 2));
            text[d + 2] = '0';
        }
        return h;
    }();
    return halves[static_cast<std::size_t>(decimals)];
}

// The powers of ten a double holds exactly.
constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Most fields of a file are a few digits and the file's own decimal mark:
// such a text is read here, with what read() would give it, in one short
// pass. The digits as a whole number and ten to the decimals are both
// exact in a double, so their quotient is the number correctly rounded, as
// from_chars gives it. False for any other text, which the full reading
// takes.
bool read_plain(std::string_view text, char mark, double& value, std::optional<double>* half)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        ++i;
    std::uint64_t digits = 0;
    int count = 0, decimals = -1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (is_digit(c)) {
            if (count == 18)
                return false;
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++count;
            if (decimals >= 0)
                ++decimals;
        } else if (c == mark && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (count == 0 || digits > (std::uint64_t{1} << 53) || decimals >= tabled_decimals ||
        decimals >= static_cast<int>(std::size(exact_powers)))
        return false;
    const double magnitude = static_cast<double>(digits) / exact_powers[decimals < 0 ? 0 : decimals];
    // A written -0 is the zero it means (decimal_value).
    value = (negative ? -magnitude : magnitude) + 0.0;
    if (half != nullptr)
        *half = half_unit(decimals < 0 ? 0 : decimals);
    return true;
}

}  // namespace

bool DecimalMarks::read(std::string_view text, double& value, std::string& why,
                        std::optional<double>* half) const
{
    // With the file's mark known, a text of digits and that mark alone reads
    // with it: the other mark's reading never comes into it.
    if (mark_ != DecimalMark::unknown &&
        read_plain(text, mark_ == DecimalMark::point ? '.' : ',', value, half))
        return true;
    const Scanned s(text);
    const MarkReadings r = readings_of(s);
    if (const Side* side = side_taken(s, r, mark_)) {
        value = side == &s.point ? r.as_point : r.as_comma;
        if (half != nullptr)
            *half = resolution_of_written(Plain(s, *side).view());
        return true;
    }
    if (r.with_point && r.with_comma && r.as_point != r.as_comma) {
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

std::string plain_number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}
