// The mast's shape in the site report: the plumb file read, the shape worked
// out against the site's guy levels, and made into the document's part of
// it, which every format writes beside the guys' pulls: its sections (text,
// md, xlsx), its elevations (a member of the JSON report, a file of its own
// beside the CSV report), and the mast's profile and table in the HTML
// report.
#pragma once

#include "plumb.h"
#include "refusal.h"
#include "section.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct PlumbReport {
    std::string source;  // the file's name as shown
    MastShape shape;
    std::optional<double> twist_limit_deg;
    long long rows = 0;
    long long refused = 0;  // rows left out
};

// The plumb file `name` read and the shape worked out; each refused row and
// warning named on `err`. Refused when the file cannot be read at all.
Result<PlumbReport> read_plumb_report(const std::string& name, const Site& site,
                                      std::optional<double> twist_limit_deg, std::ostream& err);

// The elevations whose plumb, line or twist is outside its limit or UNSURE,
// for the list of what to do at the head of the report: "mast at 150.0 ft",
// which way it leans or bows and by how much beyond the limit, and which
// guys of the level nearest it pull that way or against it. Outside first.
std::vector<ToDo> mast_to_do(const PlumbReport& p, const Site& site);

// Of these guys, those that pull the mast toward an azimuth and those that
// pull against it, "L1-N pulls that way; L1-SE, L1-SW against it": a guy
// pulls toward its anchor. Empty when no guy has an azimuth.
std::string pulling_text(const Site& site, const std::vector<std::uint32_t>& guys, double toward_deg);

// One view of the mast as a chart: its axes (across, the offset either way
// to `extent_ft`; up, the elevation to `top_ft`), the envelope of the
// plumb limit from the base, and its series: the offset of each elevation
// worked out, with its interval, and at a guy level the part of the net
// pull across the view.
struct ProfilePoint {
    double elevation_ft = 0, offset_ft = 0, uncertainty_ft = 0;
    std::optional<ShapeVerdict> plumb;  // its plumb verdict, when judged
    std::optional<double> pull_lb;      // across the view, at a guy level with a net pull
};
struct Profile {
    bool east = true;  // the offset east, seen from the south; otherwise north, seen from the east
    double top_ft = 0, extent_ft = 0;        // nothing to draw without a top above the base
    double envelope = plumb_limit_fraction;  // of the elevation, either way
    double most_pull_lb = 0;                 // the largest net pull of a level: the arrows' scale
    std::vector<ProfilePoint> points;        // in the order of the elevations
};

// The mast's part of the document.
struct MastPart {
    std::string source;  // the file's name as shown
    std::optional<double> twist_limit_deg;
    std::size_t elevations_sighted = 0;
    // The tables of the formats that write sections, each within 80
    // columns of text: the plumb, and the linearity and twist.
    std::vector<Section> sections;
    // Every column and why what is missing could not be worked out: the
    // JSON report's member "plumb" and the file of --plumb-csv.
    Section elevations;
    // One table of most columns with the notes of both sections, which a
    // page scrolls sideways.
    Section table;
    // What could not be worked out, each once.
    std::vector<std::string> notes;
    Profile views[2];  // seen from the south and from the east
};

// The mast's part of the document of this site; its rows read `p`, which
// outlives it.
MastPart mast_part(const PlumbReport& p, const Site& site);

// The verdict of a figure of the shape in the report's words: "ok",
// "outside", "UNSURE".
const char* shape_verdict_text(ShapeVerdict v);
