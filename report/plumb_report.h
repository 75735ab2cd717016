// The mast's shape in the site report: the plumb file read, the shape worked
// out against the site's guy levels, and written beside the guys' pulls in
// every format: a section of the document (text, md, xlsx), a member of
// the JSON report, a file of its own beside the CSV report, and the mast's
// profile in the HTML report.
#pragma once

#include "document.h"
#include "plumb.h"
#include "refusal.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct PlumbReport {
    std::string source;  // the file's name as shown
    MastShape shape;
    std::optional<double> twist_limit_deg;
    long long rows = 0;
    std::vector<Problem> refused;  // rows left out, with their reasons
};

// The plumb file `name` read and the shape worked out; each refused row and
// warning named on `err`. Refused when the file cannot be read at all.
Result<PlumbReport> read_plumb_report(const std::string& name, const Site& site,
                                      std::optional<double> twist_limit_deg, std::ostream& err);

// The elevations whose plumb, line or twist is outside its limit or UNSURE,
// for the verdicts a reader looks at first beside the guys': "mast at 150.0
// ft" and "line 0.120 ft (limit 0.100 ft) outside".
std::vector<std::pair<std::string, std::string>> mast_verdicts(const PlumbReport& p, Units units);

// The sections of the elevations, for the formats that write sections: the
// plumb, and the linearity and twist.
std::vector<Section> plumb_sections(const Document& d, const PlumbReport& p);

// The JSON report's member "plumb": one object an elevation; and its
// member "plumb_file": the file, the twist limit and what could not be
// worked out.
void write_plumb_json(std::ostream& out, const Document& d, const PlumbReport& p);
void write_plumb_json_notes(std::ostream& out, const Document& d, const PlumbReport& p);

// The same table as a CSV file of its own (--plumb-csv), written whole or
// not at all.
Result<> write_plumb_csv(const std::string& path, const Document& d, const PlumbReport& p);

// The HTML report's part: the profile of the mast in two views at right
// angles with the H/400 envelope, each guy level's net pull beside it, and
// the table of the elevations.
void write_plumb_html(std::ostream& out, const Document& d, const PlumbReport& p);

// The verdict of a figure of the shape in the report's words: "ok",
// "outside", "UNSURE".
const char* shape_verdict_text(ShapeVerdict v);
