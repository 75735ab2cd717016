#include "../console/console.h"
#include "../console/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Codes = std::vector<std::uint8_t>;

struct KeyCase {
    const char* name;
    std::string bytes;
    Codes codes;
};

// Shown by name, as the test lists and ctest show each case.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

Codes decode(const std::string& bytes, bool utf8 = true)
{
    KeyDecoder decoder(utf8);
    std::deque<std::uint8_t> out;
    for (const char b : bytes)
        decoder.feed(static_cast<std::uint8_t>(b), out);
    decoder.time_out(out);
    return Codes(out.begin(), out.end());
}

class KeyDecoderCases : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoderCases, GivesPcCodes)
{
    EXPECT_EQ(decode(GetParam().bytes), GetParam().codes) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderCases,
    ::testing::Values(
        KeyCase{"up, normal mode", "\x1b[A", {0, key::up}},
        KeyCase{"up, application mode", "\x1bOA", {0, key::up}},
        KeyCase{"down both modes", "\x1b[B\x1bOB", {0, key::down, 0, key::down}},
        KeyCase{"left and right", "\x1b[D\x1bOC", {0, key::left, 0, key::right}},
        KeyCase{"home forms", "\x1b[H\x1bOH\x1b[1~\x1b[7~",
                {0, key::home, 0, key::home, 0, key::home, 0, key::home}},
        KeyCase{"end forms", "\x1b[F\x1bOF\x1b[4~\x1b[8~",
                {0, key::end, 0, key::end, 0, key::end, 0, key::end}},
        KeyCase{"page keys", "\x1b[5~\x1b[6~", {0, key::page_up, 0, key::page_down}},
        KeyCase{"insert and delete", "\x1b[2~\x1b[3~", {0, key::insert, 0, key::del}},
        KeyCase{"F1 forms", "\x1bOP\x1b[11~\x1b[[A", {0, 0x3B, 0, 0x3B, 0, 0x3B}},
        KeyCase{"F4 and F5", "\x1bOS\x1b[15~", {0, 0x3E, 0, 0x3F}},
        KeyCase{"F6 to F10", "\x1b[17~\x1b[21~", {0, 0x40, 0, 0x44}},
        KeyCase{"modified arrow", "\x1b[1;5A", {0, key::up}},
        KeyCase{"backspace as DEL and Ctrl-H", "\x7f\x08", {8, 8}},
        KeyCase{"enter as CR, LF, keypad", "\r\n\x1bOM", {13, 13, 13}},
        KeyCase{"keypad digits and point", "\x1bOq\x1bOy\x1bOn", {'1', '9', '.'}},
        KeyCase{"lone Esc", "\x1b", {27}},
        KeyCase{"Esc Esc", "\x1b\x1b", {27, 27}},
        KeyCase{"Alt and a letter", "\x1bx", {27, 'x'}},
        KeyCase{"unknown sequence dropped", "\x1b[200~a", {'a'}},
        KeyCase{"mouse-like private sequence dropped", "\x1b[?1;2c", {}},
        KeyCase{"plain text and controls", "ab\t\x01", {'a', 'b', 9, 1}},
        KeyCase{"UTF-8 e acute", "\xc3\xa9", {0x82}},
        KeyCase{"UTF-8 shade block", "\xe2\x96\x92", {0xB1}},
        KeyCase{"UTF-8 outside the code page", "\xe2\x82\xac", {0xFE}},
        KeyCase{"UTF-8 four bytes", "\xf0\x9f\x98\x80", {0xFE}},
        KeyCase{"broken UTF-8 then a letter", "\xc3x", {0xFE, 'x'}},
        KeyCase{"stray continuation byte", "\x80", {0xFE}},
        KeyCase{"Esc then slow bracket", "\x1b[", {27, '['}},
        KeyCase{"NUL as the PC's Ctrl-2", std::string("\0a", 2), {0, 3, 'a'}},
        KeyCase{"NUL in overlong UTF-8", "\xe0\x80\x80", {0, 3}}),
    [](const auto& info) {
        std::string name;
        for (const char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(KeyDecoder, EscWaitsForRestOfSequence)
{
    KeyDecoder decoder(true);
    std::deque<std::uint8_t> out;
    decoder.feed(0x1b, out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(decoder.pending());
    decoder.feed('[', out);
    decoder.feed('B', out);
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(Codes(out.begin(), out.end()), (Codes{0, key::down}));
}

TEST(KeyDecoder, EightBitTerminalSendsLatin1)
{
    EXPECT_EQ(decode("\xe9", false), Codes{0x82});
    EXPECT_EQ(decode("\x1b[A", false), (Codes{0, key::up}));
}

}  // namespace
