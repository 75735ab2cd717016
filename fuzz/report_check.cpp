#include "report_check.h"

#include "csv.h"
#include "report.h"
#include "text.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// A strict JSON reader that only says whether the text is one.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : s_(text) {}

    bool document()
    {
        blanks();
        if (!value(0))
            return false;
        blanks();
        return i_ == s_.size();
    }

private:
    bool value(int depth)
    {
        if (depth > 64 || i_ >= s_.size())
            return false;
        switch (s_[i_]) {
        case '{':
            return members(depth);
        case '[':
            return elements(depth);
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number();
        }
    }

    bool members(int depth)
    {
        ++i_;
        blanks();
        if (peek('}'))
            return ++i_, true;
        for (;;) {
            blanks();
            if (!peek('"') || !string())
                return false;
            blanks();
            if (!peek(':'))
                return false;
            ++i_;
            blanks();
            if (!value(depth + 1))
                return false;
            blanks();
            if (peek('}'))
                return ++i_, true;
            if (!peek(','))
                return false;
            ++i_;
        }
    }

    bool elements(int depth)
    {
        ++i_;
        blanks();
        if (peek(']'))
            return ++i_, true;
        for (;;) {
            blanks();
            if (!value(depth + 1))
                return false;
            blanks();
            if (peek(']'))
                return ++i_, true;
            if (!peek(','))
                return false;
            ++i_;
        }
    }

    bool string()
    {
        const std::size_t from = ++i_;
        for (;;) {
            if (i_ >= s_.size())
                return false;
            const auto c = static_cast<unsigned char>(s_[i_]);
            if (c == '"')
                break;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                ++i_;
                if (i_ >= s_.size())
                    return false;
                if (s_[i_] == 'u') {
                    for (int k = 1; k <= 4; ++k)
                        if (i_ + k >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_ + k])))
                            return false;
                    i_ += 4;
                } else if (std::string_view("\"\\/bfnrt").find(s_[i_]) == std::string_view::npos) {
                    return false;
                }
            }
            ++i_;
        }
        const bool ok = valid_utf8(s_.substr(from, i_ - from));
        ++i_;
        return ok;
    }

    bool number()
    {
        const std::size_t from = i_;
        if (peek('-'))
            ++i_;
        if (peek('0')) {
            ++i_;
        } else if (!digits()) {
            return false;
        }
        if (peek('.')) {
            ++i_;
            if (!digits())
                return false;
        }
        if (peek('e') || peek('E')) {
            ++i_;
            if (peek('+') || peek('-'))
                ++i_;
            if (!digits())
                return false;
        }
        return i_ > from;
    }

    bool digits()
    {
        const std::size_t from = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
            ++i_;
        return i_ > from;
    }

    bool word(std::string_view w)
    {
        if (s_.substr(i_, w.size()) != w)
            return false;
        i_ += w.size();
        return true;
    }

    bool peek(char c) const { return i_ < s_.size() && s_[i_] == c; }

    void blanks()
    {
        while (i_ < s_.size() && std::string_view(" \t\r\n").find(s_[i_]) != std::string_view::npos)
            ++i_;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// What is wrong with the CSV report: a row of another width than the header,
// or a label that a spreadsheet would take for a formula.
std::string csv_failure(const std::string& out)
{
    CsvReader reader(out);
    CsvRecord header, record;
    if (!reader.next(header))
        return "the CSV report has no header";
    while (reader.next(record)) {
        if (!record.error.empty() || record.fields.size() != header.fields.size())
            return "CSV line " + std::to_string(record.line) + " does not match its header";
        const std::string& label = record.fields.front();
        if (!label.empty() && std::string_view("=+-@").find(label.front()) != std::string_view::npos)
            return "CSV line " + std::to_string(record.line) + " begins with a formula";
    }
    return "";
}

// What is wrong with the HTML report: markup that the report does not write,
// which can only have come from the input, or an unclosed character reference.
std::string html_failure(const std::string& out)
{
    static const std::string_view tags[] = {
        "!DOCTYPE", "html", "head",   "meta", "title", "style", "body",    "header", "h1",   "h2",   "dl",
        "dt",       "dd",   "p",      "ul",   "li",    "b",     "section", "svg",    "line", "text", "rect",
        "g",        "path", "circle", "div",  "table", "thead", "tbody",   "tr",     "th",   "td",   "span"};
    for (std::size_t at = out.find('<'); at != std::string::npos; at = out.find('<', at + 1)) {
        std::size_t from = at + 1 + (at + 1 < out.size() && out[at + 1] == '/');
        std::size_t to = from;
        while (to < out.size() && out[to] != ' ' && out[to] != '>' && out[to] != '/' && out[to] != '\n')
            ++to;
        const std::string_view name(out.data() + from, to - from);
        if (std::find(std::begin(tags), std::end(tags), name) == std::end(tags))
            return "the HTML has markup it does not write: <" + std::string(name);
    }
    // A quote of the input inside an attribute would end it early. The next
    // attribute is looked for after this one's value, which may itself hold
    // the words data-guy= of a label.
    for (std::size_t at = out.find("data-guy=\""); at != std::string::npos;) {
        const std::size_t end = out.find('"', at + 10);
        if (end == std::string::npos || (end + 1 < out.size() && out[end + 1] != '>' && out[end + 1] != ' '))
            return "a guy's label ends its attribute early";
        at = out.find("data-guy=\"", end + 1);
    }
    return "";
}

std::string run_failure(std::string_view input, const char* format)
{
    std::istringstream in{std::string(input)};
    std::ostringstream out, err;
    const int status = run_report({"--format", format, "-"}, in, out, err);
    const std::string o = out.str(), e = err.str();
    const std::string where = std::string("--format ") + format + ": ";
    if (status < 0 || status > 2)
        return where + "exit status " + std::to_string(status);
    // A CSV report keeps the tabs and CRs of the file's dialect, for the
    // spreadsheet that wrote it; nothing else that moves a terminal.
    std::string shown = o;
    if (std::string(format) == "csv")
        std::erase_if(shown, [](char c) { return c == '\t' || c == '\r'; });
    if (!terminal_safe(shown))
        return where + "standard output is not safe for a terminal";
    if (!terminal_safe(e))
        return where + "standard error is not safe for a terminal";
    if (status == exit_status::no_report && !o.empty())
        return where + "a report without a header";
    // Only warnings, one a line, may come with a full report: of unused
    // columns, of a row of units, of a value far from its wire's and of
    // labels alike but for case or for letters that look alike.
    if (status == exit_status::ok) {
        std::istringstream lines(e);
        const auto warning = [](const std::string& line) {
            return (line.find(": column ") != std::string::npos &&
                    line.find(" is not used") != std::string::npos) ||
                   line.find(": the row of units under the header is skipped") != std::string::npos ||
                   line.find(" differs by ") != std::string::npos ||
                   line.find(", which differs from it only in case;") != std::string::npos ||
                   line.find(", which differs from it only in letters that look alike: ") !=
                       std::string::npos;
        };
        for (std::string line; std::getline(lines, line);)
            if (!line.starts_with("kalvorin-report: standard input:") || !warning(line))
                return where + "a message other than a warning with the status of none";
    }
    if (status != exit_status::no_report && std::string(format) == "json" && !valid_json(o))
        return where + "the JSON is not valid";
    if (status != exit_status::no_report && std::string(format) == "csv")
        if (std::string f = csv_failure(o); !f.empty())
            return where + f;
    if (status != exit_status::no_report && std::string(format) == "html")
        if (std::string f = html_failure(o); !f.empty())
            return where + f;
    return "";
}

}  // namespace

bool terminal_safe(std::string_view text)
{
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t feed = text.find('\n', from);
        if (feed == std::string_view::npos)
            feed = text.size();
        const std::string_view line = text.substr(from, feed - from);
        if (escaped(line) != line)
            return false;
        from = feed + 1;
    }
    return true;
}

bool valid_json(std::string_view text) { return JsonReader(text).document(); }

std::string check_report_input(std::string_view input)
{
    for (const char* format : {"text", "md", "csv", "json", "html"})
        if (std::string f = run_failure(input, format); !f.empty())
            return f;
    return "";
}
