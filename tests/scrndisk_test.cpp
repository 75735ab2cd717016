#include "support.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string prompt = "SAVE TO <DR:FILENAME.EXT>: ";

// Each capture runs in a fresh directory of its own, which is the working
// directory, so that relative names land there.
struct Capture : ::testing::Test {
    Rig rig;
    fs::path old_dir = fs::current_path();
    TempFolder folder{"kalvorin-capture"};
    const fs::path& dir = folder.path();

    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        fs::current_path(dir);
        rig.started();
    }
    void TearDown() override { fs::current_path(old_dir); }

    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        return names;
    }
    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string padded(const std::string& name) { return name + std::string(24 - name.size(), ' '); }
};

TEST_F(Capture, EmptyEscapedOrBlankLedAnswerOpensNothing)
{
    struct Case {
        const char* keys;
        const char* left_on_row;
    };
    for (const Case c : {Case{"\r", ""}, Case{"out.txt\x1b", "out.txt"}, Case{" out.txt\r", " out.txt"}}) {
        SCOPED_TRACE(c.keys);
        rig.keys.type(c.keys);
        const int bells = rig.keys.bells();
        save_scrn_to_disk(rig.con);
        EXPECT_TRUE(entries().empty());
        const std::string left = prompt + c.left_on_row;
        EXPECT_EQ(rig.row(25), left + std::string(80 - left.size(), ' '));
        EXPECT_EQ(rig.keys.bells(), bells);
        EXPECT_TRUE(rig.keys.pauses().empty());
    }
}

TEST_F(Capture, GoodNameWritesRows1To24ByteForByte)
{
    // Codes that a text file would mangle must come out as they are.
    Cell* screen = rig.con.memory();
    screen[21 * 80 + 0] = Cell{0x00, 0x07};
    screen[21 * 80 + 1] = Cell{0x0D, 0x07};
    screen[21 * 80 + 2] = Cell{0x0A, 0x07};
    screen[21 * 80 + 3] = Cell{0xB1, 0x07};
    screen[23 * 80 + 79] = Cell{0xFF, 0x07};
    std::ofstream(dir / "screen.txt") << std::string(3000, 'z');  // an older, longer file
    std::string want;
    for (int r = 1; r <= 24; ++r)
        want += rig.row(r) + "\r\n";

    rig.keys.type("screen.txt\r");
    save_scrn_to_disk(rig.con);

    const std::string file = contents(dir / "screen.txt");
    EXPECT_EQ(file.size(), 1968u);
    EXPECT_EQ(file, want);
    EXPECT_EQ(entries(), std::vector<std::string>{"screen.txt"});
    for (int r = 1; r <= 24; ++r)
        EXPECT_EQ(rig.row(r) + "\r\n", want.substr(static_cast<std::size_t>(r - 1) * 82, 82)) << r;
    EXPECT_EQ(rig.row(25), std::string(80, ' '));
    EXPECT_EQ(rig.con.wherex(), 80);
    EXPECT_EQ(rig.con.wherey(), 24);
    EXPECT_EQ(rig.keys.bells(), 1);
    EXPECT_TRUE(rig.keys.pauses().empty());
}

TEST_F(Capture, SCommandSavesAndRedrawsTheCommandLine)
{
    rig.keys.type("S"
                  "sub/a.txt\r");
    fs::create_directory(dir / "sub");
    std::string want;
    for (int r = 1; r <= 24; ++r)
        want += rig.row(r) + "\r\n";
    const std::string command_line = rig.row(25);
    rig.run();
    EXPECT_EQ(contents(dir / "sub" / "a.txt"), want);
    EXPECT_EQ(rig.row(25), command_line);
    EXPECT_EQ(rig.attr(1, 25), 0xF0);
    EXPECT_EQ(rig.con.wherex(), 78);
}

TEST_F(Capture, DeviceFileIsWrittenLikeAFile)
{
    rig.keys.type("/dev/null\r");
    save_scrn_to_disk(rig.con);
    EXPECT_EQ(rig.row(25), std::string(80, ' '));
    EXPECT_EQ(rig.keys.bells(), 1);
    EXPECT_TRUE(rig.keys.pauses().empty());
}

TEST_F(Capture, FailureStaysInSightAndLosesNothing)
{
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    struct Case {
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        {"nodir/out.txt", "!! CANNOT SAVE TO: " + padded("nodir/out.txt") + " !!"},
        {"pipe", "!! CANNOT SAVE TO: " + padded("pipe") + " !!"},  // no reader: no hang
        {".", "!! CANNOT SAVE TO: " + padded(".") + " !!"},
        {"/dev/full", "!! FILE/DEVICE ERROR !! "},  // fails only when flushed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "/dev/full" && access("/dev/full", W_OK) != 0)
            continue;
        Rig one;
        one.started();
        const CellBuffer before = one.con.cells();
        const std::int64_t start = one.keys.now_ms();
        one.keys.type(std::string(c.name) + "\r");
        one.keys.at(start + 1000, {'v'});  // typed while the message shows
        save_scrn_to_disk(one.con);

        const std::string row = one.row(25);
        EXPECT_EQ(row.substr(0, c.message.size()), c.message);
        EXPECT_EQ(row.substr(c.message.size()), std::string(80 - c.message.size(), ' '));
        EXPECT_EQ(one.keys.bells(), 2);
        ASSERT_EQ(one.keys.pauses().size(), 1u);
        EXPECT_EQ(one.keys.pauses()[0].ms, 2000);
        const CellBuffer& shown = one.keys.pauses()[0].cells;
        for (std::size_t i = 0; i < c.message.size(); ++i)
            EXPECT_EQ(shown[24 * 80 + i].ch, static_cast<std::uint8_t>(c.message[i])) << i;
        EXPECT_EQ(one.keys.now_ms(), start + 2000);
        for (int i = 0; i < 24 * 80; ++i)
            ASSERT_EQ(one.con.cells()[i], before[i]) << "cell " << i;
        EXPECT_TRUE(one.con.kbhit());
        EXPECT_EQ(one.con.getch(), 'v');
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"pipe"});
}

// The screen a save writes: rows 1-24, each ended by CR LF.
std::string screen_text(const Rig& rig)
{
    std::string text;
    for (int r = 1; r <= 24; ++r)
        text += rig.row(r) + "\r\n";
    return text;
}

// Saves under `name` in a child, after `setup` has limited it; the child
// tells what row 25 showed.
std::string save_in_child(Rig& rig, const std::string& name, const std::function<void()>& setup)
{
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        setup();
        rig.keys.type(name + "\r");
        save_scrn_to_disk(rig.con);
        const std::string row = rig.row(25);
        const bool told = write(out[1], row.data(), row.size()) == static_cast<ssize_t>(row.size());
        _exit(told ? 0 : 1);
    }
    close(out[1]);
    std::string row(80, '\0');
    const ssize_t n = read(out[0], row.data(), row.size());
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child ended with status " + std::to_string(status);
    row.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return row;
}

// Files may hold no more than `limit` bytes, as under `ulimit -f`: the write
// past it fails, its signal taken as the terminal takes it.
std::function<void()> file_size_limit(rlim_t limit)
{
    return [limit] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        setrlimit(RLIMIT_FSIZE, &small);
    };
}

TEST_F(Capture, AFailedSaveLeavesTheOldFileAsItWasAndNoOtherFile)
{
    const std::string old = "guy,tension\r\n1,4500\r\n";
    std::ofstream(dir / "keep.csv") << old;
    chmod("keep.csv", 0640);
    for (const char* name : {"keep.csv", "new.csv"}) {
        SCOPED_TRACE(name);
        const std::string row = save_in_child(rig, name, file_size_limit(1024));
        EXPECT_EQ(row.substr(0, 24), "!! FILE/DEVICE ERROR !! ");
        EXPECT_EQ(contents(dir / "keep.csv"), old);
        EXPECT_EQ(fs::status(dir / "keep.csv").permissions(), fs::perms(0640));
        EXPECT_EQ(entries(), std::vector<std::string>{"keep.csv"});
    }
}

TEST_F(Capture, ASaveReplacesAFileKeepingItsPermissionsAndANewFileTakesTheUmasks)
{
    std::ofstream(dir / "keep.csv") << std::string(3000, 'z');
    chmod("keep.csv", 0604);
    const mode_t old_mask = umask(027);
    for (const char* name : {"keep.csv", "new.csv"}) {
        rig.con.gotoxy(1, 25);
        const std::string want = screen_text(rig);
        rig.keys.type(std::string(name) + "\r");
        save_scrn_to_disk(rig.con);
        EXPECT_EQ(contents(dir / name), want) << name;
    }
    umask(old_mask);
    EXPECT_EQ(fs::status(dir / "keep.csv").permissions(), fs::perms(0604));
    EXPECT_EQ(fs::status(dir / "new.csv").permissions(), fs::perms(0640));
    std::vector<std::string> names = entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"keep.csv", "new.csv"}));
}

TEST_F(Capture, ThroughALinkTheFileIsReplacedAndTheLinkStays)
{
    fs::create_directory(dir / "site");
    std::ofstream(dir / "site" / "real.csv") << "old";
    fs::create_symlink("site/real.csv", dir / "link.csv");
    rig.keys.type("link.csv\r");
    save_scrn_to_disk(rig.con);
    EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
    EXPECT_EQ(contents(dir / "site" / "real.csv"), screen_text(rig));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "site"), fs::directory_iterator()), 1);
}

// Its directory is open to all: the file's own permission is what refuses.
TEST_F(Capture, AFileTheUserMayNotWriteIsNotSavedOver)
{
    std::ofstream(dir / "locked.csv") << "old";
    chmod("locked.csv", 0444);
    chmod(dir.c_str(), 0777);
    // Root writes every file: the save is made as another user.
    const std::string row = save_in_child(rig, "locked.csv", [] {
        if (geteuid() == 0 && setuid(65534) != 0)
            _exit(2);
    });
    EXPECT_EQ(row.substr(0, 19), "!! CANNOT SAVE TO: ");
    EXPECT_EQ(contents(dir / "locked.csv"), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"locked.csv"});
}

TEST_F(Capture, AFifoWithAReaderIsWrittenDirectly)
{
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    const int reader = open("pipe", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    rig.keys.type("pipe\r");
    save_scrn_to_disk(rig.con);
    std::string got(4096, '\0');
    const ssize_t n = read(reader, got.data(), got.size());
    close(reader);
    got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(got, screen_text(rig));
    EXPECT_EQ(entries(), std::vector<std::string>{"pipe"});
}

}  // namespace

// A result wider than its field runs over the cells to its right while it
// stands; the next value in the field gives those cells back to the
// worksheet, on the screen and in a saved screen.
TEST_F(Capture, WideValueLeavesNothingBesideItsField)
{
    std::size_t widest_15 = 0, widest_19 = 0;
    auto reach = [&](int row) {
        const std::string text = rig.row(row);
        std::size_t last = 25;
        while (last < 80 && text[last] == page_1_text[row - 1][last])
            ++last;
        return last == 80 ? 0 : last + 1;  // first column differing from the image
    };
    rig.keys.before_each_key = [&] {
        widest_15 = std::max(widest_15, reach(15));
        widest_19 = std::max(widest_19, reach(19));
    };
    const std::uint8_t down = key::down;
    rig.keys.press(down).type("300\r").press(down).type("400\r");
    rig.keys.press(down).press(down).press(down).type("0.273\r");
    // An angle a hair short of the guy's own: the tension runs to billions.
    rig.keys.press(down).type("53.1301024\r").type("50\r");
    rig.keys.press(down).press(down).type("10\r").press(down).type("999\r").type("4.3\r");
    rig.keys.press(down).type("Sshot.txt\r");
    rig.run();

    EXPECT_GT(widest_15, 0u) << "the wide tension was shown at full width";
    EXPECT_GT(widest_19, 0u) << "the wide pulse tension was shown at full width";
    char field[16];
    std::snprintf(field, sizeof field, "%8.1f", rig.ws->intr_tens);
    std::string row_15 = page_1_text[14];
    row_15.replace(17, 8, field);
    std::snprintf(field, sizeof field, "%8.1f", rig.ws->pulse_tens);
    std::string row_19 = page_1_text[18];
    row_19.replace(17, 8, field);
    EXPECT_EQ(rig.row(15).substr(15), row_15.substr(15));
    EXPECT_EQ(rig.row(19).substr(15), row_19.substr(15));
    EXPECT_EQ(rig.row(15).substr(17, 8), "   750.0");

    const std::string saved = contents(dir / "shot.txt");
    ASSERT_EQ(saved.size(), 1968u);
    EXPECT_EQ(saved.substr(14 * 82 + 15, 65), row_15.substr(15));
    EXPECT_EQ(saved.substr(18 * 82 + 15, 65), row_19.substr(15));
}
