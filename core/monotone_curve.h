// A curve through points that rise, that rises everywhere between them:
// the monotone cubic Hermite interpolant of Fritsch and Carlson ("Monotone
// Piecewise Cubic Interpolation", SIAM J. Numer. Anal. 17(2), 1980). A
// gauge's calibration chart bends (a deflection gauge stiffens as the strand
// straightens), and a few points of it are all a chart gives: the cubic
// follows the bend between them where straight lines would cut inside it,
// and its limits on the slopes keep it from overshooting a point, so that
// each reading between the first and the last has one tension.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

class MonotoneCurve {
public:
    MonotoneCurve() = default;
    // Points with x and y both strictly rising, two or more; the caller
    // checks that they are (rising_points).
    MonotoneCurve(std::span<const double> x, std::span<const double> y);

    // The curve's value and slope at x within [front, back]; x outside is
    // held to the nearer end.
    double value(double x) const;
    double slope(double x) const;

    double front() const { return x_.front(); }
    double back() const { return x_.back(); }
    std::size_t size() const { return x_.size(); }
    // The curve's slope at each point, as chosen.
    const std::vector<double>& tangents() const { return m_; }

private:
    // The interval [x_i, x_i+1] that holds x, and x's place t in it, 0 to 1.
    std::size_t interval_of(double x, double& t) const;
    std::vector<double> x_, y_, m_;
};

// The first place i where the points stop rising strictly (x[i+1] <= x[i]
// or y[i+1] <= y[i]); x.size() when they rise throughout.
std::size_t first_fall(std::span<const double> x, std::span<const double> y);
