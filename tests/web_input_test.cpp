// What the page's device makes of the browser's key names and of save names.
#include "../console/console.h"
#include "../console/cp437.h"
#include "../console/pc_keys.h"
#include "../web/dom_keys.h"
#include "../web/download_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Codes = std::vector<std::uint8_t>;

struct DomKeyCase {
    const char* name;
    const char* key;  // KeyboardEvent.key
    unsigned modifiers;
    Codes codes;
};

// ctest shows the case by its name, not as bytes.
void PrintTo(const DomKeyCase& c, std::ostream* out) { *out << c.name; }

class DomKeyCases : public ::testing::TestWithParam<DomKeyCase> {};

TEST_P(DomKeyCases, GivePcCodes)
{
    EXPECT_EQ(dom_key_codes(GetParam().key, GetParam().modifiers), GetParam().codes);
}

constexpr unsigned shift = pc_mod::shift, ctrl = pc_mod::ctrl, alt = pc_mod::alt;

INSTANTIATE_TEST_SUITE_P(
    Keys, DomKeyCases,
    ::testing::Values(DomKeyCase{"down", "ArrowDown", 0, {0, key::down}},
                      DomKeyCase{"shifted up is up", "ArrowUp", shift, {0, key::up}},
                      DomKeyCase{"ctrl up", "ArrowUp", ctrl, {0, 0x8D}},
                      DomKeyCase{"page down", "PageDown", 0, {0, key::page_down}},
                      DomKeyCase{"alt F1", "F1", alt, {0, 0x68}}, DomKeyCase{"enter", "Enter", 0, {13}},
                      DomKeyCase{"ctrl enter is the line feed", "Enter", ctrl, {10}},
                      DomKeyCase{"escape", "Escape", 0, {27}}, DomKeyCase{"backspace", "Backspace", 0, {8}},
                      DomKeyCase{"shift tab", "Tab", shift, {0, 0x0F}}, DomKeyCase{"a digit", "7", 0, {'7'}},
                      DomKeyCase{"a capital typed with shift", "G", shift, {'G'}},
                      DomKeyCase{"a blank", " ", 0, {' '}},
                      DomKeyCase{"a character of the layout, not of the key", "\xc3\xa9", 0, {0x82}},
                      DomKeyCase{"a character outside the code page", "\xe2\x82\xac", 0, {unknown_char_code}},
                      DomKeyCase{"alt and a letter is the letter's scan code", "y", alt, {0, 0x15}},
                      DomKeyCase{"alt and a shifted letter too", "Y", alt | shift, {0, 0x15}},
                      DomKeyCase{"alt and a digit", "5", alt, {0, 0x7C}},
                      DomKeyCase{"ctrl and a letter is its control code", "c", ctrl, {3}},
                      DomKeyCase{"ctrl and @ is the PC's NUL", "@", ctrl | shift, {0, 3}},
                      DomKeyCase{"ctrl and a character without a key", "\xc3\xa9", ctrl, {}},
                      DomKeyCase{"a lone modifier", "Shift", shift, {}},
                      DomKeyCase{"a dead key", "Dead", 0, {}},
                      DomKeyCase{"a key the browser cannot name", "Unidentified", 0, {}},
                      DomKeyCase{"no key", "", 0, {}}, DomKeyCase{"broken UTF-8", "\xc3", 0, {}}),
    [](const auto& info) {
        std::string name;
        for (const char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(DownloadName, KeepsAUsableNameAsTyped)
{
    for (const char* name : {"shot.txt", "Site 7.txt", "GUY-3_NORTH", "a.b.c", "~x", "(1)"}) {
        std::string utf8;
        EXPECT_TRUE(download_name(name, utf8)) << name;
        EXPECT_EQ(utf8, name);
    }
}

TEST(DownloadName, RefusesWhatAFileSystemCannotHold)
{
    for (const char* name :
         {"",        "A:SHOT.TXT", "dir/x.txt", "dir\\x.txt", "a*b",   "what?",     "\"q\"",
          "x<y>",    "a|b",        ".profile",  "shot.",      "ends ", "tab\there", "CON",
          "con.txt", "Nul",        "COM1",      "lpt9.log",   "AUX.",  "PRN"}) {
        std::string utf8;
        EXPECT_FALSE(download_name(name, utf8)) << name;
    }
    std::string utf8;
    EXPECT_TRUE(download_name("COM10", utf8));
    EXPECT_TRUE(download_name("CONSOLE", utf8));
}

TEST(DownloadName, CodePageCharactersBecomeUtf8)
{
    std::string utf8;
    ASSERT_TRUE(download_name("caf\x82.txt", utf8));
    EXPECT_EQ(utf8, "caf\xc3\xa9.txt");
}

}  // namespace
