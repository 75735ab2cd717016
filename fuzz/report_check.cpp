#include "report_check.h"

#include "csv.h"
#include "formats.h"
#include "gauges.h"
#include "report.h"
#include "text.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <vector>

#include <unistd.h>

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
        "!DOCTYPE", "html",  "head", "meta", "title", "style", "body",   "header",     "h1",
        "h2",       "dl",    "dt",   "dd",   "p",     "ul",    "li",     "b",          "section",
        "svg",      "line",  "text", "rect", "g",     "path",  "circle", "div",        "table",
        "thead",    "tbody", "tr",   "th",   "td",    "span",  "figure", "figcaption", "br"};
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

// An XML text as a spreadsheet shows it: its character references and the
// _xHHHH_ escapes of Office Open XML read as the characters they stand for.
std::string xml_as_shown(std::string_view xml)
{
    std::string out;
    const auto put = [&](std::uint32_t code) {
        // A reference to no character stands as a byte of no UTF-8, a fault.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += '\xFF';
        } else if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    };
    const auto hex_at = [&](std::size_t from, std::size_t n) {
        return from + n <= xml.size() &&
               std::all_of(xml.begin() + static_cast<std::ptrdiff_t>(from),
                           xml.begin() + static_cast<std::ptrdiff_t>(from + n),
                           [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    };
    for (std::size_t i = 0; i < xml.size();) {
        const std::size_t end = xml.find(';', i);
        if (xml.substr(i, 2) == "&#" && end != std::string_view::npos && end - i <= 10) {
            const bool hex = xml.substr(i, 3) == "&#x";
            const std::string digits(xml.substr(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2)));
            put(static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10)));
            i = end + 1;
        } else if (xml.substr(i, 2) == "_x" && hex_at(i + 2, 4) && i + 6 < xml.size() && xml[i + 6] == '_') {
            put(static_cast<std::uint32_t>(
                std::strtoul(std::string(xml.substr(i + 2, 4)).c_str(), nullptr, 16)));
            i += 7;
        } else {
            out += xml[i++];
        }
    }
    return out;
}

// The report run with these arguments on the site given as standard input,
// and what is wrong with what it wrote, or "". `warning` tells a line of
// standard error that may come with a full report.
std::string run_failure(std::vector<std::string> args, std::string_view input, const char* format,
                        const std::function<bool(const std::string&)>& warning)
{
    std::istringstream in{std::string(input)};
    std::ostringstream out, err;
    args.insert(args.begin(), {"--format", format});
    args.push_back("-");
    const int status = run_report(args, in, out, err);
    const std::string o = out.str(), e = err.str();
    const std::string where = std::string("--format ") + format + ": ";
    if (status < 0 || status > 2)
        return where + "exit status " + std::to_string(status);
    // A CSV report keeps the tabs and CRs of the file's dialect, for the
    // spreadsheet that wrote it; nothing else that moves a terminal.
    std::string shown = std::string(format) == "xlsx" ? "" : o;
    if (std::string(format) == "csv")
        std::erase_if(shown, [](char c) { return c == '\t' || c == '\r'; });
    if (!terminal_safe(shown))
        return where + "standard output is not safe for a terminal";
    if (!terminal_safe(e))
        return where + "standard error is not safe for a terminal";
    if (status == exit_status::no_report && !o.empty())
        return where + "a report without a header";
    // Only warnings, one a line, may come with a full report.
    if (status == exit_status::ok) {
        std::istringstream lines(e);
        for (std::string line; std::getline(lines, line);)
            if (!warning(line))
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
    if (status != exit_status::no_report && std::string(format) == "xlsx")
        if (std::string f = xlsx_fault(o); !f.empty())
            return where + f;
    return "";
}

}  // namespace

std::string terminal_fault(std::string_view text)
{
    const auto at = [&](std::size_t i, const std::string& what) {
        return what + " at byte " + std::to_string(i);
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if ((b < 0x20 && b != '\n') || b == 0x7F)
                return at(i, "the control byte " + std::to_string(b));
            ++i;
            continue;
        }
        // The lead byte says how many continuation bytes follow.
        const std::size_t n = b >= 0xC2 && b <= 0xDF   ? 2
                              : b >= 0xE0 && b <= 0xEF ? 3
                              : b >= 0xF0 && b <= 0xF4 ? 4
                                                       : 0;
        std::uint32_t code = n == 2 ? b & 0x1Fu : n == 3 ? b & 0x0Fu : b & 0x07u;
        bool whole = n > 0 && i + n <= text.size();
        for (std::size_t k = 1; whole && k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            whole = (c & 0xC0u) == 0x80u;
            code = (code << 6) | (c & 0x3Fu);
        }
        if (!whole || code > 0x10FFFF || (n == 3 && code < 0x800) || (n == 4 && code < 0x10000) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return at(i, "the byte " + std::to_string(b) + ", no part of UTF-8,");
        // The C1 controls, and Unicode's Bidi_Control characters.
        if (code <= 0x9F || code == 0x061C || code == 0x200E || code == 0x200F ||
            (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069)) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
            return at(i, std::string("the control character ") + name);
        }
        i += n;
    }
    return "";
}

bool terminal_safe(std::string_view text) { return terminal_fault(text).empty(); }

std::string xlsx_fault(const std::string& out)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(out.data(), out.size(), 0, &error);
    zip_t* z = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (z == nullptr) {
        if (source != nullptr)
            zip_source_free(source);
        return "the workbook is not a zip archive";
    }
    std::string failure;
    for (zip_int64_t i = 0; failure.empty() && i < zip_get_num_entries(z, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const std::string name = zip_get_name(z, index, 0);
        if (!name.ends_with(".xml") && !name.ends_with(".rels"))
            continue;
        zip_file_t* f = zip_fopen_index(z, index, 0);
        std::string xml;
        char buffer[1 << 14];
        zip_int64_t got = 0;
        while (f != nullptr && (got = zip_fread(f, buffer, sizeof buffer)) > 0)
            xml.append(buffer, static_cast<std::size_t>(got));
        if (f == nullptr || got < 0)
            failure = "the workbook's " + name + " cannot be read";
        else if (const std::string fault = terminal_fault(xml_as_shown(xml)); !fault.empty())
            failure = "the workbook's " + name + " shows " + fault;
        if (f != nullptr)
            zip_fclose(f);
    }
    zip_discard(z);
    return failure;
}

bool valid_json(std::string_view text) { return JsonReader(text).document(); }

std::string check_report_input(std::string_view input)
{
    // Of a site file: of unused columns, of a row of units, of a value far
    // from its wire's and of labels alike but for case or for letters that
    // look alike.
    const auto warning = [](const std::string& line) {
        return line.starts_with("kalvorin-report: standard input:") &&
               ((line.find(": column ") != std::string::npos &&
                 line.find(" is not used") != std::string::npos) ||
                line.find(": the row of units under the header is skipped") != std::string::npos ||
                line.find(" differs by ") != std::string::npos ||
                line.find(", which differs from it only in case;") != std::string::npos ||
                line.find(", which differs from it only in letters that look alike: ") != std::string::npos);
    };
    for (const char* format : {"text", "md", "csv", "json", "html"})
        if (std::string f = run_failure({}, input, format, warning); !f.empty())
            return f;
    // How far to turn every guy, not only those HIGH or LOW.
    if (std::string f = run_failure({"--adjust", "all"}, input, "csv", warning); !f.empty())
        return f;
    // The workbook too, when the report is built to write one.
    if (const char* missing = xlsx_missing(); missing == nullptr)
        if (std::string f = run_failure({}, input, "xlsx", warning); !f.empty())
            return f;
    return "";
}

namespace {

namespace fs = std::filesystem;

// Three guys at 120 degrees at each of two levels, whose heights make the
// spans of a plumb file's linearity.
constexpr std::string_view plumb_site =
    "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,azimuth_deg\n"
    "A1,200,150,4,5.1,0\nB1,200,150,4,5.1,120\nC1,200,150,4,5.1,240\n"
    "A2,200,300,4,8.2,0\nB2,200,300,4,8.2,120\nC2,200,300,4,8.2,240\n";

// A directory of the process's own for the plumb file and its elevations,
// removed when the process ends.
class PlumbScratch {
public:
    PlumbScratch()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kalvorin-plumb-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            dir_ = pattern;
    }
    ~PlumbScratch()
    {
        std::error_code ignored;
        if (!dir_.empty())
            fs::remove_all(dir_, ignored);
    }
    PlumbScratch(const PlumbScratch&) = delete;
    PlumbScratch& operator=(const PlumbScratch&) = delete;
    bool ready() const { return !dir_.empty(); }
    fs::path file(const char* name) const { return dir_ / name; }

private:
    fs::path dir_;
};

std::string file_text(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string check_plumb_input(std::string_view plumb)
{
    static const PlumbScratch scratch;
    if (!scratch.ready())
        return "no scratch directory for the plumb file";
    const fs::path file = scratch.file("plumb.csv"), elevations = scratch.file("elevations.csv");
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(plumb.data(), static_cast<std::streamsize>(plumb.size()));
    const std::string prefix = "kalvorin-report: " + file.string() + ": ";
    // The fixed site is clean, so what comes with a full report is the plumb
    // file's own: its columns not known, its stations that cannot be used and
    // those whose labels print alike.
    const auto warning = [&](const std::string& line) {
        const std::string at_line = "kalvorin-report: " + file.string() + ":";
        if (line.starts_with(at_line) && line.find(": station: ") != std::string::npos &&
            line.find(", which differs from it only in letters that look alike: ") != std::string::npos)
            return true;
        if (!line.starts_with(prefix))
            return false;
        const std::string_view said = std::string_view(line).substr(prefix.size());
        return (said.starts_with("column ") &&
                said.ends_with(" is not a column of a plumb file: it is not used")) ||
               said.starts_with("station ");
    };
    for (const char* format : {"text", "md", "csv", "json", "html"}) {
        std::error_code ignored;
        fs::remove(elevations, ignored);
        const std::vector<std::string> args = {"--twist-limit-deg", "0.5",         "--plumb",
                                               file.string(),       "--plumb-csv", elevations.string()};
        if (std::string f = run_failure(args, plumb_site, format, warning); !f.empty())
            return f;
        // The elevations' file of their own is written whole or not at all,
        // as CSV that is safe to show.
        const std::string where = std::string("--format ") + format + ": --plumb-csv: ";
        if (fs::exists(elevations.string() + ".partial"))
            return where + "a partial file is left";
        if (!fs::exists(elevations))
            continue;
        const std::string csv = file_text(elevations);
        if (!terminal_safe(csv))
            return where + "not safe for a terminal";
        if (std::string f = csv_failure(csv); !f.empty())
            return where + f;
    }
    return "";
}

namespace {

// Guys on 1/4 and 3/8 EHS read by gauge G at readings a chart of 0 to 100
// covers, and one of a gauge that a file may or may not name.
constexpr std::string_view gauge_site =
    "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses,gauge,gauge_reading\n"
    "A,200,100,2,10,9.5,G,0\nB,200,100,2,10,9.5,G,50.5\nC,200,150,4,10,9.5,G,100\n"
    "D,200,150,4,10,9.5,H-2,7\n";

// What is wrong with the charts as read: a curve that falls or is not a
// number between its points, or misses one.
std::string curve_failure(const GaugeChart& c)
{
    const auto& p = c.points;
    double before = -HUGE_VAL;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double at = c.curve.value(p[i].reading);
        if (!(std::abs(at - p[i].tension) <= 1e-9 * std::max(1.0, p[i].tension)))
            return c.name() + ": the curve misses the point of line " + std::to_string(p[i].line);
        if (i + 1 == p.size())
            break;
        for (int k = 1; k < 8; ++k) {
            const double x = p[i].reading + (p[i + 1].reading - p[i].reading) * k / 8;
            const double v = c.curve.value(x);
            if (!std::isfinite(v) || v < before - 1e-9 * std::abs(before) ||
                v > p[i + 1].tension * (1 + 1e-12) || v < p[i].tension * (1 - 1e-12))
                return c.name() + ": the curve leaves its points between lines " + std::to_string(p[i].line) +
                       " and " + std::to_string(p[i + 1].line);
            before = v;
        }
    }
    return "";
}

}  // namespace

std::string check_gauges_input(std::string_view charts)
{
    static const PlumbScratch scratch;
    if (!scratch.ready())
        return "no scratch directory for the file of charts";
    const fs::path file = scratch.file("gauges.csv");
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(charts.data(), static_cast<std::streamsize>(charts.size()));
    const std::string prefix = "kalvorin-report: " + file.string() + ": column ";
    const auto warning = [&](const std::string& line) {
        return line.starts_with(prefix) &&
               line.ends_with(" is not a column of a file of gauge charts: it is not used");
    };
    if (std::string f = run_failure({"--gauges", file.string()}, gauge_site, "csv", warning); !f.empty())
        return f;
    std::istringstream in{std::string(charts)};
    const Result<GaugeCharts> read = read_gauge_charts(in);
    if (!read)
        return "";
    for (const GaugeChart& c : read->charts)
        if (std::string f = curve_failure(c); !f.empty())
            return f;
    // Written as --gauge-chart-out writes them and read again: the same
    // charts, their tensions to the tenth of a pound written.
    for (const Units units : {Units::us, Units::si}) {
        const std::string text = gauge_charts_csv(read->charts, units);
        if (!terminal_safe(text))
            return "the charts written are not safe for a terminal";
        std::istringstream again_in(text);
        const Result<GaugeCharts> again = read_gauge_charts(again_in);
        if (!again)
            return "the charts written cannot be read again: " + again.reason();
        if (!again->refused.empty())
            return "the charts written lose a row or a chart read again: " + again->refused.front().reason;
        if (again->charts.size() != read->charts.size())
            return "the charts written are not as many read again";
        for (std::size_t i = 0; i < read->charts.size(); ++i) {
            const GaugeChart &a = read->charts[i], &b = again->charts[i];
            if (a.gauge != b.gauge || a.wire != b.wire || a.points.size() != b.points.size())
                return a.name() + " is another chart read again";
            for (std::size_t j = 0; j < a.points.size(); ++j) {
                const GaugePoint &x = a.points[j], &y = b.points[j];
                const double tension_step = units == Units::si ? 0.0005 / 0.00444822 : 0.05;
                if (x.reading != y.reading ||
                    std::abs(x.tension - y.tension) > tension_step * 1.0001 + 1e-9 ||
                    std::abs(x.accuracy - y.accuracy) > 0.05 + 1e-9)
                    return a.name() + ": the point of line " + std::to_string(x.line) +
                           " is another read again";
            }
        }
    }
    return "";
}
