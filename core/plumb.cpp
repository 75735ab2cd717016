#include "plumb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

namespace {

double rad(double deg) { return deg * std::numbers::pi / 180.0; }
double deg(double rad) { return rad * 180.0 / std::numbers::pi; }

// Lines of sight that cross at less than this fix the centre poorly along
// their bisector: the readings of such stations do not make an offset.
constexpr double least_crossing_deg = 20.0;

// A guy level and a sighted elevation within this are one and the same.
constexpr double level_match_ft = 0.5;

// The legs of a three-legged mast of face width w stand w / sqrt 3 from its
// centre; the two legs of the face whose normal has bearing g stand at
// g + 60 (on the left as seen from the station the face looks at) and g - 60.
double leg_radius(double face_width_ft) { return face_width_ft / std::sqrt(3.0); }
constexpr double leg_half_angle = std::numbers::pi / 3;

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

// The sightings at the base that tie a station's circle: the first that
// reads the centre, or both legs, gives the circle's zero; the first that
// reads both legs of a face of a width gives the face's normal.
struct BaseSightings {
    const Sighting* zero = nullptr;
    const Sighting* face = nullptr;
};

BaseSightings base_sightings(const Station& s)
{
    BaseSightings b;
    for (const Sighting& r : s.sightings) {
        if (r.elevation_ft != 0)
            continue;
        if (b.zero == nullptr && (r.centre_deg || (r.left_leg_deg && r.right_leg_deg)))
            b.zero = &r;
        if (b.face == nullptr && r.left_leg_deg && r.right_leg_deg && r.face_width_ft && *r.face_width_ft > 0)
            b.face = &r;
    }
    return b;
}

// The circle's zero and the face's normal from the legs at the base, where
// the mast stands on its base centre unturned: both legs' lines of sight
// through their legs, by Newton's method from the legs' mean and the
// station's own direction. With the zero tied by a centre reading, only the
// normal moves.
void tie_legs_at_base(StationFrame& f, double left_deg, double right_deg, bool zero_known, double azimuth_deg)
{
    double zero = f.zero_deg;
    double normal = rad(azimuth_deg);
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

// The frame of a station standing at this azimuth and distance, its circle
// tied by these sightings at the base; why not, when it cannot be used.
std::optional<StationFrame> frame_of(const Station& s, double azimuth_deg, double distance_ft,
                                     const BaseSightings& base, std::string* why)
{
    if (!(distance_ft > 0) || !std::isfinite(distance_ft)) {
        if (why)
            *why = "station " + s.label + ": its distance from the mast must be above 0";
        return std::nullopt;
    }
    if (base.zero == nullptr) {
        if (why)
            *why = "station " + s.label +
                   ": no reading at the base (elevation 0), which ties its circle to the base centre";
        return std::nullopt;
    }
    const Sighting& z = *base.zero;
    StationFrame f;
    f.station = &s;
    f.east_ft = distance_ft * std::sin(rad(azimuth_deg));
    f.north_ft = distance_ft * std::cos(rad(azimuth_deg));
    // From the station the base centre lies opposite its azimuth.
    const double reading = z.centre_deg ? *z.centre_deg : mean_of_legs(*z.left_leg_deg, *z.right_leg_deg);
    f.zero_deg = reading - (azimuth_deg + 180.0);
    if (base.face != nullptr) {
        const Sighting& r = *base.face;
        f.face_width_ft = *r.face_width_ft;
        tie_legs_at_base(f, *r.left_leg_deg, *r.right_leg_deg, r.centre_deg.has_value(), azimuth_deg);
    }
    return f;
}

// The lines of sight of one sighting from a station: the centre, and the
// two legs when the face's normal is known; the legs' middle stands for the
// centre when it is not and the centre was not read.
void add_rays(const StationFrame& f, const Sighting& r, std::vector<Ray>& rays)
{
    if (r.centre_deg)
        rays.push_back(Ray{&f, *r.centre_deg - f.zero_deg, 0});
    if (!r.left_leg_deg || !r.right_leg_deg)
        return;
    if (f.face_normal_rad) {
        rays.push_back(Ray{&f, *r.left_leg_deg - f.zero_deg, 1});
        rays.push_back(Ray{&f, *r.right_leg_deg - f.zero_deg, -1});
    } else if (!r.centre_deg) {
        rays.push_back(Ray{&f, mean_of_legs(*r.left_leg_deg, *r.right_leg_deg) - f.zero_deg, 0});
    }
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

// How well the lines of sight of different stations cross: the sine of the
// angle between the two most nearly crossing at right angles, 0 when they
// are all parallel. A line's direction is its bearing modulo 180 degrees;
// with the lines sorted by it, the line most nearly square with a line is
// one of the two of another station nearest to 90 degrees round from it,
// so each line is looked at against two, not against all.
double best_crossing(const std::vector<Ray>& rays)
{
    struct Line {
        double direction;
        const Ray* ray;
    };
    const std::size_t n = rays.size();
    std::vector<Line> lines;
    lines.reserve(n);
    for (const Ray& r : rays) {
        double d = std::fmod(r.bearing_deg, 180.0);
        if (d < 0)
            d += 180.0;
        lines.push_back({std::isfinite(d) && d < 180.0 ? d : 0.0, &r});
    }
    std::sort(lines.begin(), lines.end(),
              [](const Line& a, const Line& b) { return a.direction < b.direction; });
    // Round the circle twice, so that a line's neighbours past 180 degrees
    // are at hand: the nearest line of another station at or after k, and
    // at or before it (2n and -1 for none).
    const auto frame = [&](std::size_t k) { return lines[k % n].ray->frame; };
    std::vector<std::size_t> other_after(2 * n), other_before(2 * n);
    for (std::size_t k = 2 * n; k-- > 0;)
        other_after[k] = k + 1 == 2 * n ? 2 * n : frame(k + 1) != frame(k) ? k + 1 : other_after[k + 1];
    for (std::size_t k = 0; k < 2 * n; ++k)
        other_before[k] = k == 0 ? std::size_t(-1) : frame(k - 1) != frame(k) ? k - 1 : other_before[k - 1];
    double best = 0;
    const auto against = [&](const Line& a, std::size_t k) {
        if (k < 2 * n && frame(k) != a.ray->frame)
            best = std::max(best,
                            std::fabs(std::sin(rad(a.ray->bearing_deg - lines[k % n].ray->bearing_deg))));
    };
    for (const Line& a : lines) {
        double square = a.direction + 90.0;
        if (square >= 180.0)
            square -= 180.0;
        const std::size_t at = static_cast<std::size_t>(
            std::lower_bound(lines.begin(), lines.end(), square,
                             [](const Line& l, double d) { return l.direction < d; }) -
            lines.begin());
        const std::size_t after = at, before = at + n - 1;
        against(a, frame(after) != a.ray->frame ? after : other_after[after]);
        against(a, frame(before) != a.ray->frame ? before : other_before[before]);
    }
    return best;
}

// The figures of the shape without their uncertainties: what the
// uncertainties are worked out from. A fitted elevation keeps where its fit
// ended and the sightings it was fitted to (by station, each station's
// together), so that the uncertainties look at only what a reading touches.
struct RawElevation {
    double elevation_ft = 0;
    int stations = 0;
    std::string unsolved_reason;
    double east = 0, north = 0;
    std::optional<double> turn_deg;
    std::string twist_reason;
    bool fitted = false;
    bool with_turn = false;
    double turn_rad = 0;
    std::vector<std::pair<std::size_t, const Sighting*>> sightings;  // frame, sighting
};

struct RawShape {
    std::vector<RawElevation> elevations;
    std::vector<std::string> refused;
    std::vector<StationFrame> frames;
    std::vector<BaseSightings> bases;  // each frame's
};

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// A line of sight's residual at a fitted centre and turn, its gradient there
// and its second derivative in the turn: it is linear in the position.
struct Linearised {
    double r;
    Vec3 j;
    double jtt;
};

Linearised linearised(const Ray& ray, double e, double n, double t)
{
    const double beta = rad(ray.bearing_deg);
    Linearised l{residual(ray, e, n, t), {std::cos(beta), -std::sin(beta), 0.0}, 0.0};
    if (ray.leg != 0) {
        const double a = *ray.frame->face_normal_rad + t + ray.leg * leg_half_angle;
        const double radius = leg_radius(ray.frame->face_width_ft);
        l.j[2] = radius * std::cos(a - beta);
        l.jtt = -radius * std::sin(a - beta);
    }
    return l;
}

// The inverse of the curvature of an elevation's least squares where its fit
// ended (the Hessian of half the sum of the squared residuals), over the
// position, and the turn when it was fitted; false when it is singular.
bool inverse_curvature(const std::vector<Ray>& rays, const RawElevation& el, Mat3& inverse)
{
    Mat3 h{};
    for (const Ray& ray : rays) {
        const Linearised l = linearised(ray, el.east, el.north, el.turn_rad);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                h[a][b] += l.j[a] * l.j[b];
        h[2][2] += l.r * l.jtt;
    }
    inverse = Mat3{};
    for (std::size_t col = 0; col < 3; ++col) {
        if (el.with_turn) {
            Vec3 unit{}, x{};
            unit[col] = 1;
            if (!solve_small<3>(h, unit, x))
                return false;
            for (std::size_t r = 0; r < 3; ++r)
                inverse[r][col] = x[r];
        } else if (col < 2) {
            std::array<std::array<double, 2>, 2> h2{{{h[0][0], h[0][1]}, {h[1][0], h[1][1]}}};
            std::array<double, 2> unit{}, x{};
            unit[col] = 1;
            if (!solve_small<2>(h2, unit, x))
                return false;
            inverse[0][col] = x[0];
            inverse[1][col] = x[1];
        }
    }
    for (const Vec3& row : inverse)
        for (double v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

RawShape raw_shape(const std::vector<Station>& stations)
{
    RawShape out;
    out.frames.reserve(stations.size());
    for (const Station& s : stations) {
        std::string why;
        const BaseSightings base = base_sightings(s);
        if (std::optional<StationFrame> f = frame_of(s, s.azimuth_deg, s.distance_ft, base, &why)) {
            out.frames.push_back(*f);
            out.bases.push_back(base);
        } else {
            out.refused.push_back(why);
        }
    }
    struct Sighted {
        std::vector<Ray> rays;
        std::vector<std::pair<std::size_t, const Sighting*>> sightings;
    };
    std::map<double, Sighted> by_elevation;
    std::map<double, bool> faces_unread_at_base;
    for (std::size_t k = 0; k < out.frames.size(); ++k) {
        const StationFrame& f = out.frames[k];
        for (const Sighting& r : f.station->sightings) {
            Sighted& at = by_elevation[r.elevation_ft];
            at.sightings.emplace_back(k, &r);
            add_rays(f, r, at.rays);
            if (r.left_leg_deg && r.right_leg_deg && !f.face_normal_rad && r.face_width_ft)
                faces_unread_at_base[r.elevation_ft] = true;
        }
    }
    out.elevations.reserve(by_elevation.size());
    for (auto& [elevation, sighted] : by_elevation) {
        // The lines are needed for the fit alone: the uncertainties make
        // their own, moved.
        const std::vector<Ray> rays = std::move(sighted.rays);
        RawElevation el;
        el.elevation_ft = elevation;
        // A station's rays stand together, in the order of the stations.
        int seen = 0, faces = 0, centres = 0;
        for (std::size_t i = 0; i < rays.size(); ++i) {
            if (i == 0 || rays[i].frame != rays[i - 1].frame)
                ++seen;
            if (rays[i].leg == 0)
                ++centres;
            if (rays[i].leg > 0)
                ++faces;
        }
        el.stations = seen;
        // A face's two legs show its turn only weakly from their spread: a
        // turn needs a centre read beside a face, or faces from three sides.
        bool with_turn = faces > 0 && (centres > 0 || faces >= 3);
        if (elevation == 0) {
            el.turn_deg = 0.0;
            out.elevations.push_back(std::move(el));
            continue;
        }
        if (seen < 2) {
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
            el.east = e;
            el.north = n;
            el.turn_rad = t;
            el.with_turn = with_turn;
            Mat3 unused;
            // A fit whose curvature cannot be inverted has no uncertainty:
            // its readings do not fix the centre either.
            if (!solved || !inverse_curvature(rays, el, unused)) {
                el = RawElevation{};
                el.elevation_ft = elevation;
                el.stations = seen;
                el.unsolved_reason = "the lines of sight do not fix a centre";
            } else {
                el.fitted = true;
                el.sightings = std::move(sighted.sightings);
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
        out.elevations.push_back(std::move(el));
    }
    return out;
}

// Every figure judged, as a flat list in a fixed order: four an elevation,
// its offset, its offset from the elevation below, its turn and its distance
// off the line of its span.
struct Figures {
    std::vector<double> values;
};

double offset_between(const RawElevation& a, const RawElevation& b)
{
    return std::hypot(a.east - b.east, a.north - b.north);
}

// Where the straight line between the centres at a span's ends passes the
// elevation of `at`: the fraction of the span up to it.
double span_fraction(const RawElevation& lo, const RawElevation& hi, const RawElevation& at)
{
    return (at.elevation_ft - lo.elevation_ft) / (hi.elevation_ft - lo.elevation_ft);
}

// How far the centre at elevation h stands off that line.
double off_line(const RawElevation& lo, const RawElevation& hi, const RawElevation& at)
{
    double f = span_fraction(lo, hi, at);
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
    // The solved elevations, lowest first: those within level_match_ft of
    // a height stand together among them, after every one below them.
    std::vector<std::size_t> solved;
    for (std::size_t i = 0; i < raw.elevations.size(); ++i)
        if (raw.elevations[i].unsolved_reason.empty())
            solved.push_back(i);
    auto find = [&](double h) -> std::optional<std::size_t> {
        const auto first = std::partition_point(solved.begin(), solved.end(), [&](std::size_t i) {
            const double el = raw.elevations[i].elevation_ft;
            return el < h && !(std::fabs(el - h) <= level_match_ft);
        });
        if (first != solved.end() && std::fabs(raw.elevations[*first].elevation_ft - h) <= level_match_ft)
            return *first;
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

// The span an elevation lies inside, clear of its ends, if any. The spans
// stand in order of their ends and none reaches into another, so only the
// last to start below the elevation can hold it.
const Span* span_holding(const RawShape& raw, const std::vector<Span>& spans, const RawElevation& el)
{
    const auto after = std::partition_point(spans.begin(), spans.end(), [&](const Span& s) {
        return el.elevation_ft > raw.elevations[s.lo].elevation_ft + level_match_ft;
    });
    if (after == spans.begin())
        return nullptr;
    const Span& s = *(after - 1);
    return el.elevation_ft < raw.elevations[s.hi].elevation_ft - level_match_ft ? &s : nullptr;
}

Figures figures_of(const RawShape& raw, const std::vector<Span>& spans)
{
    Figures f;
    f.values.reserve(raw.elevations.size() * 4);
    const RawElevation* below = nullptr;
    for (const RawElevation& el : raw.elevations) {
        bool solved = el.unsolved_reason.empty();
        f.values.push_back(solved ? std::hypot(el.east, el.north) : 0);
        f.values.push_back(solved && below ? offset_between(el, *below) : 0);
        f.values.push_back(el.turn_deg.value_or(0));
        const Span* s = solved ? span_holding(raw, spans, el) : nullptr;
        f.values.push_back(s ? off_line(raw.elevations[s->lo], raw.elevations[s->hi], el) : 0);
        if (solved)
            below = &el;
    }
    return f;
}

void add_outer(Mat3& m, const Vec3& a, const Vec3& b)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] += a[r] * b[c];
}

// The variance of a figure that moves as the position (e, n) along the unit
// vector of v, its size; 0 where v is 0, whose size moves by neither sign.
double along(double ve, double vn, const Mat3& cov)
{
    const double size = std::hypot(ve, vn);
    if (!(size > 0))
        return 0;
    const double ge = ve / size, gn = vn / size;
    return ge * ge * cov[0][0] + ge * gn * (cov[0][1] + cov[1][0]) + gn * gn * cov[1][1];
}

// The expanded uncertainty of each figure, by the law of propagation of
// uncertainty: each reading's standard uncertainty is its half-width over
// sqrt 3 (a reading rounded to its last decimal lies anywhere within it),
// its sensitivity is how far the figure moves with it, and the parts add in
// squares.
//
// A reading touches only the lines of sight it is in: a circle reading one
// line at one elevation, and a station's azimuth, distance and readings at
// the base every line of that station, through its frame. Moving it by its
// half-width either way changes the pull of those lines on the fit of each
// elevation they are in (the gradient of half the sum of the squared
// residuals); the fit's centre and turn move by the inverse of its curvature
// times that change. So each reading costs the lines it touches, and the
// whole is linear in the readings. A figure of one elevation adds its
// readings' parts by the covariance of that elevation; a figure between two
// or three (from below, off the line of a span) adds the covariances
// between them too, which only the readings of a station that saw both
// make.
std::vector<double> uncertainties(const RawShape& raw, const std::vector<Span>& spans)
{
    const std::size_t count = raw.elevations.size();
    std::vector<Mat3> inverse(count), own(count);
    for (std::size_t a = 0; a < count; ++a) {
        const RawElevation& el = raw.elevations[a];
        if (!el.fitted)
            continue;
        std::vector<Ray> all;
        for (const auto& [k, sighting] : el.sightings)
            add_rays(raw.frames[k], *sighting, all);
        inverse_curvature(all, el, inverse[a]);
    }
    // The move of an elevation's centre and turn, by the standard
    // uncertainty of a reading that moves the pull of its lines on it from
    // `down` to `up` when moved down and up by its half-width.
    const auto moved = [&](std::size_t a, const std::vector<Ray>& up, const std::vector<Ray>& down) {
        const RawElevation& el = raw.elevations[a];
        Vec3 pull{};
        for (const Ray& ray : up) {
            const Linearised l = linearised(ray, el.east, el.north, el.turn_rad);
            for (int i = 0; i < 3; ++i)
                pull[i] += l.j[i] * l.r;
        }
        for (const Ray& ray : down) {
            const Linearised l = linearised(ray, el.east, el.north, el.turn_rad);
            for (int i = 0; i < 3; ++i)
                pull[i] -= l.j[i] * l.r;
        }
        Vec3 s{};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                s[r] -= inverse[a][r][c] * pull[c] / (2 * std::sqrt(3.0));
        return s;
    };

    // Each station's sightings of fitted elevations, an elevation's
    // together, in order of the elevations.
    struct Group {
        std::size_t elevation;
        std::size_t from, to;  // in the elevation's sightings
    };
    std::vector<std::vector<Group>> groups(raw.frames.size());
    for (std::size_t a = 0; a < count; ++a) {
        const auto& sightings = raw.elevations[a].sightings;
        if (!raw.elevations[a].fitted)
            continue;
        for (std::size_t i = 0; i < sightings.size(); ++i)
            if (i == 0 || sightings[i].first != sightings[i - 1].first)
                groups[sightings[i].first].push_back({a, i, i + 1});
            else
                groups[sightings[i].first].back().to = i + 1;
    }
    const auto group_at = [&](std::size_t k, std::size_t a) -> const Group* {
        const std::vector<Group>& g = groups[k];
        const auto at = std::lower_bound(g.begin(), g.end(), a,
                                         [](const Group& x, std::size_t e) { return x.elevation < e; });
        return at != g.end() && at->elevation == a ? &*at : nullptr;
    };

    // The readings that place a station: each moves its frame, and with it
    // every line of the station. Their moves at each elevation the station
    // saw are kept, a row of them a sighted elevation, for the covariances
    // between elevations.
    std::vector<std::size_t> placing(raw.frames.size());
    std::vector<std::vector<Vec3>> placed(raw.frames.size());
    std::vector<Ray> up_rays, down_rays;
    for (std::size_t k = 0; k < raw.frames.size(); ++k) {
        const StationFrame& f = raw.frames[k];
        const Station& s = *f.station;
        const BaseSightings& base = raw.bases[k];
        std::vector<std::pair<StationFrame, StationFrame>> frames;
        const auto add = [&](double az_up, double d_up, const BaseSightings& b_up, double az_down,
                             double d_down, const BaseSightings& b_down) {
            std::optional<StationFrame> up = frame_of(s, az_up, d_up, b_up, nullptr);
            std::optional<StationFrame> down = frame_of(s, az_down, d_down, b_down, nullptr);
            if (up && down)
                frames.emplace_back(*up, *down);
        };
        const double az = s.azimuth_deg, d = s.distance_ft;
        if (s.azimuth_half_width_deg > 0)
            add(az + s.azimuth_half_width_deg, d, base, az - s.azimuth_half_width_deg, d, base);
        if (s.distance_half_width_ft > 0)
            add(az, d + s.distance_half_width_ft, base, az, d - s.distance_half_width_ft, base);
        // The base's sightings in place of r, moved.
        const auto instead = [&](const Sighting* r, const Sighting& moved_r) {
            BaseSightings b = base;
            if (b.zero == r)
                b.zero = &moved_r;
            if (b.face == r)
                b.face = &moved_r;
            return b;
        };
        const Sighting* const at_base[] = {base.zero, base.face == base.zero ? nullptr : base.face};
        for (const Sighting* r : at_base) {
            if (r == nullptr || r->angle_half_width_deg <= 0)
                continue;
            for (std::optional<double> Sighting::*angle :
                 {&Sighting::centre_deg, &Sighting::left_leg_deg, &Sighting::right_leg_deg}) {
                if (!(r->*angle))
                    continue;
                Sighting up = *r, down = *r;
                *(up.*angle) += r->angle_half_width_deg;
                *(down.*angle) -= r->angle_half_width_deg;
                add(az, d, instead(r, up), az, d, instead(r, down));
            }
        }
        placing[k] = frames.size();
        placed[k].assign(groups[k].size() * frames.size(), Vec3{});
        for (std::size_t g = 0; g < groups[k].size(); ++g) {
            const Group& group = groups[k][g];
            const std::size_t a = group.elevation;
            for (std::size_t p = 0; p < frames.size(); ++p) {
                up_rays.clear();
                down_rays.clear();
                for (std::size_t i = group.from; i < group.to; ++i) {
                    add_rays(frames[p].first, *raw.elevations[a].sightings[i].second, up_rays);
                    add_rays(frames[p].second, *raw.elevations[a].sightings[i].second, down_rays);
                }
                const Vec3 m = moved(a, up_rays, down_rays);
                placed[k][g * frames.size() + p] = m;
                add_outer(own[a], m, m);
            }
            // The circle readings of the station at this elevation, each
            // moving its own line.
            for (std::size_t i = group.from; i < group.to; ++i) {
                const Sighting& r = *raw.elevations[a].sightings[i].second;
                if (r.angle_half_width_deg <= 0)
                    continue;
                for (std::optional<double> Sighting::*angle :
                     {&Sighting::centre_deg, &Sighting::left_leg_deg, &Sighting::right_leg_deg}) {
                    if (!(r.*angle))
                        continue;
                    Sighting up = r, down = r;
                    *(up.*angle) += r.angle_half_width_deg;
                    *(down.*angle) -= r.angle_half_width_deg;
                    up_rays.clear();
                    down_rays.clear();
                    add_rays(f, up, up_rays);
                    add_rays(f, down, down_rays);
                    const Vec3 m = moved(a, up_rays, down_rays);
                    add_outer(own[a], m, m);
                }
            }
        }
    }

    // The covariance of the fits of elevations a and b: from the readings
    // placing each station that saw both.
    const auto shared = [&](std::size_t a, std::size_t b) {
        Mat3 c{};
        if (a == b)
            return own[a];
        const auto& sightings = raw.elevations[a].sightings;
        for (std::size_t i = 0; i < sightings.size(); ++i) {
            const std::size_t k = sightings[i].first;
            if (i > 0 && sightings[i - 1].first == k)
                continue;
            const Group* ga = group_at(k, a);
            const Group* gb = group_at(k, b);
            if (ga == nullptr || gb == nullptr)
                continue;
            const std::size_t n = placing[k];
            const Vec3* ma = &placed[k][static_cast<std::size_t>(ga - groups[k].data()) * n];
            const Vec3* mb = &placed[k][static_cast<std::size_t>(gb - groups[k].data()) * n];
            for (std::size_t p = 0; p < n; ++p)
                add_outer(c, ma[p], mb[p]);
        }
        return c;
    };

    std::vector<double> u(count * 4, 0.0);
    std::optional<std::size_t> below;
    for (std::size_t i = 0; i < count; ++i) {
        const RawElevation& el = raw.elevations[i];
        if (!el.unsolved_reason.empty())
            continue;
        double* at = &u[i * 4];
        at[0] = along(el.east, el.north, own[i]);
        if (below) {
            const RawElevation& b = raw.elevations[*below];
            const Mat3 cross = shared(i, *below);
            Mat3 c{};
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col)
                    c[r][col] = own[i][r][col] + own[*below][r][col] - cross[r][col] - cross[col][r];
            at[1] = along(el.east - b.east, el.north - b.north, c);
        }
        at[2] = own[i][2][2] * deg(1) * deg(1);
        if (const Span* s = span_holding(raw, spans, el)) {
            const RawElevation& lo = raw.elevations[s->lo];
            const RawElevation& hi = raw.elevations[s->hi];
            const double f = span_fraction(lo, hi, el), g = 1 - f;
            const Mat3 il = shared(i, s->lo), ih = shared(i, s->hi), lh = shared(s->lo, s->hi);
            Mat3 c{};
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col)
                    c[r][col] = own[i][r][col] + g * g * own[s->lo][r][col] + f * f * own[s->hi][r][col] -
                                g * (il[r][col] + il[col][r]) - f * (ih[r][col] + ih[col][r]) +
                                f * g * (lh[r][col] + lh[col][r]);
            const double e = lo.east + f * (hi.east - lo.east);
            const double n = lo.north + f * (hi.north - lo.north);
            at[3] = along(el.east - e, el.north - n, c);
        }
        below = i;
    }
    for (double& v : u)
        v = shape_coverage_factor * std::sqrt(std::max(v, 0.0));
    return u;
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
    std::vector<double> u = uncertainties(raw, spans);
    shape.elevations.reserve(raw.elevations.size());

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
        if (const Span* s = span_holding(raw, spans, el)) {
            double lo = raw.elevations[s->lo].elevation_ft, hi = raw.elevations[s->hi].elevation_ft;
            out.linearity = judged(f.values[at + 3], u[at + 3], linearity_limit_fraction * (hi - lo));
            const RawElevation &a = raw.elevations[s->lo], &b = raw.elevations[s->hi];
            const double t = (el.elevation_ft - lo) / (hi - lo);
            const double east = el.east - (a.east + t * (b.east - a.east)),
                         north = el.north - (a.north + t * (b.north - a.north));
            if (east != 0 || north != 0) {
                const double dir = deg(std::atan2(east, north));
                out.off_line_direction_deg = dir < 0 ? dir + 360.0 : dir;
            }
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
