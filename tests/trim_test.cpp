// The one trim of every room: blanks at either end only, of the set given.
#include "../core/trim.h"

#include <gtest/gtest.h>

namespace {

// Evaluated at compile time, so trimmed must stay constexpr and its default blanks must include
// the space.
static_assert(trimmed("  guy  ") == "guy");

TEST(Trim, TakesOnlyTheBlanksGivenAtEitherEnd)
{
    // Where only the space is a blank, the outer tabs of the 200 text stop the trim at once and
    // shield the spaces inside them.
    const struct {
        std::string_view text, blanks, trimmed;
    } cases[] = {
        {"  3/16 EHS  ", " ", "3/16 EHS"},
        {"3/16 EHS", " ", "3/16 EHS"},
        {"     ", " ", ""},
        {"", " ", ""},
        {"\t 200 \t", " ", "\t 200 \t"},
        {"\t 200 \t", " \t", "200"},
        {" \t\t ", " \t", ""},
        {"a", " \t", "a"},
        {" a\tb ", " \t", "a\tb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimmed(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
}

TEST(Trim, IsAViewIntoTheText)
{
    const std::string_view text = "  L1-N ";
    const std::string_view t = trimmed(text);
    // The same buffer, two blanks in: a result holding its own copy would fail here.
    EXPECT_EQ(t.data(), text.data() + 2);
    EXPECT_EQ(t.size(), 4u);
}

}  // namespace
