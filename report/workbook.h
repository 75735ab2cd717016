// The rows of a spreadsheet workbook (.xlsx) as records of a site file: one
// sheet, read as the workbook stores it (numbers as numbers, text through its
// shared strings or inline), streamed from the zip so that a large sheet
// takes no more memory than the same rows of CSV.
#pragma once

#include "csv.h"
#include "refusal.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// By its start alone: a zip archive, an OLE2 compound file (.xls) or text.
bool looks_like_zip(std::string_view start);
bool looks_like_ole2(std::string_view start);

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
    bool next(CsvRecord& record);

    const std::string& read_error() const { return error_; }

    struct State;

private:
    WorkbookReader();
    std::unique_ptr<std::string> bytes_;  // a workbook read from the input; outlives its archive
    std::unique_ptr<State> state_;
    std::string error_;
};
