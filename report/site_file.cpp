#include "site_file.h"

#include "characters.h"
#include "text.h"

#include <cerrno>
#include <cstring>
#include <deque>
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
    // last named column, and a cell past it is refused.
    if (header_fields_ < 0) {
        std::size_t n = record.fields.size();
        while (n > 0 && record.fields[n - 1].empty())
            --n;
        record.fields.resize(n);
        record.kinds.resize(n);
        header_fields_ = static_cast<int>(n);
        return true;
    }
    const auto fields = static_cast<std::size_t>(header_fields_);
    for (std::size_t i = fields; i < record.fields.size() && record.error.empty(); ++i)
        if (!record.fields[i].empty())
            record.error = "cell " + cell_name(static_cast<int>(i), record.line) + " holds \"" +
                           escaped(record.fields[i].substr(0, 60)) +
                           "\" in a column the header gives no name; name the column or leave it empty";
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

// Rows that wait for the file's decimal mark: so many at most.
constexpr std::size_t most_waiting = 100000;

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
    std::deque<CsvRecord> waiting;
    std::vector<Problem> problems;
    const auto flush = [&] {
        for (const CsvRecord& w : waiting)
            take_row(header, w, marks, builder, refusals, problems);
        waiting.clear();
    };
    const auto row = [&](const CsvRecord& record) {
        observe_numbers(header, record, marks);
        if (!waiting.empty() && marks.mark() != DecimalMark::unknown)
            flush();
        if ((!waiting.empty() || has_ambiguous_number(header, record, marks)) &&
            waiting.size() < most_waiting) {
            waiting.push_back(record);
            return;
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
