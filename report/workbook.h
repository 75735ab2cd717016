// The rows of a spreadsheet workbook (.xlsx) as records of a site file: one
// sheet, read as the workbook stores it (numbers as numbers, text through its
// shared strings or inline), streamed from the zip so that a large sheet
// takes no more memory than the same rows of CSV.
#pragma once

#include "csv.h"
#include "refusal.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// By its start alone: a zip archive, an OLE2 compound file (.xls) or text.
bool looks_like_zip(std::string_view start);
bool looks_like_ole2(std::string_view start);

// What a workbook may hold: each a bound that a site sheet never reaches, so
// that a workbook made to cost time or memory is refused, naming the bound,
// before it does. The man page states each.
namespace workbook_caps {
constexpr int sheet_columns = 16384;  // A to XFD, as in Excel
constexpr int sheet_rows = 1048576;   // as in Excel
constexpr int header_columns = 256;   // A to IV: the columns a header may name
constexpr std::size_t shared_strings = 4194304;
constexpr std::size_t shared_text_bytes = 268435456;  // of all the shared strings
constexpr int depth = 64;                             // elements within elements
constexpr std::size_t cell_formats = 65536;
constexpr std::size_t number_formats = 65536;
constexpr std::size_t markup_bytes = 1048576;  // one tag, comment or declaration
}  // namespace workbook_caps

class WorkbookReader {
public:
    ~WorkbookReader();

    // The workbook in the file at `path`, or in `bytes` when path is empty;
    // its first sheet, or the one named `sheet`; refused, saying what it
    // is, when it is no workbook or has no such sheet.
    static Result<std::unique_ptr<WorkbookReader>> open(const std::string& path, std::string bytes,
                                                        const std::string& sheet);

    // The next row that holds a cell, its fields each a cell (a number as
    // to_chars writes it), its kinds what each cell holds; false at the end
    // of the sheet or when it cannot be read (then read_error() says why).
    // A row holds its cells up to the header's last column: a cell past it
    // that holds something gives the row its error instead.
    bool next(CsvRecord& record);

    // The header's width, once it is read: the later rows hold so many
    // fields at most. Until then a row holds workbook_caps::header_columns.
    void hold_columns(int columns);

    const std::string& read_error() const { return error_; }

    struct State;

private:
    WorkbookReader();
    std::unique_ptr<std::string> bytes_;  // a workbook read from the input; outlives its archive
    std::unique_ptr<State> state_;
    std::string error_;
};
