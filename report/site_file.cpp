#include "site_file.h"

#include "characters.h"
#include "text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

SiteFile::~SiteFile() = default;

Result<std::unique_ptr<SiteFile>> SiteFile::open(const std::string& name, const std::string& source,
                                                 std::istream& input, const std::string& sheet)
{
    const auto unreadable = [&](const std::string& why) {
        return Refusal{"cannot read " + source + ": " + why};
    };
    const auto refused = [&](const std::string& why) { return Refusal{source + ": " + escaped(why)}; };
    std::unique_ptr<SiteFile> f(new SiteFile());
    const bool from_input = name == "-";
    std::istream* in = &input;
    if (!from_input) {
        std::error_code ec;
        if (std::filesystem::is_directory(name, ec))
            return unreadable("it is a directory");
        auto file = std::make_unique<std::ifstream>(name, std::ios::binary);
        if (!*file)
            return unreadable(std::strerror(errno));
        in = file.get();
        f->owned_ = std::move(file);
    }
    // Its first bytes say what it is.
    std::string start(8, '\0');
    errno = 0;
    try {
        in->read(start.data(), static_cast<std::streamsize>(start.size()));
    } catch (const std::exception&) {
        in->setstate(std::ios::badbit);
    }
    start.resize(static_cast<std::size_t>(std::max<std::streamsize>(in->gcount(), 0)));
    if (in->bad())
        return unreadable(errno != 0 ? std::strerror(errno) : "the input cannot be read");
    if (looks_like_ole2(start))
        return refused(
            "it is an Excel 97-2003 workbook (.xls), which the report does not read; save it as an "
            "Excel workbook (.xlsx) or as CSV UTF-8 (.csv)");
    if (looks_like_zip(start)) {
        std::string bytes;
        if (from_input) {
            bytes = start;
            bytes.append(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>());
        }
        Result<std::unique_ptr<WorkbookReader>> workbook = WorkbookReader::open(
            from_input ? std::string() : name, std::move(bytes), sheet);
        if (!workbook)
            return refused(workbook.reason());
        f->workbook_ = std::move(*workbook);
        return f;
    }
    if (!sheet.empty())
        return refused("--sheet names a sheet of a workbook, and this is a CSV file");
    in->clear(in->rdstate() & std::ios::badbit);
    f->csv_ = std::make_unique<CsvStreamReader>(*in, std::move(start));
    return f;
}

bool SiteFile::next(CsvRecord& record)
{
    if (csv_)
        return csv_->next(record);
    if (!workbook_->next(record))
        return false;
    // A sheet's rows end at their last cell: each is read to the header's
    // last named column, which the reader holds them to (a cell past it is
    // refused).
    if (header_fields_ < 0) {
        std::size_t n = record.fields.size();
        while (n > 0 && record.fields[n - 1].empty())
            --n;
        record.fields.resize(n);
        record.kinds.resize(n);
        header_fields_ = static_cast<int>(n);
        workbook_->hold_columns(header_fields_);
        return true;
    }
    const auto fields = static_cast<std::size_t>(header_fields_);
    record.fields.resize(fields);
    record.kinds.resize(fields, cell_kind::empty);
    return true;
}

const std::string& SiteFile::read_error() const
{
    return csv_ ? csv_->read_error() : workbook_->read_error();
}

char SiteFile::separator() const { return csv_ ? csv_->separator() : 0; }

CsvDialect SiteFile::dialect(DecimalMark mark) const
{
    CsvDialect d;
    if (!csv_)
        return d;
    d.separator = csv_->separator();
    d.decimal_mark = mark == DecimalMark::comma || (mark == DecimalMark::unknown && d.separator == ';') ? ','
                                                                                                        : '.';
    d.byte_order_mark = csv_->byte_order_mark();
    d.line_end = csv_->line_end();
    return d;
}

std::string readable_label(const Header& header, const CsvRecord& record)
{
    const int at = header.at(Column::guy);
    if (!record.error.empty() || at < 0 || static_cast<std::size_t>(at) >= record.fields.size())
        return "";
    std::string label = record.fields[static_cast<std::size_t>(at)];
    // A row of one field separated otherwise than the header: its label is
    // where the header's would be, split by its own separator.
    if (record.fields.size() == 1 && header.fields > 1)
        for (const char other : {',', ';', '\t'})
            if (other != header.separator && label.find(other) != std::string::npos) {
                const CsvRecord split = split_csv_line(label, record.line, other);
                label = static_cast<std::size_t>(at) < split.fields.size()
                            ? split.fields[static_cast<std::size_t>(at)]
                            : std::string();
                break;
            }
    // A label that shows as another would be a second guy printed alike.
    if (label.empty() || label.size() > 200 || !valid_utf8(label) || has_control_character(label) ||
        label.find_first_of(",;\t") != std::string::npos || !look_alikes(label).empty())
        return "";
    return label;
}

namespace {

void put_number(std::string& bytes, std::size_t n)
{
    for (; n >= 0x80; n >>= 7)
        bytes += static_cast<char>(0x80 | (n & 0x7F));
    bytes += static_cast<char>(n);
}

std::size_t number_at(const std::string& bytes, std::size_t& at)
{
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(bytes[at++]);
        n |= static_cast<std::size_t>(b & 0x7F) << shift;
        if (b < 0x80)
            return n;
    }
}

}  // namespace

bool WaitingRows::push(const CsvRecord& record, std::size_t most_bytes)
{
    const std::size_t start = bytes_.size();
    put_number(bytes_, static_cast<std::size_t>(std::max(record.line, 0)));
    put_number(bytes_, record.fields.size());
    put_number(bytes_, record.kinds.size());
    put_number(bytes_, record.error.size());
    bytes_ += record.error;
    // Each cell after the number of columns since the last, 0 at the end.
    const std::size_t columns = std::max(record.fields.size(), record.kinds.size());
    std::size_t last = 0;  // the column after the last cell kept
    for (std::size_t c = 0; c < columns && bytes_.size() <= most_bytes; ++c) {
        const std::string* text = c < record.fields.size() ? &record.fields[c] : nullptr;
        const char kind = c < record.kinds.size() ? record.kinds[c] : cell_kind::empty;
        if ((text == nullptr || text->empty()) && kind == cell_kind::empty)
            continue;
        put_number(bytes_, c + 1 - last);
        last = c + 1;
        put_number(bytes_, text != nullptr ? text->size() : 0);
        if (text != nullptr)
            bytes_ += *text;
        if (!record.kinds.empty())
            bytes_ += kind;
    }
    put_number(bytes_, 0);
    if (bytes_.size() > most_bytes) {
        bytes_.resize(start);
        return false;
    }
    ++rows_;
    return true;
}

void WaitingRows::get(std::size_t& at, CsvRecord& record) const
{
    record.line = static_cast<int>(number_at(bytes_, at));
    const std::size_t fields = number_at(bytes_, at), kinds = number_at(bytes_, at);
    const std::size_t error = number_at(bytes_, at);
    record.error.assign(bytes_, at, error);
    at += error;
    record.fields.resize(fields);
    for (std::string& f : record.fields)
        f.clear();
    record.kinds.assign(kinds, cell_kind::empty);
    for (std::size_t column = 0, step; (step = number_at(bytes_, at)) != 0;) {
        column += step;
        const std::size_t size = number_at(bytes_, at);
        if (column <= fields)
            record.fields[column - 1].assign(bytes_, at, size);
        at += size;
        if (kinds > 0) {
            if (column <= kinds)
                record.kinds[column - 1] = bytes_[at];
            ++at;
        }
    }
}

void WaitingRows::clear()
{
    bytes_.clear();
    rows_ = 0;
}

namespace {

void take_row(const Header& header, const CsvRecord& record, const DecimalMarks& marks, SiteBuilder& builder,
              Refusals& refusals, std::vector<Problem>& problems)
{
    problems.clear();
    if (const auto r = read_reading(header, record, problems, marks)) {
        builder.add(*r);
        // The readings that cannot be, left out of the row alone.
        for (Problem& p : problems) {
            p.guy = r->guy;
            builder.dropped(std::move(p));
        }
        return;
    }
    // The guy of a refused row stays in the report with its messages.
    const std::string guy = readable_label(header, record);
    if (!guy.empty())
        builder.refused(guy, record.line);
    for (Problem& p : problems) {
        p.guy = guy;
        refusals.add(std::move(p));
    }
    refusals.row_left_out();
}

}  // namespace

DecimalMark read_rows(SiteFile& file, const Header& header, const CsvRecord* first_row, SiteBuilder& builder,
                      Refusals& refusals)
{
    DecimalMarks marks(file.workbook() ? 0 : header.separator);
    WaitingRows waiting;
    CsvRecord waited;
    std::vector<Problem> problems;
    bool warned = false;
    const auto flush = [&] {
        for (std::size_t i = 0, at = 0; i < waiting.size(); ++i) {
            waiting.get(at, waited);
            take_row(header, waited, marks, builder, refusals, problems);
        }
        waiting.clear();
    };
    const auto row = [&](const CsvRecord& record) {
        observe_numbers(header, record, marks);
        if (!waiting.empty() && marks.mark() != DecimalMark::unknown)
            flush();
        if (waiting.empty() && !has_ambiguous_number(header, record, marks)) {
            take_row(header, record, marks, builder, refusals, problems);
            return;
        }
        const bool rows_left = waiting.size() < most_waiting;
        if (rows_left && waiting.push(record, most_waiting_bytes))
            return;
        // Its numbers that read two ways are refused as if no number showed
        // the mark: the cap says why.
        if (!warned) {
            warned = true;
            refusals.warn({record.line, "",
                           std::string("the rows waiting for a number that shows the file's decimal mark ") +
                               (rows_left ? "hold " + std::to_string(most_waiting_bytes) + " bytes"
                                          : "are " + std::to_string(most_waiting) + " rows") +
                               ", the most that wait; they and this row are read without it"});
        }
        flush();
        take_row(header, record, marks, builder, refusals, problems);
    };
    if (first_row != nullptr)
        row(*first_row);
    CsvRecord record;
    while (file.next(record))
        row(record);
    flush();
    return marks.mark();
}
