// The makeups file (report/makeups.h): the shipped example, metric twins,
// and every way a row or a makeup is refused, each message naming its line
// and column with the file's text escaped.
#include "../report/makeups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds makeups files, typed as strings or read from the shipped example, to read_makeups_file and
// compares what comes back: makeups taken, problems refused, warnings and the count of rows.
// read_text wraps a string in a stream, so most tests need nothing on disk. A false Result means
// the whole file was turned down, while a true one may still carry refused rows, so a test asserts
// the Result before it looks inside. Two tests pass accepted makeups on to makeup_refusal, and one
// to chain_at_tension, to see that the catenary code takes them.
Result<MakeupsFile> read_text(const std::string& text)
{
    std::istringstream in(text);
    return read_makeups_file(in);
}

const std::string header = "makeup,piece,wire,weight_lb_per_ft,length_ft,weight_lb,breaking_strength_lb\n";

TEST(Makeups, TheExampleHoldsAnInsulatedGuyAndARopeWithALeader)
{
    // The folder and the name are joined by the compiler, so EXAMPLES_DIR has to be a string
    // literal.
    std::ifstream in(EXAMPLES_DIR "/makeups.csv", std::ios::binary);
    ASSERT_TRUE(in);
    const Result<MakeupsFile> file = read_makeups_file(in);
    ASSERT_TRUE(file) << file.reason();
    EXPECT_TRUE(file->refused.empty());
    EXPECT_TRUE(file->warnings.empty());
    // Eleven pieces in one makeup and three in the other account for the 14 rows counted below.
    ASSERT_EQ(file->makeups.size(), 2u);
    EXPECT_EQ(file->rows, 14);

    const NamedMakeup* am = find_makeup(*file, "am-insulated");
    ASSERT_NE(am, nullptr);
    ASSERT_EQ(am->makeup.pieces.size(), 11u);
    EXPECT_EQ(makeup_refusal(am->makeup), CatenaryRefusal::none);
    // 3/8 EHS, 0.273 lb/ft and 15,400 lb, with five insulators of 12 lb
    // rated 20,000 lb: the strand is the weakest.
    for (std::size_t i = 0; i < 11; ++i) {
        const MakeupPiece& p = am->makeup.pieces[i];
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(p.kind, i % 2 == 0 ? MakeupPiece::Kind::wire : MakeupPiece::Kind::point);
        EXPECT_EQ(p.weight, i % 2 == 0 ? 0.273 : 12);
        // Three cases: the first wire is 20 ft, the wires at i = 2, 4, 6 and 8 are 80 ft, and the
        // rest hold 0. For a point piece 0 means no length; for the last wire, at i = 10, it means
        // that the wire runs on to the attachment.
        EXPECT_EQ(p.length_ft, i == 0 ? 20 : i % 2 == 0 && i < 10 ? 80 : 0);
        EXPECT_EQ(am->lines[i], static_cast<int>(i) + 2);
    }
    // The least rating wins, 15,400 against 20,000. The tension used next, 1,540 lb, is a tenth of
    // it.
    EXPECT_EQ(am->weakest_lb(), 15400);
    // The guy, 300 ft out and 400 ft up at 1,540 lb at the anchor.
    const ChainResult hung = chain_at_tension(am->makeup, {300, 400}, 1540, TensionAt::anchor);
    ASSERT_TRUE(hung);
    EXPECT_NEAR(hung.guy.intercept_distance_ft, 32.35, 0.005);

    const NamedMakeup* rope = find_makeup(*file, "rope-leader");
    ASSERT_NE(rope, nullptr);
    ASSERT_EQ(rope->makeup.pieces.size(), 3u);
    EXPECT_EQ(rope->makeup.pieces[2].weight, 0.069);
    EXPECT_EQ(rope->wire[2], 15);
    EXPECT_EQ(rope->breaking_strength_lb[1], std::nullopt);  // the splice has no rating given
    // A name has to match whole: "rope" begins "rope-leader" and still finds nothing.
    EXPECT_EQ(find_makeup(*file, "rope"), nullptr);
}

// Metres, kilograms a metre and kilonewtons, as the quantities' own
// factors give them here: 0.3048 m a foot, 1.488164 kg/m a lb/ft,
// 4.4482216 N a pound.
TEST(Makeups, MetricTwinsAreKeptInFeetAndPounds)
{
    // The figures are those of the US example: 0.4063 kg/m is about 0.273 lb/ft, 6.096 m is 20 ft,
    // 0.0533787 kN is about 12 lb and 88.964 kN about 20,000 lb.
    const Result<MakeupsFile> file = read_text(
        "makeup,piece,weight_kg_per_m,length_m,weight_kn,breaking_strength_kn\n"
        "m,1,0.4063,6.096,,\n"
        "m,2,,,0.0533787,88.964\n"
        "m,3,0.4063,,,\n");
    ASSERT_TRUE(file) << file.reason();
    EXPECT_EQ(file->units, Units::si);
    ASSERT_EQ(file->makeups.size(), 1u) << (file->refused.empty() ? "" : file->refused[0].reason);
    const Makeup& m = file->makeups[0].makeup;
    EXPECT_NEAR(m.pieces[0].weight, 0.4063 / 1.48816394, 1e-9);
    EXPECT_NEAR(m.pieces[0].length_ft, 20, 1e-9);
    // The file gives kilonewtons and the factor is in newtons, hence 53.3787 here for the
    // 0.0533787 in the row.
    EXPECT_NEAR(m.pieces[1].weight, 53.3787 / 4.4482216152605, 1e-6);
    EXPECT_NEAR(*file->makeups[0].breaking_strength_lb[1], 88964 / 4.4482216152605, 1e-6);
    // Piece 2 alone has a rating, so it is the weakest; pieces with none are passed over and do
    // not make the answer unknown.
    EXPECT_EQ(file->makeups[0].weakest_lb(), file->makeups[0].breaking_strength_lb[1]);
}

// Rows in any order, makeups between each other's rows, semicolons and
// decimal commas.
TEST(Makeups, RowsComeInAnyOrder)
{
    // With semicolons between fields a comma is a decimal point: "b;1;;0,25;12,5;" is 0.25 lb/ft
    // over 12.5 ft.
    const Result<MakeupsFile> file = read_text("makeup;piece;wire;weight_lb_per_ft;length_ft;weight_lb\n"
                                               "b;2;;1,5;;\n"
                                               "a;3;4;;;\n"
                                               "b;1;;0,25;12,5;\n"
                                               "a;1;4;;100;\n"
                                               "a;2;;;;7,5\n");
    ASSERT_TRUE(file) << file.reason();
    ASSERT_TRUE(file->refused.empty()) << file->refused[0].reason;
    ASSERT_EQ(file->makeups.size(), 2u);
    // Makeups keep the order in which the file first names them, so b comes before a. Within a
    // makeup the piece number decides: b's piece 2 is read first and still ends at index 1.
    EXPECT_EQ(file->makeups[0].name, "b");
    const Makeup& b = file->makeups[0].makeup;
    EXPECT_EQ(b.pieces[0].weight, 0.25);
    EXPECT_EQ(b.pieces[0].length_ft, 12.5);
    EXPECT_EQ(b.pieces[1].weight, 1.5);
    EXPECT_EQ(file->makeups[0].weakest_lb(), std::nullopt);  // weights alone: no strength known
    const Makeup& a = file->makeups[1].makeup;
    ASSERT_EQ(a.pieces.size(), 3u);
    EXPECT_EQ(a.pieces[1].kind, MakeupPiece::Kind::point);
    EXPECT_EQ(a.pieces[1].weight, 7.5);
}

// One bad row, judged alone. An empty column marks a problem of the row as a whole, such as giving
// both a wire and a point weight.
struct RowCase {
    const char* row;
    const char* column;  // of the problem
    const char* says;    // part of its reason
};

// Each row refused, its makeup left out with it: the row's problem names
// its line and column, and the makeup's names how many of its rows went.
TEST(Makeups, RowsRefusedNameTheirColumnAndLeaveTheirMakeupOut)
{
    // Limits are tried from just outside, such as 0 and 501 for a piece from 1 to 500. "nan" must
    // be refused as text, because a NaN is neither below nor above a limit and would slip past a
    // plain comparison.
    const RowCase cases[] = {
        {"m,1,4,,,3,", "", "not both"},
        {"m,1,,,,,", "", "no piece"},
        {"m,,4,,,,", "piece", "empty"},
        {"m,0,4,,,,", "piece", "is outside 1 to 500"},
        {"m,501,4,,,,", "piece", "is outside 1 to 500"},
        {"m,1.5,4,,,,", "piece", "not a whole number"},
        {"m,1,20,,,,", "wire", "is outside 1 to 19"},
        {"m,1,3.5,,,,", "wire", "not a whole number"},
        {"m,1,x,,,,", "wire", "\"x\" is not a number"},
        {"m,1,,0,,,", "weight_lb_per_ft", "is outside 0.01 to 999.999"},
        {"m,1,4,,0,,", "length_ft", "is outside above 0 to 20000"},
        {"m,1,4,,-5,,", "length_ft", "outside"},
        {"m,1,,,,-1,", "weight_lb", "is outside 0 to 99999.9"},
        {"m,1,,,10,5,", "length_ft", "a point piece has no length"},
        {"m,1,4,,,,0", "breaking_strength_lb", "outside"},
        {"m,1,4,,nan,,", "length_ft", "not a number"},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.row);
        const Result<MakeupsFile> file = read_text(header + "m,2,4,,,,\n" + c.row + "\nother,1,4,,,,\n");
        ASSERT_TRUE(file) << file.reason();
        ASSERT_EQ(file->makeups.size(), 1u);
        EXPECT_EQ(file->makeups[0].name, "other");
        ASSERT_EQ(file->refused.size(), 2u);
        EXPECT_EQ(file->refused[0].line, 3);
        EXPECT_EQ(file->refused[0].column, c.column);
        EXPECT_NE(file->refused[0].reason.find(c.says), std::string::npos) << file->refused[0].reason;
        EXPECT_EQ(file->refused[1].line, 2);
        EXPECT_EQ(file->refused[1].guy, "m");
        EXPECT_EQ(file->refused[1].reason, "makeup \"m\" left out: 1 of its rows was refused");
    }
}

// Rows that pass one by one but do not add up to a guy. Unlike RowCase, the reason here is the
// whole message and is compared for equality.
struct MakeupCase {
    const char* rows;
    int line;
    const char* column;
    const char* reason;
};

TEST(Makeups, MakeupsWhosePiecesMakeNoGuyAreRefused)
{
    const MakeupCase cases[] = {
        {"m,1,4,,10,,\nm,3,4,,,,\n", 2, "piece",
         "makeup \"m\" lacks piece 2 (its pieces run to 3): number them 1, 2, ... from the anchor"},
        {"m,2,4,,,,\n", 2, "piece",
         "makeup \"m\" lacks piece 1 (its pieces run to 2): number them 1, 2, ... from the anchor"},
        {"m,1,4,,10,,\nm,2,4,,,,\nm,1,4,,10,,\n", 4, "piece",
         "makeup \"m\": piece 1 is given again (first at line 2); one row a piece"},
        {"m,1,,,,5,\n", 2, "piece",
         "makeup \"m\" has no wire piece: a guy runs from its anchor to the tower on wire"},
        {"m,1,,,,5,\nm,2,4,,,,\n", 2, "piece",
         "makeup \"m\": piece 1 is a point piece, which at the anchor hangs on the anchor, not on the guy; "
         "begin with the wire piece below it"},
        {"m,1,4,,,,\nm,2,,,,5,\n", 3, "piece",
         "makeup \"m\": piece 2, a point piece, comes after the last wire piece (piece 1), where it would "
         "hang on the tower; end with the wire piece above it"},
        {"m,1,4,,,,\nm,2,,,,5,\nm,3,4,,,,\n", 2, "length_ft",
         "makeup \"m\": piece 1, a wire piece below the last, has no length; only the last wire piece runs "
         "on to the attachment"},
        {"m,1,4,,10,,\nm,2,4,,10,,\n", 3, "length_ft",
         "makeup \"m\": piece 2, the last wire piece, has a length; it runs on to the attachment, so leave "
         "it empty"},
    };
    for (const MakeupCase& c : cases) {
        SCOPED_TRACE(c.rows);
        const Result<MakeupsFile> file = read_text(header + c.rows);
        ASSERT_TRUE(file) << file.reason();
        EXPECT_TRUE(file->makeups.empty());
        // One problem a makeup, even where two rules are broken: a lone point piece both lacks a
        // wire and begins at the anchor, and just the missing wire is reported.
        ASSERT_EQ(file->refused.size(), 1u);
        EXPECT_EQ(file->refused[0].line, c.line);
        EXPECT_EQ(file->refused[0].column, c.column);
        EXPECT_EQ(file->refused[0].reason, c.reason);
        EXPECT_EQ(file->refused[0].guy, "m");
    }
}

TEST(Makeups, FilesThatCannotBeReadAreRefusedWhole)
{
    // Faults of the header leave no way to read any row, so the Result itself is false and carries
    // the reason.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "the file is empty: it needs a header and a row for each piece"},
        {"piece,wire,length_ft\n", "the header lacks makeup"},
        {"makeup,wire,length_ft\n", "the header lacks piece"},
        {"makeup,piece,length_ft,weight_lb\n", "the header lacks wire (or weight_lb_per_ft)"},
        {"makeup,piece,wire,length_ft,weight_kn\n",
         "the header mixes US and metric units (\"weight_kn\"): give every quantity in one of them"},
        {"makeup,piece,wire,wire\n", "the header names \"wire\" twice"},
    };
    for (const auto& c : cases) {
        const Result<MakeupsFile> file = read_text(c.text);
        ASSERT_FALSE(file) << c.text;
        EXPECT_EQ(file.reason(), c.reason);
    }
    // A column the reader does not know costs only a warning; the row's "red" is ignored and the
    // makeup is kept.
    const Result<MakeupsFile> extra = read_text("makeup,piece,wire,colour\nm,1,4,red\n");
    ASSERT_TRUE(extra);
    ASSERT_EQ(extra->warnings.size(), 1u);
    EXPECT_EQ(extra->warnings[0], "column \"colour\" is not a column of a makeups file: it is not used");
    EXPECT_EQ(extra->makeups.size(), 1u);
}

// Text that would work a terminal reaches no message as it is.
TEST(Makeups, TheFilesTextIsEscapedInEveryMessage)
{
    // ESC ] 0 ; begins a terminal's set-title sequence and BEL ends it, so printed raw this would
    // change the window's title.
    const std::string esc = "\x1b]0;owned\x07";
    const Result<MakeupsFile> file = read_text(header + "m" + esc + ",1,4,,,,\n" + "m,1," + esc + ",,,,\n" +
                                               "m\xe2\x80\x8b,1,4,,,,\n" + "\xff,1,4,,,,\n");
    ASSERT_TRUE(file) << file.reason();
    ASSERT_EQ(file->refused.size(), 5u);
    EXPECT_EQ(file->refused[0].reason, "the makeup's name holds a control character");
    EXPECT_EQ(file->refused[0].column, "makeup");
    EXPECT_EQ(file->refused[1].reason, "\"\\x1b]0;owned\\x07\" is not a number");
    EXPECT_EQ(file->refused[1].column, "wire");
    EXPECT_NE(file->refused[2].reason.find("\\u200b"), std::string::npos) << file->refused[2].reason;
    EXPECT_EQ(file->refused[3].reason, "the makeup's name is not valid UTF-8");
    // The makeup of the row whose name could be read goes with it.
    EXPECT_EQ(file->refused[4].reason, "makeup \"m\" left out: 1 of its rows was refused");
    for (const Problem& p : file->refused)
        for (const char c : p.reason)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ||
                         static_cast<unsigned char>(c) == 0xff)
                << p.reason;
}

// What the reader holds is the rows it takes, however many makeups and
// refused rows the file has: counted, not timed.
TEST(Makeups, HoldsNoMoreThanItsRows)
{
    std::string text = header;
    // An odd number of pieces lets wire and point alternate and still begin and end on wire.
    // Pieces 2, 4 and so on are 12 lb points, odd ones below 21 are 40 ft wires, and the 21st has
    // no length, as the last wire must.
    const int makeups = 2000, pieces = 21;
    for (int m = 0; m < makeups; ++m)
        for (int p = 1; p <= pieces; ++p)
            text += "guy-" + std::to_string(m) + "," + std::to_string(p) +
                    (p % 2 == 0   ? ",,,,12,\n"
                     : p < pieces ? ",4,,40,,\n"
                                  : ",4,,,,\n");
    // And as many rows again of a makeup that gives its last piece again and again.
    for (int i = 0; i < makeups * pieces; ++i)
        text += "again,500,4,,,,\n";
    // By now the text has 84,000 rows: 42,000 good ones and as many repeats of one piece, numbered
    // at the highest allowed.
    const Result<MakeupsFile> file = read_text(text);
    ASSERT_TRUE(file) << file.reason();
    ASSERT_EQ(file->makeups.size(), static_cast<std::size_t>(makeups))
        << (file->refused.empty() ? "" : file->refused[0].reason);
    std::size_t held = 0;
    for (const NamedMakeup& m : file->makeups)
        held += m.makeup.pieces.size();
    EXPECT_EQ(held, static_cast<std::size_t>(makeups * pieces));
    // Rows counts what was kept, 42,000, not the 84,000 read.
    EXPECT_EQ(file->rows, makeups * pieces);
    // The repeated makeup is one problem, not one a row.
    ASSERT_EQ(file->refused.size(), 1u);
    EXPECT_EQ(file->refused[0].guy, "again");
}

// The example with bytes changed, dropped and doubled at random: every
// makeup read is one the chain takes, and no message holds a byte that
// would work a terminal.
TEST(Makeups, ChangedBytesGiveMakeupsTheChainTakesOrEscapedMessages)
{
    std::ifstream in(EXAMPLES_DIR "/makeups.csv", std::ios::binary);
    const std::string example{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(example.empty());
    // A fixed start makes each run try the same texts, so a failure can be repeated.
    std::uint64_t state = 36;
    // A linear congruential generator; unsigned overflow wraps, which it relies on. The low bits
    // of such a state repeat quickly, so the shift takes the high 31. The bound n must not be 0.
    const auto next = [&](std::uint64_t n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % n;
    };
    // Bytes that mean something to the reader or to a terminal. As a brace list it gets no
    // terminator, so sizeof is 15 and the zero byte is one of the choices.
    const char bytes[] = {',', ';', '\n',   '"',    '0',    '1',    '9', '.',
                          '-', 'e', '\x1b', '\x00', '\x80', '\xff', ' '};
    // The cast is needed where char is signed: 0x80 would otherwise be negative, thus below 0x20,
    // and good UTF-8 would count as unclean.
    const auto clean = [](const std::string& text) {
        for (const char c : text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return false;
        return true;
    };
    int makeups = 0;
    for (int n = 0; n < 3000; ++n) {
        std::string text = example;
        // One to four edits. Each can drop one byte at most, so an example of four bytes or more
        // never leaves next a size of 0.
        for (std::uint64_t k = 1 + next(4); k > 0; --k) {
            const std::size_t at = static_cast<std::size_t>(next(text.size()));
            switch (next(3)) {
            case 0:
                text[at] = bytes[next(sizeof bytes)];
                break;
            case 1:
                text.erase(at, 1);
                break;
            default:
                text.insert(at, 1, text[at]);
                break;
            }
        }
        const Result<MakeupsFile> file = read_text(text);
        // Turning the whole file down is a fair outcome for a damaged text, provided that the
        // reason is fit to print.
        if (!file) {
            EXPECT_TRUE(clean(file.reason())) << file.reason();
            continue;
        }
        for (const NamedMakeup& m : file->makeups) {
            ++makeups;
            EXPECT_EQ(makeup_refusal(m.makeup), CatenaryRefusal::none) << m.name;
            // These lists run beside the pieces and are read by the same index, so their sizes
            // must agree.
            EXPECT_EQ(m.wire.size(), m.makeup.pieces.size());
            EXPECT_EQ(m.breaking_strength_lb.size(), m.makeup.pieces.size());
        }
        for (const Problem& p : file->refused)
            EXPECT_TRUE(clean(p.reason) && clean(p.column)) << p.reason;
        for (const std::string& w : file->warnings)
            EXPECT_TRUE(clean(w)) << w;
    }
    // Guards against an empty success: if nearly every text were refused, the checks on makeups
    // would hardly run.
    EXPECT_GT(makeups, 1000);
}

}  // namespace
