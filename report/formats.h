// The formats of the report, one record each: --format's names, its error
// and its line in --help, and the man page's words for it, all read here.
//
// To add a format: write its writer of the Document, which reads nothing
// else, in a file of its own (format_NAME.cpp), declare it below, add its
// record to `formats`, list the file in CMakeLists.txt and give the man
// page's --format its words (HACKING.md counts the places).
#pragma once

#include "document.h"
#include "refusal.h"

#include <ostream>
#include <string>
#include <string_view>

struct Format {
    const char* name;
    const char* other_name;  // another name --format takes, or nullptr
    const char* help;        // --help: its words after its name, or ""
    const char* man;         // the man page: the same in roff, or ""
    // Refused when the report could not be written whole.
    Result<> (*write)(std::ostream&, const Document&);
    // Why this build cannot write it (a library it was built without), or
    // nullptr when it can.
    const char* (*missing)() = nullptr;
    // Whether its writer reads the document's sections (the tables and
    // their notes); the document of a format that reads only the records of
    // the guys makes none, which would cost a pass over the guys each.
    bool reads_sections = true;
};

Result<> write_text(std::ostream& out, const Document& d);
Result<> write_markdown(std::ostream& out, const Document& d);
Result<> write_csv(std::ostream& out, const Document& d);
Result<> write_json(std::ostream& out, const Document& d);
Result<> write_html(std::ostream& out, const Document& d);
Result<> write_xlsx(std::ostream& out, const Document& d);
const char* xlsx_missing();

// A section as a CSV file of its own (--plumb-csv: the mast's elevations),
// in RFC 4180's dialect, written whole or not at all.
Result<> write_csv_file(const std::string& path, const Section& s);
// A text written beside its place and moved there whole, so that a failure
// never leaves half a file.
Result<> write_text_file(const std::string& path, const std::string& text);

extern const Format formats[];
extern const std::size_t format_count;

// The first format is the default.
inline const Format& default_format() { return formats[0]; }

// The format of this name or other name, or nullptr.
const Format* format_named(std::string_view name);

// "text, md, csv, json or html": the names --format takes, for its error.
std::string format_names();
