#include "workbook.h"

#include "text.h"
#include "trim.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

namespace {

namespace caps = workbook_caps;

constexpr std::size_t chunk_bytes = 1 << 16;

// The local name of an element or attribute, without its namespace (expat
// gives "namespace local").
std::string_view local(const XML_Char* name)
{
    std::string_view n = name;
    const std::size_t space = n.rfind(' ');
    return space == std::string_view::npos ? n : n.substr(space + 1);
}

const char* attribute(const XML_Char** atts, std::string_view name)
{
    for (int i = 0; atts[i] != nullptr; i += 2)
        if (local(atts[i]) == name)
            return atts[i + 1];
    return nullptr;
}

// An attribute's whole number, or `otherwise` when it has none or it is not one.
int number_attribute(const XML_Char** atts, std::string_view name, int otherwise)
{
    const char* a = attribute(atts, name);
    if (a == nullptr)
        return otherwise;
    const std::string_view s = a;
    int n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    return ec == std::errc() && end == s.data() + s.size() ? n : otherwise;
}

// Text of the file as a message shows it: escaped, and cut after 60 bytes.
std::string shown(std::string_view text)
{
    return escaped(text.size() > 60 ? std::string(text.substr(0, 60)) + "..." : std::string(text));
}

struct Zip {
    zip_t* archive = nullptr;
    ~Zip()
    {
        if (archive != nullptr)
            zip_discard(archive);
    }
};

bool has_entry(zip_t* z, const char* name) { return zip_name_locate(z, name, 0) >= 0; }

// What reads one part of the workbook: its elements as they open and close,
// each with its depth (the root's is 1), and their text. It stops the part
// by setting `refusal`, the whole message, and pauses it after an element
// by setting `pause`.
class Part {
public:
    virtual ~Part() = default;
    virtual void open(std::string_view name, int depth, const XML_Char** atts) = 0;
    virtual void close(std::string_view, int) {}
    virtual void text(std::string_view) {}

    std::string refusal;
    bool pause = false;
};

// Parses one entry of the archive with expat, a chunk at a time, into its
// Part. A part never holds a document type (so no entity of one is read),
// nor elements nested past caps::depth, nor markup longer than
// caps::markup_bytes, which expat would hold whole.
class EntryParser {
public:
    EntryParser(zip_t* z, std::string name, Part& part)
        : name_(std::move(name)), shown_name_(shown(name_)), part_(part)
    {
        parser_ = XML_ParserCreateNS(nullptr, ' ');
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, on_start, on_end);
        XML_SetCharacterDataHandler(parser_, on_text);
        XML_SetCommentHandler(parser_, on_comment);
        XML_SetProcessingInstructionHandler(parser_, on_instruction);
        XML_SetStartDoctypeDeclHandler(parser_, on_doctype);
        XML_SetSkippedEntityHandler(parser_, on_skipped_entity);
        file_ = zip_fopen(z, name_.c_str(), 0);
    }
    ~EntryParser()
    {
        if (file_ != nullptr)
            zip_fclose(file_);
        XML_ParserFree(parser_);
    }
    EntryParser(const EntryParser&) = delete;
    EntryParser& operator=(const EntryParser&) = delete;

    bool opened() const { return file_ != nullptr; }
    bool done() const { return done_; }
    // "the workbook's NAME", for a message.
    std::string part_name() const { return "the workbook's " + shown_name_; }

    // Parses on, up to the end of the next chunk or the next pause; false
    // with error on a fault.
    bool step(std::string& error)
    {
        XML_Status status;
        if (paused_) {
            status = XML_ResumeParser(parser_);
        } else {
            void* buffer = XML_GetBuffer(parser_, static_cast<int>(chunk_bytes));
            if (buffer == nullptr) {
                error = part_name() + " cannot be read: out of memory";
                return false;
            }
            const zip_int64_t got = zip_fread(file_, buffer, chunk_bytes);
            if (got < 0) {
                error = part_name() + " cannot be read: " + zip_file_strerror(file_);
                return false;
            }
            final_ = got == 0;
            fed_ += static_cast<std::uint64_t>(got);
            status = XML_ParseBuffer(parser_, static_cast<int>(got), final_);
        }
        if (status == XML_STATUS_ERROR) {
            error = failure();
            return false;
        }
        paused_ = status == XML_STATUS_SUSPENDED;
        if (paused_)
            return true;
        // What expat holds and has not yet given is one piece of markup.
        if (fed_ > seen_ + caps::markup_bytes) {
            error = part_name() + " holds a tag, comment or declaration longer than " +
                    std::to_string(caps::markup_bytes) + " bytes";
            return false;
        }
        done_ = final_;
        return true;
    }

    bool all(std::string& error)
    {
        while (!done_)
            if (!step(error))
                return false;
        return true;
    }

private:
    static EntryParser& of(void* user) { return *static_cast<EntryParser*>(user); }

    // An event of the parser: how far it has read, and whether to go on.
    bool event()
    {
        if (stopped_)
            return false;
        seen_ = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser_) +
                                           XML_GetCurrentByteCount(parser_));
        return true;
    }

    void stop(std::string message)
    {
        if (stopped_)
            return;
        stopped_ = true;
        reason_ = std::move(message);
        XML_StopParser(parser_, XML_FALSE);
    }

    // After the part has been called: stopped or paused as it asks.
    void heed()
    {
        if (!part_.refusal.empty()) {
            stop(std::move(part_.refusal));
        } else if (part_.pause) {
            part_.pause = false;
            XML_StopParser(parser_, XML_TRUE);
        }
    }

    static void XMLCALL on_start(void* user, const XML_Char* name, const XML_Char** atts)
    {
        EntryParser& p = of(user);
        if (!p.event())
            return;
        if (++p.depth_ > caps::depth) {
            p.stop(p.part_name() + " nests its elements more than " + std::to_string(caps::depth) + " deep");
            return;
        }
        p.part_.open(local(name), p.depth_, atts);
        p.heed();
    }

    static void XMLCALL on_end(void* user, const XML_Char* name)
    {
        EntryParser& p = of(user);
        if (!p.event())
            return;
        p.part_.close(local(name), p.depth_--);
        p.heed();
    }

    static void XMLCALL on_text(void* user, const XML_Char* text, int len)
    {
        EntryParser& p = of(user);
        if (!p.event())
            return;
        p.part_.text(std::string_view(text, static_cast<std::size_t>(len)));
        p.heed();
    }

    static void XMLCALL on_comment(void* user, const XML_Char*) { of(user).event(); }

    static void XMLCALL on_instruction(void* user, const XML_Char*, const XML_Char*) { of(user).event(); }

    // A document type could declare entities, and an external one would name
    // a file of the machine: a workbook's parts never have one.
    static void XMLCALL on_doctype(void* user, const XML_Char* name, const XML_Char*, const XML_Char*, int)
    {
        EntryParser& p = of(user);
        p.stop(p.part_name() + " declares a document type (<!DOCTYPE " + shown(name) +
               ">), which a workbook never holds; its entities are not read");
    }

    static void XMLCALL on_skipped_entity(void* user, const XML_Char* name, int)
    {
        EntryParser& p = of(user);
        p.stop(p.part_name() + " refers to the entity &" + shown(name) + ";, which a workbook never holds");
    }

    std::string failure()
    {
        const XML_Error code = XML_GetErrorCode(parser_);
        if (code == XML_ERROR_ABORTED && !reason_.empty())
            return reason_;
        const std::string line = " at its line " + std::to_string(XML_GetCurrentLineNumber(parser_));
        if (code == XML_ERROR_UNDEFINED_ENTITY) {
            int offset = 0, size = 0;
            const char* context = XML_GetInputContext(parser_, &offset, &size);
            if (context != nullptr && offset >= 0 && offset < size && context[offset] == '&') {
                const std::string_view rest(context + offset + 1,
                                            static_cast<std::size_t>(size - offset - 1));
                return part_name() + " refers to the entity &" + shown(rest.substr(0, rest.find(';'))) +
                       ";, which a workbook never holds (" + line.substr(1) + ")";
            }
        }
        return part_name() + " is not well-formed XML (" + XML_ErrorString(code) + line + ")";
    }

    std::string name_, shown_name_;
    Part& part_;
    XML_Parser parser_;
    zip_file_t* file_ = nullptr;
    int depth_ = 0;
    std::uint64_t fed_ = 0, seen_ = 0;  // bytes given to expat, and those it has reported
    bool final_ = false, done_ = false, paused_ = false, stopped_ = false;
    std::string reason_;
};

// The workbook's sheets: the one to read, the names of the others for a
// message, and whether its dates count from 1904.
struct WorkbookPart : Part {
    explicit WorkbookPart(std::string wanted_name) : wanted(std::move(wanted_name)) {}

    void open(std::string_view n, int depth, const XML_Char** atts) override
    {
        if (depth == 3 && n == "sheet") {
            const char* name = attribute(atts, "name");
            const char* id = attribute(atts, "id");
            const std::string_view sheet_name = name != nullptr ? name : "";
            ++sheets;
            if (names.size() < shown_names)
                names.push_back(shown(sheet_name));
            if (!found && (wanted.empty() || sheet_name == wanted)) {
                found = true;
                chosen = sheet_name;
                id_ = id != nullptr ? id : "";
            }
        } else if (depth == 2 && n == "workbookPr") {
            const char* d = attribute(atts, "date1904");
            date1904 = d != nullptr && (std::string_view(d) == "1" || std::string_view(d) == "true");
        }
    }

    static constexpr std::size_t shown_names = 20;
    std::string wanted;
    std::size_t sheets = 0;
    std::vector<std::string> names;  // the first shown_names, as a message shows them
    bool found = false;
    std::string chosen, id_;
    bool date1904 = false;
};

// The target of one relationship of xl/workbook.xml, its first of that id.
struct RelationshipsPart : Part {
    explicit RelationshipsPart(std::string wanted_id) : id(std::move(wanted_id)) {}

    void open(std::string_view n, int depth, const XML_Char** atts) override
    {
        if (found || depth != 2 || n != "Relationship")
            return;
        const char* i = attribute(atts, "Id");
        const char* t = attribute(atts, "Target");
        if (i != nullptr && t != nullptr && id == i) {
            found = true;
            target = t;
        }
    }

    std::string id;
    bool found = false;
    std::string target;
};

// A format code that shows a date or a time: one of its letters d, m, y, h
// or s outside quoted text, escapes and [brackets] (such as [Red]).
bool date_code(std::string_view code)
{
    bool quoted = false, bracket = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (bracket) {
            bracket = c != ']';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[') {
            // [h], [mm] and [ss] are elapsed times.
            const std::size_t close = code.find(']', i);
            const std::string_view inside = code.substr(i + 1, close == code.npos ? 0 : close - i - 1);
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                return true;
            bracket = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (std::strchr("dDmMyYhHsS", c) != nullptr) {
            return code != "General" && code != "general";
        }
    }
    return false;
}

// The built-in formats of dates and times.
bool built_in_date(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// How a number format shows a number that is no date: as General does (the
// number as stored), or with its decimals, as the sheet shows it and its CSV
// export writes it. A percent shows two decimals more of the number stored
// (0.00% shows 0.1050 as 10.50%).
struct NumberShown {
    enum Kind : std::uint8_t { general, fixed, scientific };
    Kind kind = general;
    std::uint8_t least = 0, most = 0;  // decimals: '0' always shows, '#' and '?' when not zero
};

// The first section of a format code (that of positive numbers), read as
// date_code reads it. Anything it cannot show the number by as written
// (fractions, thousands scaled away by a trailing comma, text) is General.
NumberShown number_shown(std::string_view code)
{
    NumberShown s;
    bool point = false, digits = false, percent = false, exponent = false, scaled = false;
    int least = 0, most = 0, before_point = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';')
            break;
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            if (close == code.npos)
                return {};
            i = close;
        } else if (c == '[') {
            const std::size_t close = code.find(']', i);
            if (close == code.npos)
                return {};
            i = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '0' || c == '#' || c == '?') {
            digits = true;
            scaled = false;
            if (exponent)
                continue;
            if (!point) {
                ++before_point;
            } else {
                ++most;
                if (c == '0' && most == least + 1)
                    ++least;
            }
        } else if (c == '.') {
            point = point || !exponent;
        } else if (c == '%') {
            percent = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < code.size() &&
                   (code[i + 1] == '+' || code[i + 1] == '-')) {
            exponent = true;
            ++i;
        } else if (c == ',') {
            // A comma after the last digit divides the number by a thousand
            // (a comma between digits separates thousands).
            scaled = digits;
        } else if (c == '/' || c == '@') {
            return {};
        }
    }
    if (!digits || scaled)
        return {};
    if (exponent) {
        // One digit before the point: 0.00E+00; engineering forms (##0.0E+0) stay General.
        if (before_point != 1 || percent || least != most)
            return {};
        s.kind = NumberShown::scientific;
    } else {
        s.kind = NumberShown::fixed;
    }
    const int scale = percent ? 2 : 0;
    s.least = static_cast<std::uint8_t>(std::min(least + scale, 30));
    s.most = static_cast<std::uint8_t>(std::min(most + scale, 30));
    return s;
}

// The built-in formats that show numbers: 0, 0.00, #,##0, #,##0.00, the
// currencies and accountings of 0 and 2 decimals, 0%, 0.00%, 0.00E+00.
NumberShown built_in_shown(int id)
{
    switch (id) {
    case 1:
    case 3:
    case 5:
    case 6:
    case 37:
    case 38:
    case 41:
    case 42:
        return {NumberShown::fixed, 0, 0};
    case 2:
    case 4:
    case 7:
    case 8:
    case 39:
    case 40:
    case 43:
    case 44:
        return {NumberShown::fixed, 2, 2};
    case 9:
        return {NumberShown::fixed, 2, 2};
    case 10:
        return {NumberShown::fixed, 4, 4};
    case 11:
        return {NumberShown::scientific, 2, 2};
    default:
        return {};
    }
}

// A number cell's field: the number as its format shows it, so that the
// decimals written, and so its resolution, are those of the sheet (1650
// formatted 0.00 is "1650.00", to 0.005) and of its CSV export.
std::string shown_number(double v, const NumberShown& s)
{
    char text[400];
    int n = 0;
    if (s.kind == NumberShown::general || !std::isfinite(v) || std::fabs(v) >= 1e300)
        return {};
    if (s.kind == NumberShown::scientific) {
        n = std::snprintf(text, sizeof text, "%.*e", static_cast<int>(s.most), v);
    } else {
        n = std::snprintf(text, sizeof text, "%.*f", static_cast<int>(s.most), v);
        // The decimals a '#' shows only when they are not zero.
        int drop = 0;
        while (drop < s.most - s.least && text[n - 1 - drop] == '0')
            ++drop;
        n -= drop;
        if (n > 0 && text[n - 1] == '.')
            --n;
    }
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof text)
        return {};
    std::string out(text, static_cast<std::size_t>(n));
    // Rounded to nothing, it shows 0, not -0.
    if (out[0] == '-' && out.find_first_not_of("-0.e+") == std::string::npos)
        out.erase(0, 1);
    return out;
}

// What a cell format shows a number as.
struct CellShown {
    bool date = false;
    NumberShown number;
};

// How cell formats show numbers: each number format's code read once as it
// comes, each cell format looked up once after them all.
struct StylesPart : Part {
    void open(std::string_view n, int depth, const XML_Char** atts) override
    {
        if (depth == 2 && n == "cellXfs") {
            in_cell_formats = true;
        } else if (depth == 3 && n == "xf" && in_cell_formats) {
            if (formats.size() == caps::cell_formats)
                refusal = "the workbook holds more than " + std::to_string(caps::cell_formats) +
                          " cell formats";
            else
                formats.push_back(number_attribute(atts, "numFmtId", 0));
        } else if (depth == 3 && n == "numFmt") {
            if (++number_formats > caps::number_formats) {
                refusal = "the workbook holds more than " + std::to_string(caps::number_formats) +
                          " number formats";
                return;
            }
            const char* code = attribute(atts, "formatCode");
            const int id = number_attribute(atts, "numFmtId", -1);
            if (id >= 0 && code != nullptr)
                codes.emplace(id,
                              date_code(code) ? CellShown{true, {}} : CellShown{false, number_shown(code)});
        }
    }

    void close(std::string_view n, int depth) override
    {
        if (depth == 2 && n == "cellXfs")
            in_cell_formats = false;
    }

    // How each cell format shows a number: as a date or time, or its decimals.
    std::vector<CellShown> shown() const
    {
        std::vector<CellShown> d(formats.size());
        for (std::size_t i = 0; i < formats.size(); ++i) {
            const auto code = codes.find(formats[i]);
            if (code != codes.end())
                d[i] = code->second;
            else
                d[i] = {built_in_date(formats[i]), built_in_shown(formats[i])};
        }
        return d;
    }

    std::vector<int> formats;                  // numFmtId of each cell format
    std::unordered_map<int, CellShown> codes;  // the workbook's own formats
    std::size_t number_formats = 0;
    bool in_cell_formats = false;
};

// The shared strings, each the text of its runs, held end to end in one
// text with where each ends.
struct SharedStringsPart : Part {
    void open(std::string_view n, int depth, const XML_Char**) override
    {
        if (depth == 2 && n == "si") {
            in_string = true;
            start = text_.size();
        } else if (in_string && depth == 3 && n == "rPh") {
            in_phonetic = true;
        } else if (in_string && n == "t" && (depth == 3 || (depth == 4 && !in_phonetic))) {
            in_text = true;
        }
    }

    void close(std::string_view n, int depth) override
    {
        if (depth == 2 && n == "si") {
            in_string = false;
            if (ends_.size() == caps::shared_strings) {
                refusal = "the workbook holds more than " + std::to_string(caps::shared_strings) +
                          " shared strings";
                return;
            }
            ends_.push_back(static_cast<std::uint32_t>(text_.size()));
        } else if (depth == 3 && n == "rPh") {
            in_phonetic = false;
        } else if (n == "t") {
            in_text = false;
        }
    }

    void text(std::string_view t) override
    {
        if (!in_text)
            return;
        if (text_.size() - start + t.size() > max_line_bytes) {
            refusal = "the workbook holds a text longer than " + std::to_string(max_line_bytes) + " bytes";
            return;
        }
        if (text_.size() + t.size() > caps::shared_text_bytes) {
            refusal = "the workbook's shared strings hold more than " +
                      std::to_string(caps::shared_text_bytes) + " bytes of text";
            return;
        }
        text_.append(t);
    }

    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t from = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(from, ends_[i] - from);
    }

    std::string text_;
    std::vector<std::uint32_t> ends_;
    std::size_t start = 0;
    bool in_string = false, in_phonetic = false, in_text = false;
};

// A day of the workbook's calendar as YYYY-MM-DD, and its time when it has one.
std::string date_text(double serial, bool date1904)
{
    if (!(serial >= 0 && serial < 3e6))
        return std::to_string(serial);
    // Days from 1970-01-01: the 1900 system counts from 1899-12-30 (its
    // false 1900-02-29 aside), the 1904 one from 1904-01-01.
    const double whole = std::floor(serial);
    long long days = static_cast<long long>(whole) + (date1904 ? 24107 - 1462 : -25569);
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
    char text[160];
    const long long minutes = std::llround((serial - whole) * 24 * 60);
    if (minutes > 0 && minutes < 24 * 60)
        std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld", y, m, d, minutes / 60,
                      minutes % 60);
    else
        std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", y, m, d);
    return text;
}

std::string shortest(double v)
{
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

// What a cell holds is trimmed of spaces and tabs, as a CSV field is.
constexpr std::string_view cell_blanks = " \t";

// A row number as a sheet writes it, 1 to caps::sheet_rows; 0 when it is none.
int row_number_of(std::string_view text)
{
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    int n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n <= caps::sheet_rows ? n : 0;
}

// The column (from 0) and row of a cell reference such as B7: letters then
// digits and nothing else, uppercase as a sheet writes them.
struct CellReference {
    int column = -1, row = 0;
    bool parsed = false;    // letters then a number
    bool in_sheet = false;  // and within XFD1048576
};

CellReference reference_of(std::string_view ref)
{
    CellReference r;
    const std::size_t letters = std::min(ref.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), ref.size());
    const std::string_view digits = ref.substr(letters);
    if (letters == 0 || digits.empty() || digits.front() == '0' ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return r;
    r.parsed = true;
    if (letters > 3 || digits.size() > 7)
        return r;
    int column = 0, row = 0;
    for (const char c : ref.substr(0, letters))
        column = column * 26 + (c - 'A' + 1);
    std::from_chars(digits.data(), digits.data() + digits.size(), row);
    r.in_sheet = column <= caps::sheet_columns && row <= caps::sheet_rows;
    if (r.in_sheet) {
        r.column = column - 1;
        r.row = row;
    }
    return r;
}

}  // namespace

// The sheet streamed: each row as it completes. Until the header's width is
// known the parser pauses after each row, so that the rows after the header
// are read held to it; then after every rows_ahead rows (a pause after each
// row would cost a third of the reading).
struct WorkbookReader::State : Part {
    static constexpr std::size_t rows_ahead = 256;

    Zip zip;
    std::vector<CellShown> cell_shown;  // of each cell format
    SharedStringsPart shared;
    bool date1904 = false;
    std::unique_ptr<EntryParser> sheet;
    std::deque<CsvRecord> rows;
    int held = caps::header_columns;  // the fields a row holds at most
    bool header_known = false;

    // The row and cell being read.
    bool in_data = false, in_row = false, in_cell = false;
    int row_number = 0;
    CsvRecord row;
    std::vector<bool> seen = std::vector<bool>(caps::sheet_columns);  // the row's cells so far
    std::vector<int> seen_columns;
    int cell_column = -1, next_column = 0;
    std::string cell_name;  // as the message of a fault of the cell names it
    std::string cell_type, value;
    int cell_style = 0;
    bool in_value = false, in_inline = false, in_phonetic = false, value_too_long = false;

    void open(std::string_view n, int depth, const XML_Char** atts) override
    {
        if (depth == 2 && n == "sheetData") {
            in_data = true;
        } else if (depth == 3 && in_data && n == "row") {
            start_row(atts);
        } else if (depth == 4 && in_row && n == "c") {
            start_cell(atts);
        } else if (depth == 5 && in_cell && n == "v") {
            in_value = true;
        } else if (depth == 5 && in_cell && n == "is") {
            in_inline = true;
        } else if (depth == 6 && in_inline && n == "rPh") {
            in_phonetic = true;
        } else if (in_inline && n == "t" && (depth == 6 || (depth == 7 && !in_phonetic))) {
            in_value = true;
        }
    }

    void close(std::string_view n, int depth) override
    {
        if (depth == 2 && n == "sheetData") {
            in_data = false;
        } else if (depth == 3 && in_row && n == "row") {
            end_row();
        } else if (depth == 4 && in_cell && n == "c") {
            in_cell = in_value = in_inline = in_phonetic = false;
            take_cell();
        } else if (depth == 5 && n == "is") {
            in_inline = false;
        } else if (depth == 6 && n == "rPh") {
            in_phonetic = false;
        } else if ((depth == 5 && n == "v") || n == "t") {
            in_value = false;
        }
    }

    void text(std::string_view t) override
    {
        if (!in_value)
            return;
        if (value.size() + t.size() > max_line_bytes) {
            value_too_long = true;
            return;
        }
        value.append(t);
    }

    // The row's first fault is its error.
    void fault(std::string why)
    {
        if (row.error.empty())
            row.error = std::move(why);
    }

    void start_row(const XML_Char** atts)
    {
        int number = row_number + 1;
        if (const char* r = attribute(atts, "r")) {
            number = row_number_of(r);
            if (number == 0) {
                refusal = "the sheet's row \"" + shown(r) + "\" is not a row from 1 to " +
                          std::to_string(caps::sheet_rows);
                return;
            }
        } else if (number > caps::sheet_rows) {
            refusal = "the sheet holds more than " + std::to_string(caps::sheet_rows) + " rows";
            return;
        }
        if (number <= row_number) {
            refusal = "the sheet's row " + std::to_string(number) + " comes after its row " +
                      std::to_string(row_number) + "; a sheet's rows go down in order";
            return;
        }
        row_number = number;
        row = CsvRecord{};
        row.line = row_number;
        next_column = 0;
        in_row = true;
    }

    void end_row()
    {
        in_row = false;
        for (const int c : seen_columns)
            seen[static_cast<std::size_t>(c)] = false;
        seen_columns.clear();
        bool any = false;
        for (const char k : row.kinds)
            any = any || k != cell_kind::empty;
        if (any || !row.error.empty()) {
            rows.push_back(std::move(row));
            pause = !header_known || rows.size() >= rows_ahead;
        }
        row = CsvRecord{};
    }

    void start_cell(const XML_Char** atts)
    {
        in_cell = true;
        cell_column = -1;
        value.clear();
        value_too_long = false;
        const char* t = attribute(atts, "t");
        cell_type = t != nullptr ? t : "n";
        cell_style = number_attribute(atts, "s", 0);
        if (const char* r = attribute(atts, "r")) {
            const CellReference ref = reference_of(r);
            if (!ref.parsed) {
                fault("row " + std::to_string(row_number) + " holds a cell \"" + shown(r) +
                      "\", which names no cell");
                return;
            }
            if (!ref.in_sheet) {
                fault("cell " + shown(r) + " lies past XFD" + std::to_string(caps::sheet_rows) +
                      ", the last cell of a sheet");
                return;
            }
            if (ref.row != row_number) {
                fault("cell " + shown(r) + " is in row " + std::to_string(row_number));
                return;
            }
            cell_column = ref.column;
        } else if (next_column >= caps::sheet_columns) {
            fault("row " + std::to_string(row_number) + " holds a cell past column XFD, the last of a sheet");
            return;
        } else {
            cell_column = next_column;
        }
        next_column = cell_column + 1;
        cell_name = ::cell_name(cell_column, row_number);
        const auto at = static_cast<std::size_t>(cell_column);
        if (seen[at]) {
            fault("cell " + cell_name + " is in its row twice");
            cell_column = -1;
            return;
        }
        seen[at] = true;
        seen_columns.push_back(cell_column);
    }

    void take_cell()
    {
        if (cell_column < 0)
            return;
        if (value_too_long) {
            fault("cell " + cell_name + " holds more than " + std::to_string(max_line_bytes) + " bytes");
            return;
        }
        std::string field;
        char kind = cell_kind::text;
        if (cell_type == "s") {
            std::size_t i = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), i);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size() ||
                i >= shared.size()) {
                fault("cell " + cell_name + " refers to a shared string the workbook lacks");
                return;
            }
            field = trimmed(shared[i], cell_blanks);
        } else if (cell_type == "inlineStr" || cell_type == "str") {
            field = trimmed(value, cell_blanks);
        } else if (cell_type == "e") {
            field = trimmed(value, cell_blanks);
            kind = cell_kind::error;
        } else if (cell_type == "b") {
            field = trimmed(value, cell_blanks);
            kind = cell_kind::boolean;
        } else if (cell_type == "d") {
            field = trimmed(value, cell_blanks);  // an ISO date, as the workbook writes it
            kind = cell_kind::date;
        } else {
            const std::string_view v = trimmed(value, cell_blanks);
            if (v.empty())
                return;
            double number = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), number);
            if (ec != std::errc() || end != v.data() + v.size()) {
                field = v;
                kind = cell_kind::text;
            } else {
                const CellShown shown = cell_style >= 0 &&
                                                static_cast<std::size_t>(cell_style) < cell_shown.size()
                                            ? cell_shown[static_cast<std::size_t>(cell_style)]
                                            : CellShown{};
                if (shown.date) {
                    field = trimmed(date_text(number, date1904), cell_blanks);
                    kind = cell_kind::date;
                } else {
                    field = shown_number(number, shown.number);
                    if (field.empty())
                        field = shortest(number);
                    kind = cell_kind::number;
                }
            }
        }
        if (field.empty())
            return;
        if (cell_column >= held) {
            if (!header_known)
                fault("cell " + cell_name + " holds \"" + shown(field) + "\" past column " +
                      column_letters(caps::header_columns - 1) + ": a site sheet's header names at most " +
                      std::to_string(caps::header_columns) + " columns");
            else
                fault("cell " + cell_name + " holds \"" + escaped(field.substr(0, 60)) +
                      "\" in a column the header gives no name; name the column or leave it empty");
            return;
        }
        const auto at = static_cast<std::size_t>(cell_column);
        if (row.fields.size() <= at) {
            row.fields.resize(at + 1);
            row.kinds.resize(at + 1, cell_kind::empty);
        }
        row.fields[at] = std::move(field);
        row.kinds[at] = kind;
    }
};

namespace {

// Reads a whole small entry into its part; an entry the workbook lacks reads
// as nothing.
bool parse_all(zip_t* z, const std::string& name, Part& part, std::string& error)
{
    if (!has_entry(z, name.c_str()))
        return true;
    EntryParser p(z, name, part);
    if (!p.opened()) {
        error = p.part_name() + " cannot be opened: " + zip_strerror(z);
        return false;
    }
    return p.all(error);
}

std::string entry_start(zip_t* z, const char* name, std::size_t bytes)
{
    zip_file_t* f = zip_fopen(z, name, 0);
    if (f == nullptr)
        return "";
    std::string text(bytes, '\0');
    const zip_int64_t got = zip_fread(f, text.data(), bytes);
    zip_fclose(f);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

// The entry in the archive of a relationship's target from xl/workbook.xml:
// from the package's root when it begins with "/", else from xl/; "." and
// empty segments are nothing, ".." is the folder above. Nothing when it
// climbs above the package's root.
std::optional<std::string> entry_of_target(std::string_view target)
{
    std::vector<std::string_view> segments;
    if (!target.starts_with("/"))
        segments.push_back("xl");
    for (std::size_t from = 0; from <= target.size();) {
        std::size_t to = target.find('/', from);
        if (to == std::string_view::npos)
            to = target.size();
        const std::string_view s = target.substr(from, to - from);
        if (s == "..") {
            if (segments.empty())
                return std::nullopt;
            segments.pop_back();
        } else if (!s.empty() && s != ".") {
            segments.push_back(s);
        }
        from = to + 1;
    }
    std::string path;
    for (const std::string_view s : segments)
        (path += path.empty() ? "" : "/") += s;
    return path;
}

}  // namespace

bool looks_like_zip(std::string_view start) { return start.starts_with("PK\x03\x04"); }

bool looks_like_ole2(std::string_view start) { return start.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }

WorkbookReader::WorkbookReader() : state_(std::make_unique<State>()) {}

WorkbookReader::~WorkbookReader() = default;

Result<std::unique_ptr<WorkbookReader>> WorkbookReader::open(const std::string& path, std::string bytes,
                                                             const std::string& sheet)
{
    std::unique_ptr<WorkbookReader> reader(new WorkbookReader());
    State& s = *reader->state_;
    zip_error_t ze;
    zip_error_init(&ze);
    if (!path.empty()) {
        int code = 0;
        s.zip.archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
        if (s.zip.archive == nullptr)
            zip_error_init_with_code(&ze, code);
    } else {
        // The bytes stay with the reader: the source reads them while it lives.
        auto* kept = new std::string(std::move(bytes));
        zip_source_t* src = zip_source_buffer_create(kept->data(), kept->size(), 0, &ze);
        if (src != nullptr) {
            s.zip.archive = zip_open_from_source(src, ZIP_RDONLY, &ze);
            if (s.zip.archive == nullptr)
                zip_source_free(src);
        }
        if (s.zip.archive == nullptr)
            delete kept;
        else
            reader->bytes_.reset(kept);
    }
    if (s.zip.archive == nullptr) {
        Refusal why{std::string("it begins as a zip archive, which cannot be opened: ") +
                    zip_error_strerror(&ze)};
        zip_error_fini(&ze);
        return why;
    }
    zip_error_fini(&ze);
    zip_t* z = s.zip.archive;
    if (!has_entry(z, "xl/workbook.xml")) {
        if (entry_start(z, "mimetype", 64).starts_with("application/vnd.oasis.opendocument.spreadsheet"))
            return Refusal{
                "it is an OpenDocument spreadsheet (.ods), which the report does not read; save it as "
                "an Excel workbook (.xlsx) or as CSV UTF-8 (.csv)"};
        return Refusal{"it is a zip archive, not a workbook (.xlsx) nor a CSV file"};
    }
    std::string error;
    WorkbookPart book(sheet);
    if (!parse_all(z, "xl/workbook.xml", book, error))
        return Refusal{error};
    s.date1904 = book.date1904;
    if (book.sheets == 0)
        return Refusal{"the workbook has no sheet"};
    if (!book.found) {
        std::string names;
        for (const std::string& name : book.names)
            names += (names.empty() ? "" : ", ") + name;
        if (book.sheets > book.names.size())
            names += " and " + std::to_string(book.sheets - book.names.size()) + " more";
        return Refusal{"the workbook has no sheet \"" + sheet + "\"; its sheets: " + names};
    }
    const std::string sheet_name = shown(book.chosen);
    RelationshipsPart rels(book.id_);
    if (!parse_all(z, "xl/_rels/workbook.xml.rels", rels, error))
        return Refusal{error};
    const std::optional<std::string> entry = entry_of_target(rels.target);
    if (!entry)
        return Refusal{"the workbook names sheet \"" + sheet_name + "\" at \"" + shown(rels.target) +
                       "\", which lies outside the workbook"};
    if (!rels.found || entry->empty() || !has_entry(z, entry->c_str()))
        return Refusal{"the workbook names sheet \"" + sheet_name + "\" but does not hold it"};
    StylesPart styles;
    if (!parse_all(z, "xl/styles.xml", styles, error))
        return Refusal{error};
    s.cell_shown = styles.shown();
    // The shared strings are the text of the whole workbook, once each.
    if (!parse_all(z, "xl/sharedStrings.xml", s.shared, error))
        return Refusal{error};
    s.sheet = std::make_unique<EntryParser>(z, *entry, s);
    if (!s.sheet->opened())
        return Refusal{s.sheet->part_name() + " cannot be opened: " + zip_strerror(z)};
    return reader;
}

bool WorkbookReader::next(CsvRecord& record)
{
    State& s = *state_;
    while (s.rows.empty()) {
        if (!error_.empty() || s.sheet->done())
            return false;
        if (!s.sheet->step(error_))
            return false;
    }
    record = std::move(s.rows.front());
    s.rows.pop_front();
    return true;
}

void WorkbookReader::hold_columns(int columns)
{
    State& s = *state_;
    s.held = std::clamp(columns, 0, caps::header_columns);
    s.header_known = true;
}
