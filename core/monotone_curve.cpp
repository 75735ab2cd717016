/*
 * Builds a rising cubic through the points once, in the constructor, which settles a slope for
 * each point. Value and slope then both find their interval and the place t in it through
 * interval_of, and blend the two end heights and slopes there. first_fall stands apart and tests
 * points before a curve is made of them.
 */
#include "monotone_curve.h"

#include <algorithm>
#include <cmath>

MonotoneCurve::MonotoneCurve(std::span<const double> x, std::span<const double> y)
    : x_(x.begin(), x.end()), y_(y.begin(), y.end()), m_(x.size())
{
    // Two points at least: with none, n - 1 would wrap round.
    const std::size_t n = x_.size();
    std::vector<double> secant(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
        secant[i] = (y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]);
    // The three-point slope inside, the one secant at each end.
    m_.front() = secant.front();
    m_.back() = secant.back();
    for (std::size_t i = 1; i + 1 < n; ++i)
        m_[i] = (secant[i - 1] + secant[i]) / 2;
    // Each interval's two slopes, as ratios to its secant, within the
    // circle of radius 3 that keeps the cubic rising (the secants are all
    // above 0, since the points rise).
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double a = m_[i] / secant[i], b = m_[i + 1] / secant[i];
        const double r = a * a + b * b;
        if (r > 9) {
            // Secants 1 and 9 give slopes 1, 5, 9; the first interval has r = 26, so tau = 0.588
            // cuts its slopes to 0.59 and 2.94. Since tau is below 1, a later cut to a shared
            // slope cannot push the interval before it out of the circle.
            const double tau = 3 / std::sqrt(r);
            m_[i] = tau * a * secant[i];
            m_[i + 1] = tau * b * secant[i];
        }
    }
}

std::size_t MonotoneCurve::interval_of(double x, double& t) const
{
    x = std::clamp(x, x_.front(), x_.back());
    const auto above = std::upper_bound(x_.begin(), x_.end(), x);
    std::size_t i = above == x_.begin() ? 0 : static_cast<std::size_t>(above - x_.begin()) - 1;
    // At the last point upper_bound finds nothing above, so the last interval is taken, with t =
    // 1.
    i = std::min(i, x_.size() - 2);
    t = (x - x_[i]) / (x_[i + 1] - x_[i]);
    return i;
}

double MonotoneCurve::value(double x) const
{
    double t = 0;
    const std::size_t i = interval_of(x, t);
    const double h = x_[i + 1] - x_[i];
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y_[i] + (t3 - 2 * t2 + t) * h * m_[i] + (-2 * t3 + 3 * t2) * y_[i + 1] +
           (t3 - t2) * h * m_[i + 1];
}

double MonotoneCurve::slope(double x) const
{
    double t = 0;
    const std::size_t i = interval_of(x, t);
    const double h = x_[i + 1] - x_[i];
    const double t2 = t * t;
    // The sum is the derivative in t; dividing by h makes it per unit of x. Beyond the ends it
    // gives the end's slope, though value stays flat there.
    return ((6 * t2 - 6 * t) * y_[i] + (3 * t2 - 4 * t + 1) * h * m_[i] + (-6 * t2 + 6 * t) * y_[i + 1] +
            (3 * t2 - 2 * t) * h * m_[i + 1]) /
           h;
}

std::size_t first_fall(std::span<const double> x, std::span<const double> y)
{
    // The negated tests make a NaN count as a fall.
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
        if (!(x[i + 1] > x[i]) || !(y[i + 1] > y[i]))
            return i;
    return x.size();
}
