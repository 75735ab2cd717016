// The site report run on a text of readings, and its CSV read back, for the
// report's tests.
#pragma once

#include "../report/csv.h"
#include "../report/report.h"
#include "../report/site.h"
#include "cable_model.h"
#include "calc_core.h"

#include <limits>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

struct ReportRun {
    int status;
    std::string out, err;
};

// The report of `input`, given as standard input, with `args` before it.
inline ReportRun run_on(const std::string& input, std::vector<std::string> args)
{
    args.push_back("-");
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = run_report(args, in, out, err);
    return {status, out.str(), err.str()};
}

// A CSV report as one map of column to field for each row, by its first field
// (the guy's label); a field a row lacks is not in its map.
using CsvGuys = std::map<std::string, std::map<std::string, std::string>>;

inline CsvGuys csv_by_guy(const std::string& csv)
{
    CsvReader reader(csv);
    CsvRecord names, record;
    reader.next(names);
    CsvGuys guys;
    while (reader.next(record))
        for (std::size_t i = 0; i < names.fields.size() && i < record.fields.size(); ++i)
            guys[record.fields.at(0)][names.fields[i]] = record.fields.at(i);
    return guys;
}

// The worksheet's pulse tension of a guy, from the calculation core.
inline double pulse_tension(double dist, double hght, double wght, double pulse_tx, double pulses)
{
    CalcInputs in;
    in.guy_dist = dist;
    in.guy_hght = hght;
    in.guy_wght = wght;
    in.pulse_tx = pulse_tx;
    in.pulses = pulses;
    return calc_core(in).pulse_tens;
}

// The guy of the tests' own model of a hanging wire (cable_model.h) that the
// readings describe: pulses counted in a period, an intercept distance or an
// angle, or an anchor tension. The hint that brackets its horizontal tension
// is a parabola's.
inline ModelGuy model_of_pulses(double dist, double hght, double w, double pulse_tx, double pulses)
{
    const double chord = std::hypot(dist, hght);
    const double tension = 4 * w * chord * chord * pulses * pulses / (model_gravity * pulse_tx * pulse_tx);
    return model_guy_of(dist, hght, w, model_round_trip, pulse_tx / pulses, false, tension * dist / chord);
}
inline ModelGuy model_of_distance(double dist, double hght, double w, double intercept_distance)
{
    return model_guy_of(dist, hght, w, model_distance, intercept_distance, false,
                        w * dist * dist / (2 * intercept_distance));
}
inline ModelGuy model_of_angle(double dist, double hght, double w, double angle_deg)
{
    const double slope = std::tan(angle_deg * std::numbers::pi / 180);
    return model_guy_of(dist, hght, w, model_angle, angle_deg, true, w * dist / (2 * (hght / dist - slope)));
}
inline ModelGuy model_at_anchor_tension(double dist, double hght, double w, double tension)
{
    return model_guy_of(
        dist, hght, w, [](const ModelGuy& g) { return g.anchor; }, tension, true,
        tension * dist / std::hypot(dist, hght));
}

// A site of readings given at once, as the command builds one row by row,
// every problem kept.
inline Site site_from_readings(const std::vector<Reading>& readings, const Settings& settings,
                               std::vector<Problem>& problems)
{
    Refusals refusals(std::numeric_limits<std::size_t>::max());
    SiteBuilder builder(settings, refusals);
    for (const Reading& r : readings)
        builder.add(r);
    Site site = builder.finish();
    for (Problem& p : refusals.messages())
        problems.push_back(std::move(p));
    return site;
}
