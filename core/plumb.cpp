#include "plumb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

constexpr double pi = 3.14159265358979323846;
double rad(double deg) { return deg * pi / 180.0; }
double deg(double rad) { return rad * 180.0 / pi; }

// Lines of sight that cross at less than this fix the centre poorly along
// their bisector: the readings of such stations do not make an offset.
constexpr double least_crossing_deg = 20.0;

// A guy level and a sighted elevation within this are one and the same.
constexpr double level_match_ft = 0.5;

// The legs of a three-legged mast of face width w stand w / sqrt 3 from its
// centre; the two legs of the face whose normal has bearing g stand at
// g + 60 (on the left as seen from the station the face looks at) and g - 60.
double leg_radius(double face_width_ft) { return face_width_ft / std::sqrt(3.0); }
constexpr double leg_half_angle = pi / 3;

double mean_of_legs(double left_deg, double right_deg)
{
    // Legs straddling the circle's zero: their mean is taken the short way.
    double diff = std::remainder(right_deg - left_deg, 360.0);
    return left_deg + diff / 2.0;
}

struct StationFrame {
    const Station* station = nullptr;
    double east_ft = 0;
    double north_ft = 0;
    // The circle reading of the base centre's bearing 0: bearing = reading - zero.
    double zero_deg = 0;
    // The bearing, from the centre, of the normal of the face the station
    // reads, as the mast stood at the base, and the face's width; none when
    // the base legs were not read, which leaves its legs out of the turn.
    std::optional<double> face_normal_rad;
    double face_width_ft = 0;
};

// One line of sight at an elevation: the centre, or one leg of the face the
// station reads, lies on the line through the station at bearing_deg.
struct Ray {
    const StationFrame* frame = nullptr;
    double bearing_deg = 0;
    // For a leg: +1 the left one, -1 the right one.
    int leg = 0;
};

// The signed distance from a line of sight of the centre (e, n) or, for a
// leg, of that leg of the mast turned by t about its centre.
double residual(const Ray& ray, double e, double n, double t)
{
    double beta = rad(ray.bearing_deg);
    if (ray.leg != 0) {
        double a = *ray.frame->face_normal_rad + t + ray.leg * leg_half_angle;
        double r = leg_radius(ray.frame->face_width_ft);
        e += r * std::sin(a);
        n += r * std::cos(a);
    }
    return std::cos(beta) * (e - ray.frame->east_ft) - std::sin(beta) * (n - ray.frame->north_ft);
}

std::optional<double> base_reading(const Station& s)
{
    for (const Sighting& r : s.sightings) {
        if (r.elevation_ft != 0)
            continue;
        if (r.centre_deg)
            return *r.centre_deg;
        if (r.left_leg_deg && r.right_leg_deg)
            return mean_of_legs(*r.left_leg_deg, *r.right_leg_deg);
    }
    return std::nullopt;
}

// The circle's zero and the face's normal from the legs at the base, where
// the mast stands on its base centre unturned: both legs' lines of sight
// through their legs, by Newton's method from the legs' mean and the
// station's own direction. With the zero tied by a centre reading, only the
// normal moves.
void tie_legs_at_base(StationFrame& f, double left_deg, double right_deg, bool zero_known)
{
    double zero = f.zero_deg;
    double normal = rad(f.station->azimuth_deg);
    f.face_normal_rad = normal;
    for (int step = 0; step < 20; ++step) {
        auto resid = [&](double z, double g, double reading, int leg) {
            StationFrame probe = f;
            probe.zero_deg = z;
            probe.face_normal_rad = g;
            Ray ray{&probe, reading - z, leg};
            return residual(ray, 0, 0, 0);
        };
        const double h = 1e-7;
        double rl = resid(zero, normal, left_deg, 1), rr = resid(zero, normal, right_deg, -1);
        double gl = (resid(zero, normal + h, left_deg, 1) - resid(zero, normal - h, left_deg, 1)) / (2 * h);
        double gr = (resid(zero, normal + h, right_deg, -1) - resid(zero, normal - h, right_deg, -1)) /
                    (2 * h);
        double dz = 0, dg = 0;
        if (zero_known) {
            double den = gl * gl + gr * gr;
            if (den == 0)
                break;
            dg = -(gl * rl + gr * rr) / den;
        } else {
            double zl = (resid(zero + 1e-6, normal, left_deg, 1) - resid(zero - 1e-6, normal, left_deg, 1)) /
                        2e-6;
            double zr = (resid(zero + 1e-6, normal, right_deg, -1) -
                         resid(zero - 1e-6, normal, right_deg, -1)) /
                        2e-6;
            double det = zl * gr - zr * gl;
            if (det == 0)
                break;
            dz = -(rl * gr - rr * gl) / det;
            dg = -(zl * rr - zr * rl) / det;
        }
        zero += dz;
        normal += dg;
        if (std::fabs(dz) < 1e-13 && std::fabs(dg) < 1e-15)
            break;
    }
    if (std::isfinite(zero) && std::isfinite(normal)) {
        f.zero_deg = zero;
        f.face_normal_rad = normal;
    } else {
        f.face_normal_rad.reset();
    }
}

std::optional<StationFrame> frame_of(const Station& s, std::string& why)
{
    if (!(s.distance_ft > 0) || !std::isfinite(s.distance_ft)) {
        why = "station " + s.label + ": its distance from the mast must be above 0";
        return std::nullopt;
    }
    std::optional<double> base = base_reading(s);
    if (!base) {
        why = "station " + s.label +
              ": no reading at the base (elevation 0), which ties its circle to the base centre";
        return std::nullopt;
    }
    StationFrame f;
    f.station = &s;
    f.east_ft = s.distance_ft * std::sin(rad(s.azimuth_deg));
    f.north_ft = s.distance_ft * std::cos(rad(s.azimuth_deg));
    // From the station the base centre lies opposite its azimuth.
    f.zero_deg = *base - (s.azimuth_deg + 180.0);
    for (const Sighting& r : s.sightings) {
        if (r.elevation_ft != 0 || !r.left_leg_deg || !r.right_leg_deg || !r.face_width_ft ||
            !(*r.face_width_ft > 0))
            continue;
        f.face_width_ft = *r.face_width_ft;
        tie_legs_at_base(f, *r.left_leg_deg, *r.right_leg_deg, r.centre_deg.has_value());
        break;
    }
    return f;
}

// Solves A x = b for a small symmetric system by elimination; false when it
// is singular.
template <std::size_t N>
bool solve_small(std::array<std::array<double, N>, N> a, std::array<double, N> b, std::array<double, N>& x)
{
    for (std::size_t col = 0; col < N; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < N; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-300)
            return false;
        std::swap(a[pivot], a[col]);
        std::swap(b[pivot], b[col]);
        for (std::size_t r = col + 1; r < N; ++r) {
            double f = a[r][col] / a[col][col];
            for (std::size_t c = col; c < N; ++c)
                a[r][c] -= f * a[col][c];
            b[r] -= f * b[col];
        }
    }
    for (std::size_t i = N; i-- > 0;) {
        double s = b[i];
        for (std::size_t c = i + 1; c < N; ++c)
            s -= a[i][c] * x[c];
        x[i] = s / a[i][i];
    }
    return true;
}

// The position and turn that put every line of sight through the centre,
// least squares by Gauss-Newton: the centre rows are linear, the face rows
// nearly so, and three steps settle them far below a reading's resolution.
// With no face to turn, the turn stays 0 and only the position is solved.
bool fit(const std::vector<Ray>& rays, bool with_turn, double& e, double& n, double& t)
{
    e = n = t = 0;
    const double h = 1e-7;
    for (int step = 0; step < 6; ++step) {
        std::array<std::array<double, 3>, 3> ata{};
        std::array<double, 3> atb{};
        for (const Ray& ray : rays) {
            double r0 = residual(ray, e, n, t);
            double beta = rad(ray.bearing_deg);
            std::array<double, 3> j{std::cos(beta), -std::sin(beta), 0.0};
            if (with_turn && ray.leg != 0)
                j[2] = (residual(ray, e, n, t + h) - residual(ray, e, n, t - h)) / (2 * h);
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b)
                    ata[a][b] += j[a] * j[b];
                atb[a] -= j[a] * r0;
            }
        }
        std::array<double, 3> dx{};
        if (with_turn) {
            if (!solve_small<3>(ata, atb, dx))
                return false;
        } else {
            std::array<std::array<double, 2>, 2> a2{{{ata[0][0], ata[0][1]}, {ata[1][0], ata[1][1]}}};
            std::array<double, 2> b2{atb[0], atb[1]}, d2{};
            if (!solve_small<2>(a2, b2, d2))
                return false;
            dx = {d2[0], d2[1], 0.0};
        }
        e += dx[0];
        n += dx[1];
        t += dx[2];
        if (std::fabs(dx[0]) + std::fabs(dx[1]) < 1e-12 && std::fabs(dx[2]) < 1e-14)
            break;
    }
    return std::isfinite(e) && std::isfinite(n) && std::isfinite(t);
}

// How well the lines of sight cross: the sine of the angle between the two
// most nearly crossing at right angles, 0 when they are all parallel.
double best_crossing(const std::vector<Ray>& rays)
{
    double best = 0;
    for (std::size_t i = 0; i < rays.size(); ++i)
        for (std::size_t j = i + 1; j < rays.size(); ++j)
            if (rays[i].frame != rays[j].frame)
                best = std::max(best, std::fabs(std::sin(rad(rays[i].bearing_deg - rays[j].bearing_deg))));
    return best;
}

// The figures of the shape without their uncertainties: what the
// uncertainties are worked out from, by moving one reading at a time.
struct RawElevation {
    double elevation_ft = 0;
    int stations = 0;
    std::string unsolved_reason;
    double east = 0, north = 0;
    std::optional<double> turn_deg;
    std::string twist_reason;
};

struct RawShape {
    std::vector<RawElevation> elevations;
    std::vector<std::string> refused;
};

RawShape raw_shape(const std::vector<Station>& stations)
{
    RawShape out;
    std::vector<StationFrame> frames;
    frames.reserve(stations.size());
    for (const Station& s : stations) {
        std::string why;
        if (std::optional<StationFrame> f = frame_of(s, why))
            frames.push_back(*f);
        else
            out.refused.push_back(why);
    }
    std::map<double, std::vector<Ray>> by_elevation;
    std::map<double, bool> faces_unread_at_base;
    for (const StationFrame& f : frames) {
        for (const Sighting& r : f.station->sightings) {
            std::vector<Ray>& rays = by_elevation[r.elevation_ft];
            if (r.centre_deg)
                rays.push_back(Ray{&f, *r.centre_deg - f.zero_deg, 0});
            if (!r.left_leg_deg || !r.right_leg_deg)
                continue;
            if (f.face_normal_rad) {
                rays.push_back(Ray{&f, *r.left_leg_deg - f.zero_deg, 1});
                rays.push_back(Ray{&f, *r.right_leg_deg - f.zero_deg, -1});
            } else {
                if (r.face_width_ft)
                    faces_unread_at_base[r.elevation_ft] = true;
                // The legs' middle, with no face to turn, stands for the centre.
                if (!r.centre_deg)
                    rays.push_back(Ray{&f, mean_of_legs(*r.left_leg_deg, *r.right_leg_deg) - f.zero_deg, 0});
            }
        }
    }
    for (auto& [elevation, rays] : by_elevation) {
        RawElevation el;
        el.elevation_ft = elevation;
        std::vector<const StationFrame*> seen;
        for (const Ray& r : rays)
            if (std::find(seen.begin(), seen.end(), r.frame) == seen.end())
                seen.push_back(r.frame);
        el.stations = static_cast<int>(seen.size());
        int faces = 0, centres = 0;
        for (const Ray& r : rays) {
            if (r.leg == 0)
                ++centres;
            if (r.leg > 0)
                ++faces;
        }
        // A face's two legs show its turn only weakly from their spread: a
        // turn needs a centre read beside a face, or faces from three sides.
        bool with_turn = faces > 0 && (centres > 0 || faces >= 3);
        if (elevation == 0) {
            el.stations = static_cast<int>(seen.size());
            el.turn_deg = 0.0;
            out.elevations.push_back(el);
            continue;
        }
        if (seen.size() < 2) {
            el.unsolved_reason =
                "seen from one station only: a second station about 90 degrees away fixes it";
        } else if (best_crossing(rays) < std::sin(rad(least_crossing_deg))) {
            el.unsolved_reason =
                "the lines of sight cross at less than 20 degrees: stations about 90 degrees "
                "apart fix it";
        } else {
            double e = 0, n = 0, t = 0;
            bool solved = fit(rays, with_turn, e, n, t);
            if (!solved && with_turn) {
                // Faces that cannot tell a turn still give the position.
                with_turn = false;
                solved = fit(rays, false, e, n, t);
            }
            if (!solved) {
                el.unsolved_reason = "the lines of sight do not fix a centre";
            } else {
                el.east = e;
                el.north = n;
                if (with_turn)
                    el.turn_deg = deg(t);
                else if (faces_unread_at_base.count(elevation))
                    el.twist_reason = "the legs were not read at the base, where the turn is taken from";
                else if (faces > 0)
                    el.twist_reason =
                        "read the centre line as well as the legs, or the legs from three stations";
                else
                    el.twist_reason = "no legs were read";
            }
        }
        out.elevations.push_back(el);
    }
    return out;
}

// One reading of the file that the figures depend on, and its half-width.
struct Input {
    double* value;
    double half_width;
};

std::vector<Input> inputs_of(std::vector<Station>& stations)
{
    std::vector<Input> in;
    for (Station& s : stations) {
        if (s.azimuth_half_width_deg > 0)
            in.push_back({&s.azimuth_deg, s.azimuth_half_width_deg});
        if (s.distance_half_width_ft > 0)
            in.push_back({&s.distance_ft, s.distance_half_width_ft});
        for (Sighting& r : s.sightings) {
            if (r.angle_half_width_deg <= 0)
                continue;
            for (std::optional<double>* a : {&r.centre_deg, &r.left_leg_deg, &r.right_leg_deg})
                if (*a)
                    in.push_back({&**a, r.angle_half_width_deg});
        }
    }
    return in;
}

// Every figure judged, as a flat list in a fixed order, so that the same
// list from moved readings gives each figure's sensitivity.
struct Figures {
    std::vector<double> values;
};

double offset_between(const RawElevation& a, const RawElevation& b)
{
    return std::hypot(a.east - b.east, a.north - b.north);
}

// The straight line between the centres at a span's ends, and how far the
// centre at elevation h stands off it.
double off_line(const RawElevation& lo, const RawElevation& hi, const RawElevation& at)
{
    double f = (at.elevation_ft - lo.elevation_ft) / (hi.elevation_ft - lo.elevation_ft);
    double e = lo.east + f * (hi.east - lo.east);
    double n = lo.north + f * (hi.north - lo.north);
    return std::hypot(at.east - e, at.north - n);
}

struct Span {
    std::size_t lo, hi;  // indices of the solved elevations at its ends
};

std::vector<Span> spans_of(const RawShape& raw, const std::vector<double>& guy_levels_ft,
                           std::vector<std::string>* notes)
{
    std::vector<double> ends{0.0};
    for (double g : guy_levels_ft)
        if (g > 0 && std::isfinite(g))
            ends.push_back(g);
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end(),
                           [](double a, double b) { return std::fabs(a - b) <= level_match_ft; }),
               ends.end());
    auto find = [&](double h) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < raw.elevations.size(); ++i)
            if (std::fabs(raw.elevations[i].elevation_ft - h) <= level_match_ft &&
                raw.elevations[i].unsolved_reason.empty())
                return i;
        return std::nullopt;
    };
    std::vector<Span> spans;
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
        std::optional<std::size_t> lo = find(ends[k]), hi = find(ends[k + 1]);
        if (lo && hi) {
            spans.push_back({*lo, *hi});
        } else if (notes) {
            char buf[160];
            std::snprintf(
                buf, sizeof buf,
                "linearity between %.1f and %.1f ft not judged: sight the mast at the guy level %.1f ft",
                ends[k], ends[k + 1], lo ? ends[k + 1] : ends[k]);
            notes->push_back(buf);
        }
    }
    return spans;
}

Figures figures_of(const RawShape& raw, const std::vector<Span>& spans)
{
    Figures f;
    const RawElevation* below = nullptr;
    for (const RawElevation& el : raw.elevations) {
        bool solved = el.unsolved_reason.empty();
        f.values.push_back(solved ? std::hypot(el.east, el.north) : 0);
        f.values.push_back(solved && below ? offset_between(el, *below) : 0);
        f.values.push_back(el.turn_deg.value_or(0));
        double lin = 0;
        for (const Span& s : spans) {
            const RawElevation& lo = raw.elevations[s.lo];
            const RawElevation& hi = raw.elevations[s.hi];
            if (solved && el.elevation_ft > lo.elevation_ft + level_match_ft &&
                el.elevation_ft < hi.elevation_ft - level_match_ft)
                lin = off_line(lo, hi, el);
        }
        f.values.push_back(lin);
        if (solved)
            below = &el;
    }
    return f;
}

// The expanded uncertainty of each figure: each reading moved by its
// half-width either way gives the figure's sensitivity to it, the reading's
// standard uncertainty is its half-width over sqrt 3 (a reading rounded to
// its last decimal lies anywhere within it), and the parts add in squares.
std::vector<double> uncertainties(const std::vector<Station>& stations, const std::vector<Span>& spans,
                                  std::size_t count)
{
    std::vector<Station> moved = stations;
    std::vector<double> sum(count, 0.0);
    for (const Input& in : inputs_of(moved)) {
        double was = *in.value;
        *in.value = was + in.half_width;
        Figures up = figures_of(raw_shape(moved), spans);
        *in.value = was - in.half_width;
        Figures down = figures_of(raw_shape(moved), spans);
        *in.value = was;
        if (up.values.size() != count || down.values.size() != count)
            continue;
        for (std::size_t i = 0; i < count; ++i) {
            double sensitivity = (up.values[i] - down.values[i]) / (2 * in.half_width);
            double u = sensitivity * in.half_width / std::sqrt(3.0);
            sum[i] += u * u;
        }
    }
    for (double& s : sum)
        s = shape_coverage_factor * std::sqrt(s);
    return sum;
}

JudgedFigure judged(double value, double uncertainty, double limit)
{
    return {value, uncertainty, limit, judge_against_limit(value, uncertainty, limit)};
}

}  // namespace

ShapeVerdict judge_against_limit(double value, double uncertainty, double limit)
{
    double size = std::fabs(value);
    if (size + uncertainty <= limit)
        return ShapeVerdict::within;
    if (size - uncertainty > limit)
        return ShapeVerdict::outside;
    return ShapeVerdict::unsure;
}

MastShape mast_shape(const std::vector<Station>& stations, const std::vector<double>& guy_levels_ft,
                     std::optional<double> twist_limit_deg)
{
    MastShape shape;
    RawShape raw = raw_shape(stations);
    shape.refused_stations = raw.refused;
    std::vector<Span> spans = spans_of(raw, guy_levels_ft, &shape.notes);
    Figures f = figures_of(raw, spans);
    std::vector<double> u = uncertainties(stations, spans, f.values.size());

    const RawElevation* below = nullptr;
    for (std::size_t i = 0; i < raw.elevations.size(); ++i) {
        const RawElevation& el = raw.elevations[i];
        ElevationShape out;
        out.elevation_ft = el.elevation_ft;
        out.stations = el.stations;
        out.unsolved_reason = el.unsolved_reason;
        out.twist_reason = el.twist_reason;
        std::size_t at = i * 4;
        if (!el.unsolved_reason.empty()) {
            shape.elevations.push_back(out);
            continue;
        }
        out.east_ft = el.east;
        out.north_ft = el.north;
        out.offset_ft = f.values[at];
        out.offset_uncertainty_ft = u[at];
        if (out.offset_ft > 0) {
            double dir = deg(std::atan2(el.east, el.north));
            out.offset_direction_deg = dir < 0 ? dir + 360.0 : dir;
        }
        if (el.elevation_ft > 0) {
            out.offset_fraction = out.offset_ft / el.elevation_ft;
            out.plumb_from_base = judged(out.offset_ft, u[at], plumb_limit_fraction * el.elevation_ft);
        }
        if (below && el.elevation_ft > below->elevation_ft)
            out.plumb_from_below = judged(f.values[at + 1], u[at + 1],
                                          plumb_limit_fraction * (el.elevation_ft - below->elevation_ft));
        for (const Span& s : spans) {
            double lo = raw.elevations[s.lo].elevation_ft, hi = raw.elevations[s.hi].elevation_ft;
            if (el.elevation_ft > lo + level_match_ft && el.elevation_ft < hi - level_match_ft)
                out.linearity = judged(f.values[at + 3], u[at + 3], linearity_limit_fraction * (hi - lo));
        }
        if (el.turn_deg && el.elevation_ft > 0) {
            JudgedFigure t{f.values[at + 2], u[at + 2], twist_limit_deg.value_or(0), ShapeVerdict::within};
            if (twist_limit_deg)
                t.verdict = judge_against_limit(t.value, t.uncertainty, *twist_limit_deg);
            out.twist_deg = t;
        }
        shape.elevations.push_back(out);
        below = &el;
    }
    return shape;
}
