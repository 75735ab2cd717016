// The message of a window too small for the worksheet, at every size below
// 80 x 24: whole, readable, inside the window.
#include "../console/small_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// The message read as running text, a blank between its rows.
std::string as_text(const Rows& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += (text.empty() ? "" : " ") + row;
    return text;
}

// Each thing the message may say, read whole, for a window of cols x rows.
std::vector<std::string> whole_messages(int cols, int rows)
{
    const std::string have = std::to_string(cols) + " x " + std::to_string(rows);
    return {
        "KALVORIN needs a window of 80 x 24. This one is " + have +
            ": please make it larger, or press Q to quit.",
        "KALVORIN needs 80 x 24; this is " + have + ". Enlarge it, or press Q to quit.",
        "Needs 80 x 24. Q quits.",
        "Q quits.",
        "Q",
    };
}

TEST(TooSmallMessage, AtEverySizeIsWholeAndInsideTheWindow)
{
    for (int cols = 1; cols <= 80; ++cols)
        for (int rows = 1; rows <= 24; ++rows) {
            if (cols == 80 && rows == 24)
                continue;
            SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
            const Rows message = too_small_message(cols, rows, 80, 24);
            ASSERT_FALSE(message.empty());
            EXPECT_LE(message.size(), static_cast<std::size_t>(rows));
            for (const std::string& row : message) {
                EXPECT_LE(row.size(), static_cast<std::size_t>(cols)) << row;
                EXPECT_FALSE(row.empty());
                EXPECT_NE(row.front(), ' ') << row;
                EXPECT_NE(row.back(), ' ') << row;
            }
            const std::vector<std::string> whole = whole_messages(cols, rows);
            EXPECT_NE(std::find(whole.begin(), whole.end(), as_text(message)), whole.end())
                << as_text(message);
        }
}

TEST(TooSmallMessage, SaysTheMostThatFits)
{
    struct Case {
        int cols, rows;
        Rows message;
    };
    const Case cases[] = {
        {79,
         24,
         {"KALVORIN needs a window of 80 x 24.", "This one is 79 x 24: please make it larger,",
          "or press Q to quit."}},
        {80, 1, {"KALVORIN needs 80 x 24; this is 80 x 1. Enlarge it, or press Q to quit."}},
        {30,
         10,
         {"KALVORIN needs a window of", "80 x 24.", "This one is 30 x 10: please", "make it larger,",
          "or press Q to quit."}},
        {20, 5, {"KALVORIN needs", "80 x 24; this is", "20 x 5.", "Enlarge it, or press", "Q to quit."}},
        {14, 2, {"Needs 80 x 24.", "Q quits."}},
        {8, 1, {"Q quits."}},
        {7, 3, {"Q", "quits."}},
        {5, 1, {"Q"}},
        {1, 1, {"Q"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(too_small_message(c.cols, c.rows, 80, 24), c.message) << c.cols << " x " << c.rows;
}

}  // namespace
