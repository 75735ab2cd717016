#include "support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Keys = std::vector<std::vector<std::uint8_t>>;

std::vector<std::uint8_t> ext(std::uint8_t scan) { return {0, scan}; }

struct LineCase {
    const char* name;
    std::int16_t limit;
    std::string typed_before;  // already waiting when the call begins
    Keys keys;
    std::string answer;  // the field without its blank padding
    std::string echo;    // columns 39-51: the marker, then the field
    int bells;
    int cursor_col;
};

// Shown by name, as the test lists and ctest show each case.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

Keys chars(const std::string& text)
{
    Keys keys;
    for (const char ch : text)
        keys.push_back({static_cast<std::uint8_t>(ch)});
    return keys;
}

Keys operator+(Keys a, const Keys& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Keys enter = {{key::enter}};

const LineCase line_cases[] = {
    {"EnterFirst", 10, "", enter, "", ">            ", 0, 40},
    {"EscAfterTwo", 10, "", chars("ab") + Keys{{key::esc}}, "", ">ab          ", 0, 42},
    {"EleventhDigitRingsThenBackspace", 10, "", chars("12345678901") + Keys{{key::backspace}} + enter,
     "123456789", ">123456789   ", 1, 49},
    {"BackspaceOnEmptyDoesNothing", 10, "", Keys{{key::backspace}} + chars("a") + enter, "a", ">a           ",
     0, 41},
    {"ArrowInFieldNotFull", 10, "", chars("ab") + Keys{ext(key::left), ext(key::home)} + chars("c") + enter,
     "abc", ">abc         ", 0, 43},
    {"ArrowInFullFieldRingsOnce", 2, "", chars("ab") + Keys{ext(key::home)} + enter, "ab", ">ab          ", 1,
     42},
    {"ControlAndHighCodesIgnoredDelStored", 10, "",
     Keys{{key::tab}, {0x01}, {0xE9}, {0x7F}} + chars("a") + enter,
     "\x7F"
     "a",
     ">\x7F"
     "a          ",
     0, 42},
    {"KeysTypedBeforeTheCall", 10, "12", chars("3") + enter, "123", ">123         ", 0, 43},
};

class GetKybrd : public ::testing::TestWithParam<LineCase> {};

TEST_P(GetKybrd, ReadsTheLine)
{
    const LineCase& c = GetParam();
    ScriptDevice keys;
    Console con{keys};
    for (int col = 1; col <= 80; ++col)
        con.memory()[24 * 80 + col - 1] = Cell{' ', 0x70};
    con.memory()[24 * 80 + 38] = Cell{'>', 0x70};  // a backspace too many would erase it
    if (!c.typed_before.empty()) {
        keys.at(0, std::vector<std::uint8_t>(c.typed_before.begin(), c.typed_before.end()));
        ASSERT_TRUE(con.kbhit());
    }
    for (const auto& k : c.keys)
        keys.key(k);
    con.gotoxy(40, 25);

    char field[32];
    std::fill(std::begin(field), std::end(field), '#');
    get_kybrd(con, field, c.limit);

    std::string want = c.answer + std::string(static_cast<std::size_t>(c.limit) - c.answer.size(), ' ');
    EXPECT_EQ(std::string(field, static_cast<std::size_t>(c.limit)), want);
    EXPECT_EQ(field[c.limit], '\0');
    EXPECT_EQ(field[c.limit + 1], '#') << "wrote past the field";
    EXPECT_EQ(con.row_text(25).substr(38, 13), c.echo);
    EXPECT_EQ(keys.bells(), c.bells);
    EXPECT_EQ(con.wherex(), c.cursor_col);
    EXPECT_EQ(con.wherey(), 25);
    for (int col = 1; col <= 80; ++col)
        EXPECT_EQ(con.attr_at(col, 25), 0x70) << "the echo keeps the cell's attribute, column " << col;
    EXPECT_TRUE(keys.used_up()) << "a key was left unread";
}

INSTANTIATE_TEST_SUITE_P(Cases, GetKybrd, ::testing::ValuesIn(line_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClrKybrd, DiscardsEveryWaitingKeyBothCodesOfExtended)
{
    ScriptDevice keys;
    Console con{keys};
    keys.at(0, {'a'}).at(0, {0, key::up}).at(0, {'b'});
    keys.type("z");  // typed later, when the program waits
    clr_kybrd(con);
    EXPECT_FALSE(con.kbhit());
    EXPECT_EQ(con.getch(), 'z');
}

TEST(ClrKybrd, ReturnsAtOnceWithNoneWaiting)
{
    ScriptDevice keys;
    Console con{keys};
    keys.at(500, {'z'});
    clr_kybrd(con);
    EXPECT_EQ(keys.now_ms(), 0);
    EXPECT_FALSE(keys.used_up());
}

}  // namespace
