// The paged viewer over small test texts, and the information pages as the
// worksheet opens them.
#include "support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every row says where it stands, so the screen tells which page is shown.
template <int N>
struct Pages {
    char text[N][help_page_rows][help_row_size];
    Pages()
    {
        for (int p = 0; p < N; ++p)
            for (int r = 0; r < help_page_rows; ++r) {
                const std::string words = "page " + std::to_string(p + 1) + " row " + std::to_string(r + 1);
                std::snprintf(text[p][r], help_row_size, "%-80s", words.c_str());
            }
    }
};

const Pages<13> thirteen;
const Pages<1> one;

PageText text_for(int n) { return n == 0 ? one.text : thirteen.text; }

// An attribute no page is drawn in; any redraw wipes it from the top left cell.
constexpr std::uint8_t mark = 0x4F;

// At each wait for a key it keeps the screen as it is; when watching, it then
// marks the top left cell, so the screen kept at the next wait shows whether
// a page was drawn in between.
class WatchingDevice : public ScriptDevice {
public:
    Console* con = nullptr;
    bool marking = false;
    std::vector<CellBuffer> waits;

    void take_keys(std::deque<std::uint8_t>& keys, bool wait) override
    {
        if (wait && con != nullptr) {
            waits.push_back(con->cells());
            if (marking)
                con->memory()[0].attr = mark;
        }
        ScriptDevice::take_keys(keys, wait);
    }
};

struct ViewerRig {
    WatchingDevice keys;
    Console con{keys};
    ViewerRig() { keys.con = &con; }
};

std::string row_of(const CellBuffer& cells, int row)
{
    std::string text;
    for (int c = 0; c < console_cols; ++c)
        text += static_cast<char>(cells[(row - 1) * console_cols + c].ch);
    return text;
}

std::string page_row(int page, int row)
{
    std::string text = "page " + std::to_string(page) + " row " + std::to_string(row);
    text.resize(console_cols, ' ');
    return text;
}

std::string status_line(int page, int pages)
{
    return "[SCRN# " + std::to_string(page) + " of " + std::to_string(pages) + "]\xB1" +
           "PRESS:\xB1<ENTER>\xB1<\x19>\xB1<Pg Dn>\xB1<\x18>\xB1<Pg Up>" +
           "\xB1\xB1+++ <Esc> to EXIT +++\xB1";
}

using Key = std::vector<std::uint8_t>;
const Key enter{13};
const Key down{0, key::down};
const Key page_down{0, key::page_down};
const Key up{0, key::up};
const Key page_up{0, key::page_up};
const Key home{0, key::home};
const Key end{0, key::end};
Key ch(char c) { return {static_cast<std::uint8_t>(c)}; }

struct ViewerCase {
    const char* what;
    int n;
    std::vector<Key> keys;
    int shown;  // the page on the screen after the last key
    int bells;
    bool redrawn;  // the last key drew a page
};

const ViewerCase viewer_cases[] = {
    {"Enter turns to page 2", 12, {enter}, 2, 0, true},
    {"Down turns to page 2", 12, {down}, 2, 0, true},
    {"Page Down turns to page 2", 12, {page_down}, 2, 0, true},
    {"Up goes back to page 1", 12, {down, up}, 1, 0, true},
    {"Page Up goes back to page 2", 12, {ch('3'), page_up}, 2, 0, true},
    {"Enter on page 13 rings", 12, {end, enter}, 13, 1, false},
    {"Down on page 13 rings", 12, {end, down}, 13, 1, false},
    {"Page Down on page 13 rings", 12, {end, page_down}, 13, 1, false},
    {"after the bell at the end, Up shows page 12", 12, {end, enter, up}, 12, 1, true},
    {"Up on page 1 rings", 12, {up}, 1, 1, false},
    {"Page Up on page 1 rings", 12, {page_up}, 1, 1, false},
    {"after the bell at the start, Down shows page 2", 12, {up, down}, 2, 1, true},
    {"Home on page 1 rings", 12, {home}, 1, 1, false},
    {"Home on page 7 shows page 1", 12, {ch('7'), home}, 1, 0, true},
    {"End shows page 13", 12, {end}, 13, 0, true},
    {"End on page 13 rings", 12, {end, end}, 13, 1, false},
    {"5 shows page 5", 12, {ch('5')}, 5, 0, true},
    {": shows page 10", 12, {ch(':')}, 10, 0, true},
    {"= shows page 13", 12, {ch('=')}, 13, 0, true},
    {"3 on page 3 draws it again", 12, {ch('3'), ch('3')}, 3, 0, true},
    {"0 does nothing", 12, {ch('0')}, 1, 0, false},
    {"> does nothing", 12, {ch('>')}, 1, 0, false},
    {"P turns the page as Down does", 12, {ch('P')}, 2, 0, true},
    {"p does nothing", 12, {ch('p')}, 1, 0, false},
    {"Q turns the page as Page Down does", 12, {ch('Q')}, 2, 0, true},
    {"H goes back as Up does", 12, {ch('5'), ch('H')}, 4, 0, true},
    {"I goes back as Page Up does", 12, {ch('5'), ch('I')}, 4, 0, true},
    {"G goes to page 1 as Home does", 12, {ch('5'), ch('G')}, 1, 0, true},
    {"O goes to page 13 as End does", 12, {ch('O')}, 13, 0, true},
    {"F1 shows page 11", 12, {{0, key::f1}}, 11, 0, true},
    {"F3 shows page 13", 12, {{0, 0x3D}}, 13, 0, true},
    {"F4 does nothing", 12, {{0, 0x3E}}, 1, 0, false},
    {"Right does nothing", 12, {{0, key::right}}, 1, 0, false},
    {"one page: Enter rings", 0, {enter}, 1, 1, false},
    {"one page: Up rings", 0, {up}, 1, 1, false},
    {"one page: Home rings", 0, {home}, 1, 1, false},
    {"one page: End rings", 0, {end}, 1, 1, false},
    {"one page: 1 draws it again", 0, {ch('1')}, 1, 0, true},
    {"one page: 2 does nothing", 0, {ch('2')}, 1, 0, false},
};

TEST(Viewer, KeysTurnThePages)
{
    for (const auto& test : viewer_cases) {
        SCOPED_TRACE(test.what);
        ViewerRig rig;
        rig.keys.marking = true;
        for (const Key& k : test.keys)
            rig.keys.key(k);
        rig.keys.type("\x1b");
        EXPECT_EQ(help(rig.con, text_for(test.n), test.n, page), 27);

        // The screen as it stood when Esc was awaited.
        const CellBuffer& last = rig.keys.waits.back();
        EXPECT_EQ(row_of(last, 1), page_row(test.shown, 1));
        EXPECT_EQ(row_of(last, 25).substr(0, 15), status_line(test.shown, test.n + 1).substr(0, 15));
        EXPECT_EQ(last[0].attr != mark, test.redrawn);
        EXPECT_EQ(rig.keys.bells(), test.bells);
    }
}

struct Opening {
    std::vector<Key> keys;
    int n;
    int shown;
    std::size_t width;  // of the status line
};

TEST(Viewer, PageAndStatusLineFillTheScreen)
{
    const Opening openings[] = {
        {{}, 12, 1, 78}, {{ch('9')}, 12, 9, 78}, {{ch(':')}, 12, 10, 79}, {{end}, 12, 13, 79}, {{}, 0, 1, 77},
    };
    for (const auto& opening : openings) {
        SCOPED_TRACE("page " + std::to_string(opening.shown) + " of " + std::to_string(opening.n + 1));
        ViewerRig rig;
        for (const Key& k : opening.keys)
            rig.keys.key(k);
        rig.keys.type("\x1b");
        help(rig.con, text_for(opening.n), opening.n, page);

        const CellBuffer& last = rig.keys.waits.back();
        for (int r = 1; r <= 24; ++r)
            EXPECT_EQ(row_of(last, r), page_row(opening.shown, r)) << "row " << r;
        const std::string status = status_line(opening.shown, opening.n + 1);
        ASSERT_EQ(status.size(), opening.width);
        std::string row_25 = status;
        row_25.resize(console_cols, ' ');
        EXPECT_EQ(row_of(last, 25), row_25);
        for (int c = 1; c <= console_cols; ++c) {
            const std::uint8_t want = c <= static_cast<int>(opening.width) ? 0x70 : 0x07;
            EXPECT_EQ(last[24 * console_cols + c - 1].attr, want) << "row 25, column " << c;
        }
        EXPECT_EQ(last[0].attr, 0x07);
        EXPECT_EQ(last[23 * console_cols + 79].attr, 0x07);
        EXPECT_FALSE(rig.keys.shown_cursor().visible);
        EXPECT_EQ(rig.keys.shown_cursor().row, 24);
        EXPECT_EQ(rig.keys.shown_cursor().col, static_cast<int>(opening.width));
    }
}

TEST(Viewer, StatusLineShowsShadeAndArrows)
{
    ViewerRig rig;
    rig.keys.type("\x1b");
    help(rig.con, thirteen.text, 12, page);
    const std::string row_25 = rig.con.row_text(25);
    EXPECT_EQ(row_25.substr(0, 16), "[SCRN# 1 of 13]\xB1");
    EXPECT_EQ(row_25.substr(16, 38), "PRESS:\xB1<ENTER>\xB1<\x19>\xB1<Pg Dn>\xB1<\x18>\xB1<Pg Up>");
    EXPECT_EQ(row_25.substr(54, 24), "\xB1\xB1+++ <Esc> to EXIT +++\xB1");
}

TEST(Viewer, KeysTypedWhileAPageIsDrawnAreDiscarded)
{
    struct Typed {
        const char* what;
        std::string_view burst;
        int shown;
    };
    const Typed cases[] = {
        {"two Page Downs at once", std::string_view("\0\x51\0\x51", 4), 2},
        {"three Enters at once", "\r\r\r", 2},
        {"End and then Home at once", std::string_view("\0\x4F\0\x47", 4), 13},
    };
    for (const auto& typed : cases) {
        SCOPED_TRACE(typed.what);
        ViewerRig rig;
        rig.keys.burst(typed.burst);
        rig.keys.type("\x1b");
        help(rig.con, thirteen.text, 12, page);
        EXPECT_EQ(rig.con.row_text(1), page_row(typed.shown, 1));
        EXPECT_EQ(rig.keys.bells(), 0);
    }
}

TEST(Viewer, AnEscTypedWithTheKeyBeforeItIsKept)
{
    ViewerRig rig;
    rig.keys.burst("\r\x1b");  // Enter and Esc at once: turn, then close
    EXPECT_EQ(help(rig.con, thirteen.text, 12, page), 27);
    EXPECT_EQ(rig.con.row_text(1), page_row(2, 1));
    EXPECT_TRUE(rig.keys.used_up());
}

TEST(Viewer, AScanCodeLikeEscIsDiscardedWithItsKey)
{
    ViewerRig rig;
    // Page Down and Alt-], whose scan code 0x1B is the code of Esc.
    rig.keys.burst(std::string_view("\0\x51\0\x1b", 4));
    rig.keys.type("\x1b");
    help(rig.con, thirteen.text, 12, page);
    EXPECT_EQ(rig.con.row_text(1), page_row(2, 1));
    EXPECT_TRUE(rig.keys.used_up());
}

TEST(Viewer, APasteTurnsNoPageAndRingsOnce)
{
    ViewerRig rig;
    rig.keys.paste("5\r\r=").type("\x1b");
    help(rig.con, thirteen.text, 12, page);
    EXPECT_EQ(rig.con.row_text(1), page_row(1, 1));
    EXPECT_EQ(rig.keys.bells(), 1);
}

TEST(Viewer, EscShowsTheCursorAndLeavesNormalAttribute)
{
    ViewerRig rig;
    rig.con.set_cursor_shape(CursorShape{3, 9});
    rig.con.textattr(0x1E);
    rig.keys.type("\x1b");
    EXPECT_EQ(help(rig.con, thirteen.text, 12, page), 27);
    // The first page takes the attribute the caller left.
    EXPECT_EQ(rig.con.attr_at(1, 1), 0x1E);
    EXPECT_EQ(rig.con.row_text(1), page_row(1, 1));
    EXPECT_EQ(rig.con.current_attr(), 0x07);
    EXPECT_EQ(rig.con.cursor_shape().start, 3);
    EXPECT_EQ(rig.con.cursor_shape().end, 9);
    rig.con.refresh();
    EXPECT_TRUE(rig.keys.shown_cursor().visible);
}

TEST(InformationPages, EachCommandOpensAtPageOne)
{
    for (const char command : {'I', 'i', '?', '/'}) {
        SCOPED_TRACE(std::string("key ") + command);
        Rig rig;
        rig.started();
        // Closed on page 13 first, so the second opening must start afresh.
        rig.keys.type(std::string(1, command)).press(key::end).type("\x1b");
        rig.keys.type(std::string(1, command));
        rig.run();
        const CellBuffer& shown = rig.keys.shown();
        for (int r = 1; r <= 24; ++r)
            EXPECT_EQ(row_of(shown, r), info_txt[0][r - 1]) << "row " << r;
        EXPECT_EQ(row_of(shown, 25).substr(0, 16), "[SCRN# 1 of 13]\xB1");
        EXPECT_FALSE(rig.keys.shown_cursor().visible);
    }
}

TEST(InformationPages, EscGivesBackTheWorksheetAsItWas)
{
    Rig rig;
    rig.started();
    const CellBuffer before = rig.con.cells();
    rig.keys.type("?").press(key::page_down).press(key::end).type("\x1b");
    rig.run();
    EXPECT_EQ(rig.con.cells(), before);
    EXPECT_EQ(rig.con.wherex(), 78);
    EXPECT_EQ(rig.con.wherey(), 25);
    EXPECT_TRUE(rig.keys.shown_cursor().visible);
    EXPECT_EQ(rig.con.current_attr(), 0x07);
    EXPECT_EQ(rig.keys.bells(), 1);  // the one of start-up
}

}  // namespace
