// Normalization form C and D against Unicode's own conformance file,
// NormalizationTest.txt of Debian's unicode-data (scripts/install-deps test),
// and against cases known by hand; the letters that look Latin.
#include "../report/characters.h"
#include "../report/normalization.h"
#include "../report/normalization_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks normalization and the look-alike letters of the report against known answers. The largest
// test takes Unicode's conformance file from the system, or skips: each line's hex fields pass
// through codes_of and utf8 to become the text under test, and hex_of shows bytes when a result
// differs. newer_than_table lists characters that the table cannot know, so that those lines are
// passed over. The other tests use cases written by hand, among them bytes that are not UTF-8, a
// very long run of marks, and Cyrillic and Greek letters that print as Latin ones.
std::string utf8(const std::vector<char32_t>& codes)
{
    std::string out;
    for (const char32_t c : codes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // The shift binds tighter than the or. U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 =
            // A9.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// "0044 0307" as its code points.
std::vector<char32_t> codes_of(const std::string& hex)
{
    // An empty field gives no code points; a word that does not begin as a hex number makes stoul
    // throw, which fails the test.
    std::vector<char32_t> codes;
    std::istringstream in(hex);
    std::string word;
    while (in >> word)
        codes.push_back(static_cast<char32_t>(std::stoul(word, nullptr, 16)));
    return codes;
}

// Composed and decomposed text look the same on a screen, so mismatches are shown as bytes.
std::string hex_of(const std::string& text)
{
    std::string out;
    for (const unsigned char c : text) {
        // Two digits, a space and the terminator fill the four bytes. The loop's unsigned char
        // keeps a high byte from being widened as a negative number, which would need eight
        // digits.
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02X ", c);
        out += byte;
    }
    return out;
}

// The conformance file's text, from its plain or its compressed copy.
std::string read_conformance_file(const std::string& dir)
{
    std::ifstream plain(dir + "/NormalizationTest.txt", std::ios::binary);
    if (plain)
        return std::string(std::istreambuf_iterator<char>(plain), {});
    std::string text;
    // Looking for the file first keeps bzcat from running, and complaining, when it is absent.
    // Empty text is how the caller learns that there is no copy.
    if (!std::ifstream(dir + "/NormalizationTest.txt.bz2"))
        return text;
    // The folder stands between single quotes in a shell command, so it must not contain one; the
    // one caller passes a fixed path.
    FILE* pipe = popen(("bzcat '" + dir + "/NormalizationTest.txt.bz2'").c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    pclose(pipe);
    return text;
}

// "15.0.0" as (15, 0).
std::pair<int, int> major_minor(const std::string& version)
{
    // As a pair of numbers 9.0 sorts before 15.0, which it would not as text. A part that cannot
    // be read stays 0.
    int major = 0, minor = 0;
    std::sscanf(version.c_str(), "%d.%d", &major, &minor);
    return {major, minor};
}

// The code points assigned after the table's version of Unicode, from the
// same database's DerivedAge.txt: a newer conformance file tests them, and
// the table cannot know them.
std::vector<std::pair<char32_t, char32_t>> newer_than_table(const std::string& dir)
{
    std::vector<std::pair<char32_t, char32_t>> newer;
    std::ifstream ages(dir + "/DerivedAge.txt");
    const auto table = major_minor(normalization_unicode_version);
    for (std::string line; std::getline(ages, line);) {
        unsigned first = 0, last = 0;
        char age[16] = {};
        // A line gives either a range or a single code point. The first pattern fails on a single
        // one, so the second reads the line again, and the comma expression sets last to first and
        // yields true. Comment lines match neither. The 15 in the pattern leaves room for the
        // terminator in age.
        if (std::sscanf(line.c_str(), "%x..%x ; %15s", &first, &last, age) == 3 ||
            (std::sscanf(line.c_str(), "%x ; %15s", &first, age) == 2 && (last = first, true)))
            if (major_minor(age) > table)
                newer.emplace_back(first, last);
    }
    return newer;
}

TEST(Normalization, AgreesWithUnicodesConformanceFile)
{
    const std::string dir = "/usr/share/unicode";
    const std::string file = read_conformance_file(dir);
    if (file.empty())
        GTEST_SKIP() << "no " << dir << "/NormalizationTest.txt: apt-get install unicode-data "
                     << "(scripts/install-deps test)";
    std::istringstream lines(file);
    std::string line;
    // The first line names the file with its version, as in "# NormalizationTest-15.0.0.txt"; what
    // lies between the dash and ".txt" is "15.0.0".
    std::getline(lines, line);
    const std::string version = line.substr(line.find('-') + 1, line.find(".txt") - line.find('-') - 1);
    // With equal versions nothing can be newer, so the list is empty and DerivedAge.txt is not
    // read; decltype just names the list's type.
    const auto newer = version == normalization_unicode_version ? decltype(newer_than_table(dir)){}
                                                                : newer_than_table(dir);
    const auto is_newer = [&](const std::vector<char32_t>& codes) {
        for (const char32_t c : codes)
            for (const auto& [first, last] : newer)
                if (c >= first && c <= last)
                    return true;
        return false;
    };
    std::set<char32_t> listed;  // in part 1
    bool part1 = false;
    int checked = 0, skipped = 0;
    while (std::getline(lines, line)) {
        if (line.starts_with("@Part"))
            part1 = line.starts_with("@Part1");
        if (line.empty() || line[0] == '#' || line[0] == '@')
            continue;
        std::vector<std::vector<char32_t>> c;
        std::istringstream fields(line.substr(0, line.find('#')));
        // The fifth field also ends in a semicolon, so what follows it would count as a sixth; the
        // size test stops before that is added.
        for (std::string field; std::getline(fields, field, ';') && c.size() < 5;)
            c.push_back(codes_of(field));
        ASSERT_EQ(c.size(), 5u) << line;
        // Done before the skip below, so that a newer character still counts as listed and the
        // last loop does not expect it to stay unchanged.
        if (part1)
            listed.insert(c[0].at(0));
        if (is_newer(c[0])) {
            ++skipped;
            continue;
        }
        const std::string c1 = utf8(c[0]), c2 = utf8(c[1]), c3 = utf8(c[2]), c4 = utf8(c[3]), c5 = utf8(c[4]);
        const auto same = [&](const std::string& want, const std::string& got, const char* what) {
            EXPECT_EQ(hex_of(got), hex_of(want)) << what << " of line: " << line;
        };
        // Fields 1 to 3 are one text in different forms, and so are 4 and 5. Whichever member of a
        // group goes in, NFC must give c2 or c4 and NFD c3 or c5; feeding a form to itself shows
        // that normalizing twice changes nothing.
        same(c2, normalized(c1), "NFC(c1)");
        same(c2, normalized(c2), "NFC(c2)");
        same(c2, normalized(c3), "NFC(c3)");
        same(c4, normalized(c4), "NFC(c4)");
        same(c4, normalized(c5), "NFC(c5)");
        same(c3, decomposed(c1), "NFD(c1)");
        same(c3, decomposed(c2), "NFD(c2)");
        same(c3, decomposed(c3), "NFD(c3)");
        same(c5, decomposed(c4), "NFD(c4)");
        same(c5, decomposed(c5), "NFD(c5)");
        // The quick check never says yes to a text that normalizes otherwise.
        if (surely_normalized(c1)) {
            EXPECT_EQ(c1, c2) << line;
        }
        ++checked;
        // One wrong rule could fail thousands of lines, so the first bad line ends the test.
        if (HasFailure())
            return;
    }
    // These floors catch a file cut short or a parser that skips too much, either of which would
    // otherwise pass.
    EXPECT_GT(checked, 18000);
    EXPECT_GT(listed.size(), 16000u);
    // Every other code point is its own normalization, of either form.
    for (char32_t c = 0; c < 0x110000; ++c) {
        // Surrogates have no UTF-8 form, and utf8 would encode them as invalid bytes.
        if ((c >= 0xD800 && c <= 0xDFFF) || listed.count(c) != 0)
            continue;
        const std::string one = utf8({c});
        if (normalized(one) != one || decomposed(one) != one) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " is not its own normalization";
            return;
        }
    }
    std::printf("%d lines of NormalizationTest-%s checked, %d of characters newer than %s skipped\n", checked,
                version.c_str(), skipped, normalization_unicode_version);
}

struct NormalCase {
    const char* what;
    std::string text, nfc, nfd;
};

TEST(Normalization, KnownCases)
{
    // In "two marks out of order", the dot below (class 220) sorts before the dot above (230),
    // then joins the d as U+1E0D, and the dot above is left over. For Hangul, U+AC00 and the first
    // trailing consonant, U+11A8, give U+AC01.
    const std::vector<NormalCase> cases = {
        {"ASCII as it is", "L1-N", "L1-N", "L1-N"},
        {"e acute composed", "L\u00e9", "L\u00e9", "Le\u0301"},
        {"e and a combining acute, as macOS writes it", "Le\u0301", "L\u00e9", "Le\u0301"},
        {"two marks out of order", "d\u0307\u0323", "\u1e0d\u0307", "d\u0323\u0307"},
        {"a mark of the same class is blocked", "a\u0301\u0301", "\u00e1\u0301", "a\u0301\u0301"},
        {"the angstrom sign is one code point for good", "\u212b", "\u00c5", "A\u030a"},
        {"an excluded composite stays decomposed", "\u0958", "\u0915\u093c", "\u0915\u093c"},
        {"Hangul LV", "\u1100\u1161", "\uac00", "\u1100\u1161"},
        {"Hangul LVT", "\u1100\u1161\u11a8", "\uac01", "\u1100\u1161\u11a8"},
        {"Hangul LV and T", "\uac00\u11a8", "\uac01", "\u1100\u1161\u11a8"},
        {"a mark at the start", "\u0301e", "\u0301e", "\u0301e"},
        {"more marks than a character has, of many classes, in order",
         "a\u0301\u0323\u0315\u0300\u0334\u0327\u0301\u0323\u0315\u031b\u0345\u05b0\u0301",
         "\u1ea1\u0334\u05b0\u0327\u031b\u0323\u0301\u0300\u0301\u0301\u0315\u0315\u0345",
         "a\u0334\u05b0\u0327\u031b\u0323\u0323\u0301\u0300\u0301\u0301\u0315\u0315\u0345"},
        {"Cyrillic io composed", "\u0415\u0308", "\u0401", "\u0415\u0308"},
        {"Greek omicron with tonos", "\u039f\u0301", "\u038c", "\u039f\u0301"},
        {"beyond the Basic Multilingual Plane", "\U0001109a", "\U0001109a", "\U00011099\U000110ba"},
        {"a byte not UTF-8 is kept and blocks", "e\xff\xcc\x81", "e\xff\xcc\x81", "e\xff\xcc\x81"},
        {"a lone lead byte", "\xcc", "\xcc", "\xcc"},
        {"nothing", "", "", ""},
    };
    for (const NormalCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hex_of(normalized(c.text)), hex_of(c.nfc));
        EXPECT_EQ(hex_of(decomposed(c.text)), hex_of(c.nfd));
        EXPECT_TRUE(canonically_equal(c.text, c.nfd));
        // Tested one way only: the quick check may say no to a text that is already normalized,
        // but a yes must be right.
        if (surely_normalized(c.text)) {
            EXPECT_EQ(c.text, c.nfc);
        }
    }
    EXPECT_FALSE(canonically_equal("L\u00e9", "Le"));
    // Letters that merely look alike are different text here; matching those is the work of
    // latin_look.
    EXPECT_FALSE(canonically_equal("L1-E", "L1-\u0415"));
}

// A hundred thousand marks after one letter, in classes that reverse, come
// out sorted and composed as far as they compose.
TEST(Normalization, ALongRunOfMarks)
{
    std::string text = "a";
    for (int i = 0; i < 50000; ++i)
        text += "\u0301\u0323";  // acute (230), dot below (220)
    const std::string nfc = normalized(text);
    // Sorting puts the 50,000 dots below ahead of the 50,000 acutes. The first dot joins the a, so
    // the loop for dots starts at 1 and adds 49,999; nothing composes with the result, so the
    // acutes all remain.
    std::string want = "\u1ea1";  // a with dot below
    for (int i = 1; i < 50000; ++i)
        want += "\u0323";
    for (int i = 0; i < 50000; ++i)
        want += "\u0301";
    EXPECT_EQ(nfc.size(), want.size());
    // A plain true or false, since EXPECT_EQ would print both texts of 200,001 bytes on failure.
    EXPECT_TRUE(nfc == want);
}

struct LookCase {
    const char* what;
    std::string text, latin;
};

TEST(LatinLook, LettersThatPrintAsLatin)
{
    const std::vector<LookCase> cases = {
        {"Latin as it is", "L1-E", "L1-E"},
        {"Cyrillic Ie", "L1-\u0415", "L1-E"},
        {"Greek Omicron", "T\u039fP", "TOP"},
        {"Cyrillic Ze as the digit three", "L\u0417", "L3"},
        {"Cyrillic Io as E with a diaeresis", "\u0401", "\u00cb"},
        {"Greek omicron with tonos as o with an acute", "\u03cc", "\u00f3"},
        {"Cyrillic Ie and a combining acute, normalized", "\u0415\u0301", "\u00c9"},
        {"a letter that looks Latin in no way stays", "\u0416\u03a9", "\u0416\u03a9"},
        {"e and a combining acute, normalized", "Le\u0301", "L\u00e9"},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hex_of(latin_look(c.text)), hex_of(c.latin));
    }
}

TEST(LatinLook, TheLettersNamed)
{
    // The first label's letter comes first and the other's after "for". A Latin letter is given
    // without its script, so swapping the labels moves "(Cyrillic)" to the other side.
    EXPECT_EQ(look_alike_letters_text("L1-\u0415", "L1-E"), "U+0415 (Cyrillic) for U+0045");
    EXPECT_EQ(look_alike_letters_text("L1-E", "L1-\u0415"), "U+0045 for U+0415 (Cyrillic)");
    EXPECT_EQ(look_alike_letters_text("\u0395", "\u0415"), "U+0395 (Greek) for U+0415 (Cyrillic)");
    // Each pair once, as the label shows it.
    EXPECT_EQ(look_alike_letters_text("\u0410\u0410B", "AAB"), "U+0410 (Cyrillic) for U+0041");
    // Both labels are normalized before they are paired, so E with a combining diaeresis is
    // reported as the one code point U+00CB.
    EXPECT_EQ(look_alike_letters_text("\u0401", "E\u0308"), "U+0401 (Cyrillic) for U+00CB");
    // This letter and its mark have no composed form, so they are named together as one side of a
    // pair.
    EXPECT_EQ(look_alike_letters_text("\u0415\u0301", "\u00c9"), "U+0415 U+0301 (Cyrillic) for U+00C9");
    // Six pairs differ; four are written out and the other two only counted, which bounds the
    // message's length.
    EXPECT_EQ(look_alike_letters_text("\u0410\u0412\u0415\u041a\u041c\u041d", "ABEKMH"),
              "U+0410 (Cyrillic) for U+0041, U+0412 (Cyrillic) for U+0042, U+0415 (Cyrillic) for U+0045, "
              "U+041A (Cyrillic) for U+004B and 2 more");
}

}  // namespace
