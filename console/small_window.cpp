#include "small_window.h"

#include <cstddef>
#include <sstream>

namespace {

// A wording: paragraphs, each begun on a row of its own. '_' holds two words
// together ("80_x_24"), and shows as a blank.
using Wording = std::vector<std::string>;

// Longest first; the last ones say no more than how to quit.
std::vector<Wording> wordings(const std::string& need, const std::string& have)
{
    return {
        {"KALVORIN needs a window of " + need + ".", "This one is " + have + ": please make it larger,",
         "or press Q to quit."},
        {"KALVORIN needs a window of " + need + ". This one is " + have +
         ": please make it larger, or press Q to quit."},
        {"KALVORIN needs " + need + "; this is " + have + ".", "Enlarge it, or press Q to quit."},
        {"KALVORIN needs " + need + "; this is " + have + ". Enlarge it, or press Q to quit."},
        {"Needs " + need + ".", "Q quits."},
        {"Needs " + need + ". Q quits."},
        {"Q quits."},
        {"Q"},
    };
}

std::string size_text(int cols, int rows) { return std::to_string(cols) + "_x_" + std::to_string(rows); }

// Wraps a paragraph at `width` onto `out`; false when a word is wider.
bool wrap(const std::string& paragraph, std::size_t width, std::vector<std::string>& out)
{
    std::istringstream words(paragraph);
    std::string word;
    std::string row;
    while (words >> word) {
        if (word.size() > width)
            return false;
        if (row.empty()) {
            row = word;
        } else if (row.size() + 1 + word.size() <= width) {
            row += ' ' + word;
        } else {
            out.push_back(row);
            row = word;
        }
    }
    if (!row.empty())
        out.push_back(row);
    return true;
}

}  // namespace

std::vector<std::string> too_small_message(int cols, int rows, int need_cols, int need_rows)
{
    if (cols < 1 || rows < 1)
        return {};
    for (const Wording& wording : wordings(size_text(need_cols, need_rows), size_text(cols, rows))) {
        std::vector<std::string> out;
        bool fits = true;
        for (const std::string& paragraph : wording)
            fits = fits && wrap(paragraph, static_cast<std::size_t>(cols), out);
        if (!fits || out.size() > static_cast<std::size_t>(rows))
            continue;
        for (std::string& row : out)
            for (char& ch : row)
                if (ch == '_')
                    ch = ' ';
        return out;
    }
    return {};
}
