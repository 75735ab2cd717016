// The shape of the mast from theodolite readings: how far the centre line
// stands off the base centre at each elevation sighted, how straight it runs
// between guy levels and how far it has turned, each judged with the
// resolution of the readings it comes from.
//
// A station stands at a known azimuth (the direction from the mast to the
// station, degrees clockwise from north) and horizontal distance from the
// base centre. Its horizontal circle has a zero of its own and grows
// clockwise; the reading at the base (elevation 0) ties the circle to the
// base centre, so every other reading of the station is a bearing. The
// centre at an elevation lies on the line of sight of each station that saw
// it: two stations or more fix it, by least squares when there are more.
//
// Where a station reads the two legs of the face it looks at, their mean is
// the middle of that face, which stands d = w / (2 sqrt 3) off the centre of
// a three-legged mast of face width w. When the mast turns by t (clockwise
// from above, as the azimuths), the middle of the face moves across the line
// of sight by d sin t: a station that reads the centre and the legs, or three
// stations that read legs, give the turn as well as the offset. Twist is the
// turn at an elevation less the turn at the base.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The limits of the standards: the centre lines of two elevations no farther
// apart horizontally than 1/400 of the height between them (0.25 %), and a
// guyed mast straight between its guy levels to 1/1000 of the span.
constexpr double plumb_limit_fraction = 1.0 / 400.0;
constexpr double linearity_limit_fraction = 1.0 / 1000.0;

// The expanded uncertainty of a figure: its standard uncertainty times this
// coverage factor, about 95 % for a result of many readings (GUM 6.2).
constexpr double shape_coverage_factor = 2.0;

// One sighting of an elevation from a station, angles in degrees as read on
// the horizontal circle. A half-width is the resolution of the figure beside
// it: half a unit of its last written decimal, or what the file gives.
struct Sighting {
    double elevation_ft = 0;
    std::optional<double> centre_deg;
    std::optional<double> left_leg_deg;
    std::optional<double> right_leg_deg;
    std::optional<double> face_width_ft;
    double angle_half_width_deg = 0;
};

struct Station {
    std::string label;
    double azimuth_deg = 0;
    double distance_ft = 0;
    double azimuth_half_width_deg = 0;
    double distance_half_width_ft = 0;
    std::vector<Sighting> sightings;
};

// A figure judged against a limit, with its expanded uncertainty: within
// when the whole interval is under the limit, outside when the whole of it
// is over, unsure when it reaches across.
enum class ShapeVerdict { within, outside, unsure };

struct JudgedFigure {
    double value = 0;
    double uncertainty = 0;
    double limit = 0;
    ShapeVerdict verdict = ShapeVerdict::within;
};

struct ElevationShape {
    double elevation_ft = 0;
    // The stations whose lines of sight fix it.
    int stations = 0;
    // Nothing was solved where the readings cannot fix the centre; why not.
    std::string unsolved_reason;

    // The centre's offset from the base centre, ft, east and north; its size
    // and the azimuth toward which it stands off (none when it is zero), and
    // its size over the elevation.
    double east_ft = 0;
    double north_ft = 0;
    double offset_ft = 0;
    double offset_uncertainty_ft = 0;
    std::optional<double> offset_direction_deg;
    std::optional<double> offset_fraction;

    // Against 1/400: from the base, and from the elevation sighted below.
    std::optional<JudgedFigure> plumb_from_base;
    std::optional<JudgedFigure> plumb_from_below;
    // Against 1/1000 of the span between the guy levels it lies between:
    // its distance from the straight line joining the centres at those
    // levels. None at a guy level itself or outside every span.
    std::optional<JudgedFigure> linearity;
    // The azimuth toward which the centre stands off that line (none on it).
    std::optional<double> off_line_direction_deg;
    // Turn from the base, degrees clockwise from above; judged when a limit
    // is given. Why it could not be found, when it was not.
    std::optional<JudgedFigure> twist_deg;
    std::string twist_reason;
};

struct MastShape {
    std::vector<ElevationShape> elevations;  // by elevation, base first
    // Stations that could not be used, each with its reason.
    std::vector<std::string> refused_stations;
    // What could not be judged and why: a span of linearity whose guy level
    // was not sighted, a station's legs with no reading at the base.
    std::vector<std::string> notes;
};

// The shape of the mast from its stations' readings. guy_levels_ft are the
// heights of the guy levels (the spans of linearity run between them, from
// the base to the first); twist_limit_deg, when given, judges the twist.
MastShape mast_shape(const std::vector<Station>& stations, const std::vector<double>& guy_levels_ft,
                     std::optional<double> twist_limit_deg);

// The verdict of a figure and its expanded uncertainty against an upper
// limit on its size, by the decision rule for a measurement with an
// uncertainty: within only when all of the interval is, outside only when
// all of it is.
ShapeVerdict judge_against_limit(double value, double uncertainty, double limit);
