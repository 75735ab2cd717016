// The theodolite readings of a mast (--plumb FILE): for each station, its
// label, direction and distance from the mast's base centre, and for each
// elevation sighted, the horizontal circle readings to the centre line or
// to the two legs of the face it sees. Read into the stations of the mast's
// shape (core/plumb.h), each reading with the resolution it was written to.
#pragma once

#include "input_items.h"
#include "plumb.h"
#include "quantity.h"
#include "readings.h"
#include "refusal.h"

#include <istream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

enum class PlumbColumn {
    station,
    station_azimuth_deg,
    station_distance_ft,
    elevation_ft,
    centre_angle_deg,
    left_leg_angle_deg,
    right_leg_angle_deg,
    face_width_ft,
};

// The columns of a plumb file, one record each, indexed by PlumbColumn. A
// column of a length has its metric twin by its quantity's names
// (station_distance_m); the file's rows keep feet. A number outside its
// column's values refuses its row with why it cannot be.
struct PlumbColumnInfo {
    PlumbColumn column;
    const char* name;  // in US units
    Quantity quantity;
    const char* help;
    double low = 0, high = 0;  // the values taken, in feet for a length
    bool low_taken = true;     // false: only values above low
    const char* why = "";
};

// clang-format off
inline constexpr PlumbColumnInfo plumb_columns[] = {
    {PlumbColumn::station, "station", Quantity::none, "the station's label"},
    {PlumbColumn::station_azimuth_deg, "station_azimuth_deg", Quantity::none,
     "direction from the mast to the station, clockwise from north", 0, 360},
    {PlumbColumn::station_distance_ft, "station_distance_ft", Quantity::length,
     "horizontal distance from the mast's base centre", input_item(Item::guy_dist).low,
     input_item(Item::guy_dist).high, true, "the anchor distances the worksheet takes"},
    {PlumbColumn::elevation_ft, "elevation_ft", Quantity::length, "height sighted above the base; 0 for the base",
     0, input_item(Item::guy_hght).high, true, "from the base to the worksheet's highest guy"},
    {PlumbColumn::centre_angle_deg, "centre_angle_deg", Quantity::none,
     "horizontal circle reading to the centre line", 0, 360},
    {PlumbColumn::left_leg_angle_deg, "left_leg_angle_deg", Quantity::none,
     "horizontal circle reading to the left leg of the face seen", 0, 360},
    {PlumbColumn::right_leg_angle_deg, "right_leg_angle_deg", Quantity::none,
     "the same to its right leg", 0, 360},
    {PlumbColumn::face_width_ft, "face_width_ft", Quantity::length, "the width of that face, leg to leg",
     0, input_item(Item::guy_hght).high, false, "a face's width is above 0"},
};
// clang-format on
constexpr int plumb_column_count = static_cast<int>(std::size(plumb_columns));

constexpr bool plumb_columns_in_order()
{
    for (int i = 0; i < plumb_column_count; ++i)
        if (static_cast<int>(plumb_columns[i].column) != i)
            return false;
    // A record for every id: the last is the last id's.
    return plumb_columns[plumb_column_count - 1].column == PlumbColumn::face_width_ft;
}
static_assert(plumb_columns_in_order(), "plumb_columns holds each column at the place of its id");

struct PlumbFile {
    std::vector<Station> stations;
    Units units = Units::us;
    long long rows = 0;                 // rows read into the stations
    std::vector<Problem> refused;       // the first rows left out, each with its reason
    long long refused_rows = 0;         // every row left out
    std::vector<std::string> warnings;  // columns not known, and the like
    // Stations apart whose labels print alike (Cyrillic A for Latin A),
    // each by its first row: likely one station. As many as the messages
    // kept of rows left out, as a site file's warnings.
    std::vector<Problem> alike;
};

// The rows left out whose messages are kept; the rest are only counted.
constexpr std::size_t plumb_messages_kept = 1000;

// The stations of a plumb file, or why the file cannot be read at all (no
// header, a column missing, units mixed). A row that cannot be read is left
// out with its problem; so is one whose station's azimuth or distance differ
// from its earlier rows'.
Result<PlumbFile> read_plumb_file(std::istream& in);
