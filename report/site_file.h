// A site file opened as what its bytes are: CSV text (UTF-8 or UTF-16), or an
// .xlsx workbook; an .xls or .ods file is refused with the format to save as.
// Its rows come as records, read into a site with the decimal mark the file
// shows.
#pragma once

#include "csv.h"
#include "readings.h"
#include "refusal.h"
#include "site.h"
#include "workbook.h"

#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <string>

class SiteFile {
public:
    // The file named (standard input for "-"), shown as `source` in the
    // refusal when it cannot be used. `sheet` names the workbook's sheet,
    // empty for the first.
    static Result<std::unique_ptr<SiteFile>> open(const std::string& name, const std::string& source,
                                                  std::istream& input, const std::string& sheet);
    ~SiteFile();

    bool next(CsvRecord& record);
    // Lines of a CSV file that are each a record, instead of next()
    // (CsvStreamReader::plain_lines); false for a workbook.
    bool plain_lines(PlainLines& lines);
    const std::string& read_error() const;
    // The separator of a CSV file; 0 for a workbook.
    char separator() const;
    bool workbook() const { return workbook_ != nullptr; }
    // The dialect the file was written in, its numbers showing `mark`: that
    // of RFC 4180 for a workbook. A file whose numbers show no mark has the
    // decimal comma of its semicolons, else points.
    CsvDialect dialect(DecimalMark mark) const;

private:
    SiteFile() = default;
    std::unique_ptr<std::istream> owned_;
    std::unique_ptr<CsvStreamReader> csv_;
    std::unique_ptr<WorkbookReader> workbook_;
    int header_fields_ = -1;  // of a workbook's header row, once read
};

// Rows kept while they wait for the file's decimal mark, each with only its
// own fields, as bytes: its line and counts, its error and each field that
// holds something (or a workbook's kind of cell) after how many columns
// since the last, each number in groups of 7 bits. A row so takes no more
// than about its bytes in the file and a dozen more, and a row of 16,384
// cells of which three hold something, three.
class WaitingRows {
public:
    // Adds the row, unless the rows would then hold more than `most_bytes`.
    bool push(const CsvRecord& record, std::size_t most_bytes);
    // The row that starts at `at`, as it came, into a record whose fields
    // keep their storage; `at` moves to the next row. The first starts at 0.
    void get(std::size_t& at, CsvRecord& record) const;
    std::size_t size() const { return rows_; }
    bool empty() const { return rows_ == 0; }
    std::size_t bytes() const { return bytes_.size(); }
    void clear();

private:
    std::string bytes_;
    std::size_t rows_ = 0;
};

// Rows that wait for the decimal mark: so many at most, in so many bytes of
// WaitingRows. Past either, those waiting are read without it.
constexpr std::size_t most_waiting = 100000;
constexpr std::size_t most_waiting_bytes = 16 << 20;

// The rows after the header, each read into the builder or refused into the
// refusals. A row holding a number that reads two ways waits, with the rows
// after it, until a number shows the file's decimal mark (or too many wait,
// which is warned of). Returns the decimal mark the numbers showed. Once the
// mark is known, the lines that are each a record are read on `workers`
// threads (0: one for each processor the process may run on), a block of
// lines each, and taken into the builder in the order of the file.
DecimalMark read_rows(SiteFile& file, const Header& header, const CsvRecord* first_row, SiteBuilder& builder,
                      Refusals& refusals, unsigned workers = 1);

// The guy label of a refused row, when it is one the report can show.
std::string readable_label(const Header& header, const CsvRecord& record);
