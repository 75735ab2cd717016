// The site report in the page reads the CSV of the page's log, never a
// workbook: libzip and expat, which read one, are not built for WebAssembly.
// A workbook is still told from its first bytes, and refused saying so.
#include "workbook.h"

struct WorkbookReader::State {};

bool looks_like_zip(std::string_view start) { return start.starts_with("PK\x03\x04"); }

bool looks_like_ole2(std::string_view start) { return start.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }

WorkbookReader::WorkbookReader() : state_(std::make_unique<State>()) {}

WorkbookReader::~WorkbookReader() = default;

Result<std::unique_ptr<WorkbookReader>> WorkbookReader::open(const std::string&, std::string,
                                                             const std::string&)
{
    return Refusal{"it is a workbook (.xlsx), which the page does not read; save it as CSV UTF-8 (.csv)"};
}

bool WorkbookReader::next(CsvRecord&) { return false; }

void WorkbookReader::hold_columns(int) {}
