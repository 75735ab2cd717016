// The numbers of a site file as the spreadsheet that wrote it meant them: the
// file's decimal mark is the one its numbers show, and the other mark between
// groups of three digits separates thousands ("1.300,50" is 1300.5 where the
// numbers have decimal commas). A file separated by commas has decimal
// points; a file separated by semicolons or tabs shows its mark by its first
// number that can be read only one way, and a number that reads two ways
// before one does is ambiguous.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class DecimalMark : char { unknown, point, comma };

class DecimalMarks {
public:
    // Decimal points in a file separated by commas; unknown until a number
    // shows it otherwise, as in a workbook's text cells (separator 0).
    explicit DecimalMarks(char separator);

    // Takes the mark the text shows, when it is the first number to show one.
    void observe(std::string_view text, int line);

    DecimalMark mark() const { return mark_; }

    // Whether the text reads as two numbers with the mark known so far.
    bool ambiguous(std::string_view text) const;

    // The number of the text, or false with why not (after the quoted text);
    // with `half`, also half a unit of its last decimal as written (as
    // resolution_of_written takes plain()), from the same reading.
    bool read(std::string_view text, double& value, std::string& why,
              std::optional<double>* half = nullptr) const;
    // The same text as read() reads it, its thousands separators gone and
    // its decimal mark a point ("1.300,50" 1300.50); empty when it does not
    // read. Its decimals are the number's written decimals.
    std::string plain(std::string_view text) const;

private:
    char separator_;
    DecimalMark mark_ = DecimalMark::unknown;
    std::string shown_by_;  // the number that showed the mark, and its line
    int shown_line_ = 0;
};

// The readings of a text with each decimal mark: whether it reads with it,
// and as what; found in one pass over the text, which allocates nothing for
// a number of up to 64 characters within a double's range.
struct MarkReadings {
    bool with_point = false, with_comma = false;
    double as_point = 0, as_comma = 0;
    bool marks = false;  // holds a point or a comma
};
MarkReadings mark_readings(std::string_view text);

// The value of a plain decimal number (as parse_decimal takes), rounded as
// strtod rounds it.
double decimal_value(std::string_view plain);

// Numbers in messages, as short as they can be written.
std::string plain_number(double value);
