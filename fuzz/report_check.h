// The site report run on one input in every format, and what every run must
// be: the fuzzers' harness, which the unit tests also use to replay their
// finds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Runs the report on the bytes as a site file on standard input, in each
// format; returns what is wrong with the first run that fails, or "".
std::string check_report_input(std::string_view input);

inline std::string check_report_bytes(const std::uint8_t* data, std::size_t size)
{
    return check_report_input(std::string_view(reinterpret_cast<const char*>(data), size));
}

// What a terminal would act on in the text, by a reading of UTF-8 of its
// own, not the report's: a control character but the line feed (C0, DEL,
// C1), a bidirectional control (U+061C, U+200E, U+200F, U+202A to U+202E,
// U+2066 to U+2069) or a byte that is no part of UTF-8; "" when none.
std::string terminal_fault(std::string_view text);

// Runs the report on a fixed small site with the bytes as its plumb file
// (--plumb, and --plumb-csv beside it), in each format; returns what is
// wrong with the first run that fails, or "".
std::string check_plumb_input(std::string_view plumb);

inline std::string check_plumb_bytes(const std::uint8_t* data, std::size_t size)
{
    return check_plumb_input(std::string_view(reinterpret_cast<const char*>(data), size));
}

// Runs the report on a fixed small site of gauge readings with the bytes as
// its file of gauge charts (--gauges), and checks the charts the file gives:
// each rises over its readings through every point, and written as a file of
// charts and read again gives the same charts. Returns what is wrong, or "".
std::string check_gauges_input(std::string_view charts);

inline std::string check_gauges_bytes(const std::uint8_t* data, std::size_t size)
{
    return check_gauges_input(std::string_view(reinterpret_cast<const char*>(data), size));
}

// Text that a terminal shows as it is: terminal_fault finds nothing.
bool terminal_safe(std::string_view text);

// What is wrong with a workbook the report wrote: an entry that cannot be
// read, or a text in it that terminal_fault finds a fault in when read as a
// spreadsheet reads it (character references and _xHHHH_ decoded); "".
std::string xlsx_fault(const std::string& workbook);

// A JSON text by RFC 8259, in UTF-8.
bool valid_json(std::string_view text);
