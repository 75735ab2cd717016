// A guy of pieces hung from its anchor, the model the program's chain of
// catenaries is checked against: given the horizontal tension H, the
// vertical one V at the anchor and every piece with its length (the last
// one's too), walk up the guy with H the same all along and V growing by w
// per foot of wire and by each point weight, each wire piece in its closed
// forms in V, and see where the guy ends. Nothing here comes from the
// program's code; long double throughout, the pulse's time by Simpson's
// rule in V rather than by any substitution.
#pragma once

#include <cmath>
#include <vector>

struct ModelPiece {
    bool point = false;
    long double weight = 0;  // lb/ft of wire, lb of a point weight
    long double length = 0;  // ft along the wire; 0 for a point weight
};

struct ModelGuy {
    long double end_x = 0, end_y = 0;  // where the last piece ends: the attachment
    long double anchor_tension = 0, tower_tension = 0, average_tension = 0;
    long double length = 0;
    long double anchor_angle_deg = 0, tower_angle_deg = 0;
    long double round_trip = 0;                             // s, a pulse up through the wire pieces and back
    std::vector<long double> lower_tension, upper_tension;  // of each piece
    std::vector<long double> start_x, start_y;              // where each piece begins
};

inline ModelGuy hang_model(const std::vector<ModelPiece>& pieces, long double h, long double v)
{
    // ft/s^2: the metre's g_n over the international foot.
    const long double g = 9.80665L / 0.3048L;
    const long double pi = 3.141592653589793238462643383279502884L;
    const auto tension = [h](long double vv) { return std::sqrt(h * h + vv * vv); };
    // The integral of T ds = (1 / w) integral of sqrt(H^2 + V^2) dV.
    const auto moment = [h](long double vv) {
        return (vv * std::sqrt(h * h + vv * vv) + h * h * std::asinh(vv / h)) / 2;
    };
    ModelGuy out;
    out.anchor_tension = tension(v);
    out.anchor_angle_deg = std::atan(v / h) * 180 / pi;
    long double moments = 0;
    for (const ModelPiece& p : pieces) {
        out.lower_tension.push_back(tension(v));
        out.start_x.push_back(out.end_x);
        out.start_y.push_back(out.end_y);
        if (p.point) {
            v += p.weight;
            out.upper_tension.push_back(tension(v));
            continue;
        }
        const long double w = p.weight, v_end = v + w * p.length;
        out.end_x += h / w * (std::asinh(v_end / h) - std::asinh(v / h));
        out.end_y += (tension(v_end) - tension(v)) / w;
        moments += (moment(v_end) - moment(v)) / w;
        out.length += p.length;
        // ds / c = (dV / w) / sqrt(T g / w): 2 / sqrt(w g) times the
        // integral of T^(-1/2) dV, both ways.
        constexpr int steps = 400;
        const long double dv = (v_end - v) / steps;
        long double sum = 0;
        for (int i = 0; i <= steps; ++i) {
            const long double f = 1 / std::sqrt(tension(v + i * dv));
            sum += (i == 0 || i == steps ? 1 : i % 2 == 1 ? 4 : 2) * f;
        }
        out.round_trip += 2 / std::sqrt(w * g) * sum * dv / 3;
        v = v_end;
        out.upper_tension.push_back(tension(v));
    }
    out.tower_tension = tension(v);
    out.tower_angle_deg = std::atan(v / h) * 180 / pi;
    out.average_tension = moments / out.length;
    return out;
}
