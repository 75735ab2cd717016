// Pasted text on the worksheet: its first line typed into an open entry, the
// guy line table's answer or the save prompt up to the field's length, never
// read as keys; anywhere else dropped with one bell.
#include "support.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string menu = "PRESS ! ! <G>uy Line Table, <S>ave_Scrn, <C>lear DATA, <?/I>nfo, <Esc/Q>uit < > ";

TEST(Paste, OnTheCommandLineIsDroppedWithOneBell)
{
    const fs::path old_dir = fs::current_path();
    const TempFolder folder("kalvorin-paste");
    const fs::path& dir = folder.path();
    ASSERT_FALSE(dir.empty());
    fs::current_path(dir);
    Rig rig;
    rig.started();
    const int bells = rig.keys.bells();
    // As keys it would open the save prompt and save to "ummary of tower".
    rig.keys.paste("Summary of tower 7 readings\r");
    rig.run();
    EXPECT_EQ(rig.row(25), menu);
    EXPECT_EQ(rig.keys.bells(), bells + 1);
    EXPECT_TRUE(fs::is_empty(dir));
    fs::current_path(old_dir);
}

struct EntryPaste {
    const char* name;
    std::string pasted;
    std::string typed_after;  // then Enter
    double stored;
    int bells;
};

// ctest shows the case by its name, not as bytes.
void PrintTo(const EntryPaste& c, std::ostream* out) { *out << c.name; }

class PasteIntoAnEntry : public ::testing::TestWithParam<EntryPaste> {};

TEST_P(PasteIntoAnEntry, TypesItsCharactersOnly)
{
    const EntryPaste& c = GetParam();
    Rig rig;
    rig.started();
    rig.keys.press(key::down).paste(c.pasted).type(c.typed_after + "\r");
    const int bells = rig.keys.bells();
    rig.run();
    EXPECT_EQ(rig.ws->guy_dist, c.stored);
    EXPECT_EQ(rig.keys.bells(), bells + c.bells);
    EXPECT_EQ(rig.row(25).substr(0, 16), "ANCHOR DISTANCE:");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasteIntoAnEntry,
    ::testing::Values(EntryPaste{"a number", "312.5", "", 312.5, 0},
                      EntryPaste{"then typed on", "31", "2", 312, 0},
                      // A line end in the paste is no Enter, and lines are
                      // never run together into one number.
                      EntryPaste{"only the first of three lines", "300\n400\n0.273", "", 300, 1},
                      EntryPaste{"only the first of lines ended by CR LF", "3\r\n1\t2", "", 3, 1},
                      EntryPaste{"a line and its end", "312\r\n", "", 312, 0},
                      EntryPaste{"a line end first takes nothing", "\n312", "5", 5, 1},
                      EntryPaste{"tabs dropped", "3\t1\t2", "", 312, 0},
                      // ? and / open the pop-up when typed and are never
                      // part of a value: neither is taken from a paste.
                      EntryPaste{"question marks and slashes dropped", "12?5/7", "", 1257, 0},
                      // The eleventh character does not fit: one bell for it.
                      EntryPaste{"cut at the field's length", "1.23456789012345", "", 1.23456789, 1},
                      EntryPaste{"nothing pasted", "", "5", 5, 0}),
    [](const auto& info) {
        std::string name;
        for (const char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(Paste, IntoThePulsePeriodTakesTheFirstLine)
{
    Rig rig;
    rig.started();
    rig.keys.press(key::up).press(key::up).paste("1\n5").type("\r");
    const int bells = rig.keys.bells();
    rig.run();
    EXPECT_EQ(rig.row(25).substr(0, 16), "PULSE TX PERIOD:");
    EXPECT_EQ(rig.ws->pulse_tx, 1);
    EXPECT_EQ(rig.keys.bells(), bells + 1);
}

TEST(Paste, IntoTheGuyLineTableAnswer)
{
    Rig rig;
    rig.started();
    rig.keys.type("G").paste("4").type("\r");
    rig.run();
    EXPECT_EQ(std::string(rig.ws->guy_type), " 3/8  EHS  7-strand ");
}

TEST(Paste, IntoTheSavePromptUpToItsLength)
{
    Rig rig;
    rig.started();
    rig.keys.type("S").paste(std::string(30, 'x'));
    const int bells = rig.keys.bells();
    rig.run();
    EXPECT_EQ(rig.row(25).substr(0, 27 + 24), "SAVE TO <DR:FILENAME.EXT>: " + std::string(24, 'x'));
    EXPECT_EQ(rig.row(25)[27 + 24], ' ');
    EXPECT_EQ(rig.keys.bells(), bells + 1);
}

// A file name keeps its slashes; its first line is the name.
TEST(Paste, IntoTheSavePromptTakesTheFirstLineWithItsSlashes)
{
    Rig rig;
    rig.started();
    rig.keys.type("S").paste("site/7?.txt\nrm -r site");
    const int bells = rig.keys.bells();
    rig.run();
    EXPECT_EQ(rig.row(25).substr(0, 27 + 12), "SAVE TO <DR:FILENAME.EXT>: site/7?.txt ");
    EXPECT_EQ(rig.keys.bells(), bells + 1);
}

TEST(Paste, AtTheQuitQuestionAndOnAPopUpRingsAndWaits)
{
    Rig rig;
    rig.started();
    rig.keys.type("q").paste("y");
    rig.keys.type("n");
    const int bells = rig.keys.bells();
    EXPECT_FALSE(rig.run());  // "y" pasted did not quit
    EXPECT_EQ(rig.row(25), menu);
    // The question's bell, the paste's, and the bell of the answer No.
    EXPECT_EQ(rig.keys.bells(), bells + 3);

    Rig popup;
    popup.started();
    popup.keys.press(key::down).type("?").paste("1").type("5\r");
    const int popup_bells = popup.keys.bells();
    popup.run();
    // The paste neither closed the pop-up nor was typed; the 5 closed it.
    EXPECT_EQ(popup.ws->guy_dist, 0);
    EXPECT_EQ(popup.keys.bells(), popup_bells + 1);
}

}  // namespace
