// Synthetic masts built by plane geometry, for the tests of the mast's
// shape: a centre line with known offsets and turns, the legs of a
// three-legged mast around it, stations with circles of arbitrary zero, and
// the horizontal circle readings a theodolite would show, rounded to its
// resolution. Nothing here uses the solver's own formulas.
#pragma once

#include "plumb.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace synthetic {

using std::numbers::pi;
constexpr double arc_second_deg = 1.0 / 3600.0;

struct TrueElevation {
    double h, east, north, turn_deg;
};

struct Mast {
    double face_width_ft = 4.0;
    // The bearing of the normal of the first face at the base; the others
    // follow at 120 degrees.
    double face_normal_deg = 0.0;
    std::vector<TrueElevation> elevations;
};

struct StationPlan {
    const char* label;
    double azimuth_deg, distance_ft, circle_zero_deg;
    bool centre, legs;
};

inline double bearing_deg(double from_e, double from_n, double to_e, double to_n)
{
    double b = std::atan2(to_e - from_e, to_n - from_n) * 180 / pi;
    return b < 0 ? b + 360 : b;
}

inline double round_to(double v, double step) { return std::round(v / step) * step; }

inline double circle(double bearing, double zero)
{
    double r = std::fmod(bearing + zero, 360.0);
    return r < 0 ? r + 360 : r;
}

// The readings a station takes of the mast: to the centre line, and to the
// two legs of the face whose normal points nearest the station.
inline Station observe(const Mast& m, const StationPlan& p, double step_deg)
{
    Station s;
    s.label = p.label;
    s.azimuth_deg = p.azimuth_deg;
    s.distance_ft = p.distance_ft;
    double se = p.distance_ft * std::sin(p.azimuth_deg * pi / 180);
    double sn = p.distance_ft * std::cos(p.azimuth_deg * pi / 180);
    double normal = m.face_normal_deg;
    for (int k = 1; k < 3; ++k) {
        double other = m.face_normal_deg + 120.0 * k;
        if (std::fabs(std::remainder(other - p.azimuth_deg, 360.0)) <
            std::fabs(std::remainder(normal - p.azimuth_deg, 360.0)))
            normal = other;
    }
    double circumradius = m.face_width_ft / std::sqrt(3.0);
    for (const TrueElevation& el : m.elevations) {
        Sighting r;
        r.elevation_ft = el.h;
        r.angle_half_width_deg = step_deg / 2;
        if (p.centre)
            r.centre_deg = round_to(circle(bearing_deg(se, sn, el.east, el.north), p.circle_zero_deg),
                                    step_deg);
        if (p.legs) {
            double b[2];
            for (int side = 0; side < 2; ++side) {
                double a = (normal + (side ? 60.0 : -60.0) + el.turn_deg) * pi / 180;
                b[side] = bearing_deg(se, sn, el.east + circumradius * std::sin(a),
                                      el.north + circumradius * std::cos(a));
            }
            double left = std::remainder(b[0] - b[1], 360.0) < 0 ? b[0] : b[1];
            double right = left == b[0] ? b[1] : b[0];
            r.left_leg_deg = round_to(circle(left, p.circle_zero_deg), step_deg);
            r.right_leg_deg = round_to(circle(right, p.circle_zero_deg), step_deg);
            r.face_width_ft = m.face_width_ft;
        }
        s.sightings.push_back(r);
    }
    return s;
}

inline std::vector<Station> observe_all(const Mast& m, const std::vector<StationPlan>& plans, double step_deg)
{
    std::vector<Station> out;
    for (const StationPlan& p : plans)
        out.push_back(observe(m, p, step_deg));
    return out;
}

// The readings as a plumb file writes them: one row a station and
// elevation, angles to `decimals` places.
inline std::string plumb_csv(const std::vector<Station>& stations, int decimals = 4)
{
    std::string text = "station,station_azimuth_deg,station_distance_ft,elevation_ft,centre_angle_deg,"
                       "left_leg_angle_deg,right_leg_angle_deg,face_width_ft\n";
    char buf[64];
    const auto number = [&](const std::optional<double>& v, int places) {
        if (!v)
            return std::string();
        std::snprintf(buf, sizeof buf, "%.*f", places, *v);
        return std::string(buf);
    };
    for (const Station& s : stations)
        for (const Sighting& r : s.sightings)
            text += s.label + "," + number(s.azimuth_deg, 1) + "," + number(s.distance_ft, 2) + "," +
                    number(r.elevation_ft, 1) + "," + number(r.centre_deg, decimals) + "," +
                    number(r.left_leg_deg, decimals) + "," + number(r.right_leg_deg, decimals) + "," +
                    number(r.face_width_ft, 2) + "\n";
    return text;
}

}  // namespace synthetic
