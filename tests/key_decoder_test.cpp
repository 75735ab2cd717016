#include "../console/console.h"
#include "../console/key_decoder.h"
#include "../console/pc_keys.h"

#include <gtest/gtest.h>

#include <string>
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
    ::testing::Values(KeyCase{"up, normal mode", "\x1b[A", {0, key::up}},
                      KeyCase{"up, application mode", "\x1bOA", {0, key::up}},
                      KeyCase{"down both modes", "\x1b[B\x1bOB", {0, key::down, 0, key::down}},
                      KeyCase{"left and right", "\x1b[D\x1bOC", {0, key::left, 0, key::right}},
                      KeyCase{"home forms",
                              "\x1b[H\x1bOH\x1b[1~\x1b[7~",
                              {0, key::home, 0, key::home, 0, key::home, 0, key::home}},
                      KeyCase{"end forms",
                              "\x1b[F\x1bOF\x1b[4~\x1b[8~",
                              {0, key::end, 0, key::end, 0, key::end, 0, key::end}},
                      KeyCase{"page keys", "\x1b[5~\x1b[6~", {0, key::page_up, 0, key::page_down}},
                      KeyCase{"insert and delete", "\x1b[2~\x1b[3~", {0, key::insert, 0, key::del}},
                      KeyCase{"F1 forms", "\x1bOP\x1b[11~\x1b[[A", {0, 0x3B, 0, 0x3B, 0, 0x3B}},
                      KeyCase{"F4 and F5", "\x1bOS\x1b[15~", {0, 0x3E, 0, 0x3F}},
                      KeyCase{"F6 to F10", "\x1b[17~\x1b[21~", {0, 0x40, 0, 0x44}},
                      KeyCase{"Ctrl and an arrow", "\x1b[1;5A", {0, 0x8D}},
                      KeyCase{"backspace as DEL and Ctrl-H", "\x7f\x08", {8, 8}},
                      KeyCase{"enter as CR and keypad", "\r\x1bOM", {13, 13}},
                      KeyCase{"Ctrl-J is the line feed, code 10", "\n", {10}},
                      KeyCase{"keypad digits and point", "\x1bOq\x1bOy\x1bOn", {'1', '9', '.'}},
                      KeyCase{"lone Esc", "\x1b", {27}}, KeyCase{"Esc Esc", "\x1b\x1b", {27, 27}},
                      KeyCase{"Alt and a control key: Esc, then the key", "\x1b\x01", {27, 1}},
                      KeyCase{"unknown sequence dropped", "\x1b[99~a", {'a'}},
                      KeyCase{"mouse-like private sequence dropped", "\x1b[?1;2c", {}},
                      KeyCase{"plain text and controls", "ab\t\x01", {'a', 'b', 9, 1}},
                      KeyCase{"UTF-8 e acute", "\xc3\xa9", {0x82}},
                      KeyCase{"UTF-8 shade block", "\xe2\x96\x92", {0xB1}},
                      KeyCase{"UTF-8 outside the code page", "\xe2\x82\xac", {0xFE}},
                      KeyCase{"UTF-8 four bytes", "\xf0\x9f\x98\x80", {0xFE}},
                      KeyCase{"broken UTF-8 then a letter", "\xc3x", {0xFE, 'x'}},
                      KeyCase{"stray continuation byte", "\x80", {0xFE}},
                      KeyCase{"Esc and a bracket alone is Alt-[", "\x1b[", {0, 0x1A}},
                      KeyCase{"Esc and O alone is Alt-O", "\x1bO", {0, 0x18}},
                      KeyCase{"a sequence cut short is no key", "\x1b[1;", {}},
                      KeyCase{"NUL as the PC's Ctrl-2", std::string("\0a", 2), {0, 3, 'a'}},
                      KeyCase{"NUL in overlong UTF-8", "\xe0\x80\x80", {0, 3}}),
    [](const auto& info) {
        std::string name;
        for (const char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// The PC's codes for keys with Shift, Ctrl and Alt, from the BIOS tables of
// the enhanced keyboard, against the sequences that xterm, rxvt and the
// Linux console send for them.
INSTANTIATE_TEST_SUITE_P(
    ModifiedKeys, KeyDecoderCases,
    ::testing::Values(
        KeyCase{"Alt-Y", "\x1by", {0, 0x15}}, KeyCase{"Alt-Shift-Y as Alt-Y", "\x1bY", {0, 0x15}},
        KeyCase{"Alt-A",
                "\x1b"
                "a",
                {0, 0x1E}},
        KeyCase{"Alt-Q", "\x1bq", {0, 0x10}},
        KeyCase{"Alt-C",
                "\x1b"
                "c",
                {0, 0x2E}},
        KeyCase{"Alt-M", "\x1bm", {0, 0x32}}, KeyCase{"Alt-Z", "\x1bz", {0, 0x2C}},
        KeyCase{"Alt-P", "\x1bp", {0, 0x19}}, KeyCase{"Alt-L", "\x1bl", {0, 0x26}},
        KeyCase{"Alt-1",
                "\x1b"
                "1",
                {0, 0x78}},
        KeyCase{"Alt-5",
                "\x1b"
                "5",
                {0, 0x7C}},
        KeyCase{"Alt-0",
                "\x1b"
                "0",
                {0, 0x81}},
        KeyCase{"Alt-Shift-1 as Alt-1", "\x1b!", {0, 0x78}}, KeyCase{"Alt-minus", "\x1b-", {0, 0x82}},
        KeyCase{"Alt-equals", "\x1b=", {0, 0x83}}, KeyCase{"Alt-slash", "\x1b/", {0, 0x35}},
        KeyCase{"Alt-Backspace", "\x1b\x7f", {0, 0x0E}}, KeyCase{"Alt-Enter", "\x1b\r", {0, 0x1C}},
        KeyCase{"Alt-Tab", "\x1b\t", {0, 0xA5}}, KeyCase{"Shift-Tab", "\x1b[Z", {0, 0x0F}},
        KeyCase{"Shift-Up as Up", "\x1b[1;2A", {0, 0x48}}, KeyCase{"Ctrl-Down", "\x1b[1;5B", {0, 0x91}},
        KeyCase{"Ctrl-Left", "\x1b[1;5D", {0, 0x73}}, KeyCase{"Ctrl-Right", "\x1b[1;5C", {0, 0x74}},
        KeyCase{"Ctrl-Home", "\x1b[1;5H", {0, 0x77}}, KeyCase{"Ctrl-End", "\x1b[1;5F", {0, 0x75}},
        KeyCase{"Ctrl-PgUp", "\x1b[5;5~", {0, 0x84}}, KeyCase{"Ctrl-PgDn", "\x1b[6;5~", {0, 0x76}},
        KeyCase{"Ctrl-Insert", "\x1b[2;5~", {0, 0x92}}, KeyCase{"Ctrl-Delete", "\x1b[3;5~", {0, 0x93}},
        KeyCase{"Alt-Up", "\x1b[1;3A", {0, 0x98}}, KeyCase{"Alt-Down", "\x1b[1;3B", {0, 0xA0}},
        KeyCase{"Alt-Left", "\x1b[1;3D", {0, 0x9B}}, KeyCase{"Alt-Right", "\x1b[1;3C", {0, 0x9D}},
        KeyCase{"Alt-Home", "\x1b[1;3H", {0, 0x97}}, KeyCase{"Alt-PgDn", "\x1b[6;3~", {0, 0xA1}},
        KeyCase{"Alt-Delete", "\x1b[3;3~", {0, 0xA3}},
        KeyCase{"Ctrl-Alt-Up counts as Alt", "\x1b[1;7A", {0, 0x98}},
        KeyCase{"Meta-Up counts as Alt", "\x1b[1;9A", {0, 0x98}}, KeyCase{"Shift-F1", "\x1b[1;2P", {0, 0x54}},
        KeyCase{"Ctrl-F1", "\x1b[1;5P", {0, 0x5E}}, KeyCase{"Alt-F1", "\x1b[1;3P", {0, 0x68}},
        KeyCase{"Shift-F5", "\x1b[15;2~", {0, 0x58}}, KeyCase{"Shift-F10", "\x1b[21;2~", {0, 0x5D}},
        KeyCase{"Ctrl-F10", "\x1b[21;5~", {0, 0x67}}, KeyCase{"Alt-F10", "\x1b[21;3~", {0, 0x71}},
        KeyCase{"F11 and F12", "\x1b[23~\x1b[24~", {0, 0x85, 0, 0x86}},
        KeyCase{
            "Shift-F11, Ctrl-F12, Alt-F12", "\x1b[23;2~\x1b[24;5~\x1b[24;3~", {0, 0x87, 0, 0x8A, 0, 0x8C}},
        KeyCase{"old xterm Shift-F1", "\x1bO2P", {0, 0x54}},
        KeyCase{"old xterm Ctrl-Up", "\x1bO5A", {0, 0x8D}}, KeyCase{"rxvt Shift-Up", "\x1b[a", {0, 0x48}},
        KeyCase{"rxvt Ctrl-Left", "\x1bOd", {0, 0x73}}, KeyCase{"rxvt Ctrl-PgUp", "\x1b[5^", {0, 0x84}},
        KeyCase{"rxvt Shift-Delete", "\x1b[3$", {0, 0x53}},
        KeyCase{"old mouse report taken whole", "\x1b[M !!s", {'s'}},
        KeyCase{"old mouse report with high bytes",
                "\x1b[M\xe0\xff\x80"
                "a",
                {'a'}},
        KeyCase{"mouse report cut short", "\x1b[M ", {}},
        KeyCase{"SGR mouse report dropped", "\x1b[<0;10;5M", {}}),
    [](const auto& info) {
        std::string name;
        for (const char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// What a bracketed paste gives: one mark, with its text apart.
struct Pasted {
    Codes codes;
    std::vector<std::string> texts;
};

Pasted decode_paste(const std::string& bytes, bool utf8 = true)
{
    KeyDecoder decoder(utf8);
    std::deque<std::uint8_t> out;
    for (const char b : bytes)
        decoder.feed(static_cast<std::uint8_t>(b), out);
    decoder.time_out(out);
    Pasted pasted{Codes(out.begin(), out.end()), {}};
    std::string text;
    while (decoder.take_paste(text))
        pasted.texts.push_back(text);
    return pasted;
}

TEST(KeyDecoder, PasteIsOneMarkWithItsText)
{
    const Pasted p = decode_paste("a\x1b[200~Summary of tower 7\r\nS\x1b[201~b");
    EXPECT_EQ(p.codes, (Codes{'a', 0, key::paste_mark, 'b'}));
    EXPECT_EQ(p.texts, std::vector<std::string>{"Summary of tower 7\r\nS"});
}

TEST(KeyDecoder, PasteKeepsWhatLooksLikeKeysAsText)
{
    // Arrows, a broken end mark and an Esc inside are text, not keys.
    const Pasted p = decode_paste("\x1b[200~\x1b[A\x1b[201x\x1b\x1b[201~");
    EXPECT_EQ(p.codes, (Codes{0, key::paste_mark}));
    EXPECT_EQ(p.texts, std::vector<std::string>{"\x1b[A\x1b[201x\x1b"});
}

TEST(KeyDecoder, PasteInCodePage437)
{
    EXPECT_EQ(decode_paste("\x1b[200~caf\xc3\xa9 \xe2\x82\xac\x1b[201~").texts,
              std::vector<std::string>{"caf\x82 \xfe"});
    EXPECT_EQ(decode_paste("\x1b[200~\xe9\x1b[201~", false).texts, std::vector<std::string>{"\x82"});
}

TEST(KeyDecoder, PastesComeInOrderAndLongOnesAreCut)
{
    const std::string long_text(5000, '7');
    const Pasted p = decode_paste("\x1b[200~one\x1b[201~\x1b[200~" + long_text + "\x1b[201~");
    EXPECT_EQ(p.codes, (Codes{0, key::paste_mark, 0, key::paste_mark}));
    ASSERT_EQ(p.texts.size(), 2u);
    EXPECT_EQ(p.texts[0], "one");
    EXPECT_EQ(p.texts[1], long_text.substr(0, KeyDecoder::paste_limit));
}

TEST(KeyDecoder, PasteWithoutItsEndEndsOnTheTimeOut)
{
    KeyDecoder decoder(true);
    std::deque<std::uint8_t> out;
    for (const char b : std::string("\x1b[200~12"))
        decoder.feed(static_cast<std::uint8_t>(b), out);
    EXPECT_TRUE(decoder.pending());
    EXPECT_TRUE(decoder.in_paste());
    decoder.time_out(out);
    EXPECT_EQ(Codes(out.begin(), out.end()), (Codes{0, key::paste_mark}));
    std::string text;
    ASSERT_TRUE(decoder.take_paste(text));
    EXPECT_EQ(text, "12");
    decoder.feed('q', out);
    EXPECT_EQ(out.back(), 'q');
}

TEST(PcKeys, EveryKeyFoundByItsBrowserName)
{
    for (int k = 0; k <= static_cast<int>(PcKey::f12); ++k) {
        const PcKeyCodes& row = pc_key_codes(static_cast<PcKey>(k));
        EXPECT_EQ(static_cast<int>(row.key), k);
        EXPECT_EQ(pc_key_named(row.name), row.key) << row.name;
        EXPECT_NE(row.plain, 0) << row.name;
    }
    EXPECT_FALSE(pc_key_named("AudioVolumeUp"));
}

TEST(PcKeys, AltOverCtrlOverShift)
{
    EXPECT_EQ(pc_code(PcKey::up, pc_mod::shift | pc_mod::ctrl), extended(0x8D));
    EXPECT_EQ(pc_code(PcKey::up, pc_mod::alt | pc_mod::ctrl | pc_mod::shift), extended(0x98));
    EXPECT_EQ(pc_code(PcKey::key_a, pc_mod::shift), 'A');
    EXPECT_EQ(pc_code(PcKey::key_a, pc_mod::ctrl), 1);
    EXPECT_EQ(pc_code(PcKey::digit_3, pc_mod::ctrl), 0);  // the PC has none
    EXPECT_EQ(pc_key_typing('%'), PcKey::digit_5);
    EXPECT_EQ(pc_key_typing('k'), PcKey::key_k);
    EXPECT_FALSE(pc_key_typing(0x01));
}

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
