#include "workbook.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <unordered_set>
#include <vector>

namespace {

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

struct Zip {
    zip_t* archive = nullptr;
    ~Zip()
    {
        if (archive != nullptr)
            zip_discard(archive);
    }
};

bool has_entry(zip_t* z, const char* name) { return zip_name_locate(z, name, 0) >= 0; }

// Parses one entry of the archive with expat, a chunk at a time, calling the
// handlers on `user`; `more` may stop it early (then it is resumed by
// calling again with the same parser). False with the reason on an error.
class EntryParser {
public:
    EntryParser(zip_t* z, std::string name, void* user, XML_StartElementHandler start,
                XML_EndElementHandler end, XML_CharacterDataHandler text)
        : name_(std::move(name))
    {
        parser_ = XML_ParserCreateNS(nullptr, ' ');
        XML_SetUserData(parser_, user);
        XML_SetElementHandler(parser_, start, end);
        XML_SetCharacterDataHandler(parser_, text);
        file_ = zip_fopen(z, name_.c_str(), 0);
    }
    ~EntryParser()
    {
        if (file_ != nullptr)
            zip_fclose(file_);
        XML_ParserFree(parser_);
    }

    bool opened() const { return file_ != nullptr; }
    bool done() const { return done_; }

    // Parses the next chunk; false with error on a fault.
    bool step(std::string& error)
    {
        char buffer[chunk_bytes];
        const zip_int64_t got = zip_fread(file_, buffer, sizeof buffer);
        if (got < 0) {
            error = "the workbook's " + name_ + " cannot be read: " + zip_file_strerror(file_);
            return false;
        }
        done_ = got == 0;
        if (XML_Parse(parser_, buffer, static_cast<int>(got), done_) == XML_STATUS_ERROR) {
            error = "the workbook's " + name_ + " is not well-formed XML (" +
                    XML_ErrorString(XML_GetErrorCode(parser_)) + " at its line " +
                    std::to_string(XML_GetCurrentLineNumber(parser_)) + ")";
            return false;
        }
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
    std::string name_;
    XML_Parser parser_;
    zip_file_t* file_ = nullptr;
    bool done_ = false;
};

// The workbook's sheets in order, and whether its dates count from 1904.
struct Sheets {
    std::vector<std::pair<std::string, std::string>> sheets;  // name, relationship id
    bool date1904 = false;
};

void XMLCALL sheets_start(void* user, const XML_Char* name, const XML_Char** atts)
{
    auto& s = *static_cast<Sheets*>(user);
    const std::string_view n = local(name);
    if (n == "sheet") {
        const char* sheet = attribute(atts, "name");
        const char* id = attribute(atts, "id");
        s.sheets.emplace_back(sheet ? sheet : "", id ? id : "");
    } else if (n == "workbookPr") {
        const char* d = attribute(atts, "date1904");
        s.date1904 = d != nullptr && (std::string_view(d) == "1" || std::string_view(d) == "true");
    }
}

struct Relationships {
    std::vector<std::pair<std::string, std::string>> targets;  // id, target
};

void XMLCALL rels_start(void* user, const XML_Char* name, const XML_Char** atts)
{
    if (local(name) != "Relationship")
        return;
    const char* id = attribute(atts, "Id");
    const char* target = attribute(atts, "Target");
    if (id != nullptr && target != nullptr)
        static_cast<Relationships*>(user)->targets.emplace_back(id, target);
}

// Which cell formats show a date or time.
struct Styles {
    std::vector<int> formats;                        // numFmtId of each cell format
    std::vector<std::pair<int, std::string>> codes;  // the workbook's own formats
    bool in_cell_formats = false;
};

void XMLCALL styles_start(void* user, const XML_Char* name, const XML_Char** atts)
{
    auto& s = *static_cast<Styles*>(user);
    const std::string_view n = local(name);
    if (n == "cellXfs") {
        s.in_cell_formats = true;
    } else if (n == "xf" && s.in_cell_formats) {
        const char* id = attribute(atts, "numFmtId");
        s.formats.push_back(id ? std::atoi(id) : 0);
    } else if (n == "numFmt") {
        const char* id = attribute(atts, "numFmtId");
        const char* code = attribute(atts, "formatCode");
        if (id != nullptr && code != nullptr)
            s.codes.emplace_back(std::atoi(id), code);
    }
}

void XMLCALL styles_end(void* user, const XML_Char* name)
{
    if (local(name) == "cellXfs")
        static_cast<Styles*>(user)->in_cell_formats = false;
}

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

bool date_format(const Styles& s, int id)
{
    // The built-in formats of dates and times.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    for (const auto& [code_id, code] : s.codes)
        if (code_id == id)
            return date_code(code);
    return false;
}

// The shared strings, each the text of its runs.
struct SharedStrings {
    std::vector<std::string> strings;
    std::string current;
    int depth_in_phonetic = 0;
    bool in_text = false;
    bool too_long = false;
};

void XMLCALL shared_start(void* user, const XML_Char* name, const XML_Char**)
{
    auto& s = *static_cast<SharedStrings*>(user);
    const std::string_view n = local(name);
    if (n == "si")
        s.current.clear();
    else if (n == "rPh")
        ++s.depth_in_phonetic;
    else if (n == "t")
        s.in_text = s.depth_in_phonetic == 0;
}

void XMLCALL shared_end(void* user, const XML_Char* name)
{
    auto& s = *static_cast<SharedStrings*>(user);
    const std::string_view n = local(name);
    if (n == "si")
        s.strings.push_back(std::move(s.current));
    else if (n == "rPh")
        --s.depth_in_phonetic;
    else if (n == "t")
        s.in_text = false;
}

void XMLCALL shared_text(void* user, const XML_Char* text, int len)
{
    auto& s = *static_cast<SharedStrings*>(user);
    if (!s.in_text)
        return;
    if (s.current.size() + static_cast<std::size_t>(len) > max_line_bytes) {
        s.too_long = true;
        return;
    }
    s.current.append(text, static_cast<std::size_t>(len));
}

// The column of a cell reference such as B7, from 0; -1 when it has none.
int column_of_reference(std::string_view ref)
{
    int column = 0;
    std::size_t i = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
        column = column * 26 + (ref[i] - 'A' + 1);
        if (column > 16384)
            return -1;
        ++i;
    }
    return i == 0 ? -1 : column - 1;
}

std::string cell_reference(int column, int row)
{
    std::string letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(row);
}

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

std::string trimmed(std::string s)
{
    const std::size_t from = s.find_first_not_of(" \t");
    if (from == std::string::npos)
        return "";
    return s.substr(from, s.find_last_not_of(" \t") - from + 1);
}

}  // namespace

// The sheet streamed: its rows as they complete.
struct WorkbookReader::State {
    Zip zip;
    Styles styles;
    SharedStrings shared;
    bool date1904 = false;
    std::unique_ptr<EntryParser> sheet;
    std::deque<CsvRecord> rows;

    // The row and cell being read.
    int row_number = 0;
    CsvRecord row;
    int cell_column = -1, next_column = 0;
    std::string cell_type, value;
    int cell_style = 0;
    bool in_value = false, in_inline = false, in_cell = false, value_too_long = false;
    int phonetic = 0;

    void start(std::string_view n, const XML_Char** atts)
    {
        if (n == "row") {
            const char* r = attribute(atts, "r");
            row_number = r != nullptr ? std::atoi(r) : row_number + 1;
            row = CsvRecord{};
            row.line = row_number;
            next_column = 0;
        } else if (n == "c") {
            const char* r = attribute(atts, "r");
            const int c = r != nullptr ? column_of_reference(r) : next_column;
            cell_column = c < 0 ? next_column : c;
            next_column = cell_column + 1;
            const char* t = attribute(atts, "t");
            cell_type = t != nullptr ? t : "n";
            const char* s = attribute(atts, "s");
            cell_style = s != nullptr ? std::atoi(s) : 0;
            value.clear();
            in_cell = true;
            value_too_long = false;
        } else if (in_cell && n == "v") {
            in_value = true;
        } else if (in_cell && n == "is") {
            in_inline = true;
        } else if (in_inline && n == "rPh") {
            ++phonetic;
        } else if (in_inline && n == "t" && phonetic == 0) {
            in_value = true;
        }
    }

    void end(std::string_view n)
    {
        if (n == "v" || n == "t") {
            in_value = false;
        } else if (n == "rPh") {
            --phonetic;
        } else if (n == "is") {
            in_inline = false;
        } else if (n == "c") {
            in_cell = false;
            take_cell();
        } else if (n == "row") {
            bool any = false;
            for (const char k : row.kinds)
                any = any || k != cell_kind::empty;
            if (any || !row.error.empty())
                rows.push_back(std::move(row));
            row = CsvRecord{};
        }
    }

    void text(const XML_Char* s, int len)
    {
        if (!in_value)
            return;
        if (value.size() + static_cast<std::size_t>(len) > max_line_bytes) {
            value_too_long = true;
            return;
        }
        value.append(s, static_cast<std::size_t>(len));
    }

    void take_cell()
    {
        if (cell_column < 0 || cell_column >= 16384)
            return;
        const auto at = static_cast<std::size_t>(cell_column);
        if (row.fields.size() <= at) {
            row.fields.resize(at + 1);
            row.kinds.resize(at + 1, cell_kind::empty);
        }
        std::string field;
        char kind = cell_kind::text;
        const std::string name = cell_reference(cell_column, row_number);
        if (value_too_long) {
            row.error = "cell " + name + " holds more than " + std::to_string(max_line_bytes) + " bytes";
            return;
        }
        if (cell_type == "s") {
            char* end = nullptr;
            const unsigned long i = std::strtoul(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || i >= shared.strings.size()) {
                row.error = "cell " + name + " refers to a shared string the workbook lacks";
                return;
            }
            field = shared.strings[i];
        } else if (cell_type == "inlineStr" || cell_type == "str") {
            field = value;
        } else if (cell_type == "e") {
            field = value;
            kind = cell_kind::error;
        } else if (cell_type == "b") {
            field = value;
            kind = cell_kind::boolean;
        } else if (cell_type == "d") {
            field = value;  // an ISO date, as the workbook writes it
            kind = cell_kind::date;
        } else {
            const std::string v = trimmed(value);
            if (v.empty())
                return;
            double number = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), number);
            if (ec != std::errc() || end != v.data() + v.size()) {
                field = v;
                kind = cell_kind::text;
            } else if (cell_style >= 0 && static_cast<std::size_t>(cell_style) < styles.formats.size() &&
                       date_format(styles, styles.formats[static_cast<std::size_t>(cell_style)])) {
                field = date_text(number, date1904);
                kind = cell_kind::date;
            } else {
                field = shortest(number);
                kind = cell_kind::number;
            }
        }
        field = trimmed(std::move(field));
        if (field.empty())
            return;
        row.fields[at] = std::move(field);
        row.kinds[at] = kind;
    }
};

namespace {

void XMLCALL sheet_start(void* user, const XML_Char* name, const XML_Char** atts)
{
    static_cast<WorkbookReader::State*>(user)->start(local(name), atts);
}

void XMLCALL sheet_end(void* user, const XML_Char* name)
{
    static_cast<WorkbookReader::State*>(user)->end(local(name));
}

void XMLCALL sheet_text(void* user, const XML_Char* text, int len)
{
    static_cast<WorkbookReader::State*>(user)->text(text, len);
}

// Reads a whole small entry with the handlers; an entry the workbook lacks
// reads as nothing.
bool parse_all(zip_t* z, const std::string& name, void* user, XML_StartElementHandler start,
               XML_EndElementHandler end, XML_CharacterDataHandler text, std::string& error)
{
    if (!has_entry(z, name.c_str()))
        return true;
    EntryParser p(z, name, user, start, end, text);
    if (!p.opened()) {
        error = "the workbook's " + name + " cannot be opened: " + zip_strerror(z);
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
    Sheets sheets;
    Relationships rels;
    if (!parse_all(z, "xl/workbook.xml", &sheets, sheets_start, nullptr, nullptr, error) ||
        !parse_all(z, "xl/_rels/workbook.xml.rels", &rels, rels_start, nullptr, nullptr, error) ||
        !parse_all(z, "xl/styles.xml", &s.styles, styles_start, styles_end, nullptr, error))
        return Refusal{error};
    s.date1904 = sheets.date1904;
    if (sheets.sheets.empty())
        return Refusal{"the workbook has no sheet"};
    const std::pair<std::string, std::string>* chosen = &sheets.sheets.front();
    if (!sheet.empty()) {
        chosen = nullptr;
        for (const auto& sh : sheets.sheets)
            if (sh.first == sheet)
                chosen = &sh;
        if (chosen == nullptr) {
            std::string names;
            for (const auto& sh : sheets.sheets)
                names += (names.empty() ? "" : ", ") + sh.first;
            return Refusal{"the workbook has no sheet \"" + sheet + "\"; its sheets: " + names};
        }
    }
    // The sheet's target, resolved once.
    const std::string* target = nullptr;
    for (const auto& [id, t] : rels.targets)
        if (target == nullptr && id == chosen->second)
            target = &t;
    const std::optional<std::string> entry = entry_of_target(target != nullptr ? *target : "");
    if (!entry)
        return Refusal{"the workbook names sheet \"" + chosen->first + "\" at \"" + *target +
                       "\", which lies outside the workbook"};
    if (target == nullptr || entry->empty() || !has_entry(z, entry->c_str()))
        return Refusal{"the workbook names sheet \"" + chosen->first + "\" but does not hold it"};
    // The shared strings are the text of the whole workbook, once each.
    if (!parse_all(z, "xl/sharedStrings.xml", &s.shared, shared_start, shared_end, shared_text, error))
        return Refusal{error};
    if (s.shared.too_long)
        return Refusal{"the workbook holds a text longer than " + std::to_string(max_line_bytes) + " bytes"};
    s.sheet = std::make_unique<EntryParser>(z, *entry, &s, sheet_start, sheet_end, sheet_text);
    if (!s.sheet->opened())
        return Refusal{"the workbook's " + *entry + " cannot be opened: " + zip_strerror(z)};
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
