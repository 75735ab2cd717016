// The allowed band's own uncertainty through the whole command: the range of
// the A475 strand's modulus, the temperature as read and its spread carried
// into the design tension at the readings' temperature, each checked against
// the tests' elastic catenary of the guy (elastic_catenary.h), not the code's
// thermal model; and the verdict and the advice that follow from it.
#include "elastic_catenary.h"
#include "report_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The table's 5/16 and 5/8 EHS strands as the tests know them: 7 wires of
// 0.104 and 0.207 in, 0.205 and 0.813 lb/ft; galvanized steel wire of 11.5e-6
// per C on a steel tower of 6.5e-6 per F; the A475 modulus anywhere from
// 21,300 to 26,900 ksi.
struct Strand {
    int wire;
    double area_in2, weight_lb_per_ft;
};
const Strand five_sixteenths{3, 7 * std::numbers::pi * 0.104 * 0.104 / 4, 0.205};
const Strand five_eighths{8, 7 * std::numbers::pi * 0.207 * 0.207 / 4, 0.813};
constexpr double guy_expansion = 11.5e-6 / 1.8, tower_expansion = 6.5e-6;
constexpr double modulus_low = 21300, modulus_high = 26900;

// The elastic catenary's anchor tension at t F of the guy set to `design` at
// 60 F with modulus `e_ksi`.
double exact_at(const Strand& s, double d, double h, double design, double e_ksi, double t)
{
    const ElasticGuy g = elastic_guy(e_ksi * 1000 * s.area_in2, s.weight_lb_per_ft, d, h, design);
    return elastic_tension_at(g, guy_expansion, tower_expansion, t);
}

// The expanded uncertainty (k = 2) of the design tension at the mean of the
// temperatures, each read to half-width `half`: the modulus's part (unless
// the guy's own is given) and the temperature's, each the larger move when
// it alone is moved by k u, summed in quadrature as the GUM does.
double exact_u(const Strand& s, double d, double h, double design, const std::vector<double>& temperatures,
               double half, bool modulus_given)
{
    const double n = static_cast<double>(temperatures.size());
    double mean = 0;
    for (double t : temperatures)
        mean += t / n;
    double squares = 0;
    for (double t : temperatures)
        squares += (t - mean) * (t - mean);
    const double type_a2 = n > 1 ? squares / (n - 1) / n : 0;
    const double e0 = (modulus_low + modulus_high) / 2;
    const double t0 = exact_at(s, d, h, design, e0, mean);
    const auto most = [&](double a, double b) { return std::max(std::fabs(a - t0), std::fabs(b - t0)); };
    const double e_move = 2 * (modulus_high - modulus_low) / 2 / std::sqrt(3.0);
    const double by_modulus = modulus_given ? 0
                                            : most(exact_at(s, d, h, design, e0 - e_move, mean),
                                                   exact_at(s, d, h, design, e0 + e_move, mean));
    const double t_move = 2 * std::sqrt(type_a2 + half * half / 3);
    const double by_temperature = most(exact_at(s, d, h, design, e0, mean - t_move),
                                       exact_at(s, d, h, design, e0, mean + t_move));
    return std::hypot(by_modulus, by_temperature);
}

double number(const std::map<std::string, std::string>& row, const std::string& column)
{
    const std::string& text = row.at(column);
    EXPECT_FALSE(text.empty()) << column;
    return text.empty() ? NAN : std::stod(text);
}

const std::string header = "guy,anchor_distance_ft,guy_height_ft,wire,design_tension_lb,intercept_angle_deg,"
                           "temperature_f,modulus_ksi,area_in2,expansion_per_f\n";

// The row of a guy at 10 % of its strength, its own constants given or not.
std::string row(const std::string& guy, const Strand& s, double d, double h, double design, double angle,
                const std::string& temperature, bool given)
{
    char constants[80] = ",,";
    if (given)
        std::snprintf(constants, sizeof constants, "%.0f,%.6g,%.4g", (modulus_low + modulus_high) / 2,
                      s.area_in2, guy_expansion);
    char text[256];
    std::snprintf(text, sizeof text, "%s,%.3f,%.3f,%d,%.0f,%.4f,%s,%s\n", guy.c_str(), d, h, s.wire, design,
                  angle, temperature.c_str(), constants);
    return text;
}

// The 100 x 50 ft guy of 5/16 EHS set to 1,120 lb at 60 F and judged at 0 F:
// over the modulus's range its corrected design tension moves by about 100
// lb, +-4.5 % of its design tension, and each allowed edge carries that
// (0.9 and 1.1 of it). Judged at its design temperature, or given its own
// modulus, it keeps the temperature's part alone: ten times smaller for a
// temperature written to a tenth, larger for readings at two temperatures.
// A 1,500 ft guy moves by less than 0.3 %, its sag taking up the change.
TEST(ReportBandUncertainty, EachEdgeCarriesTheModulusRangeAndTheTemperatureReading)
{
    struct Case {
        const char* guy;
        const Strand* strand;
        double d, h;
        std::vector<std::string> temperatures;  // as written, one row each
        double half;                            // F, of the temperatures as written
        bool given;
        double least_percent, most_percent;  // the edge's uncertainty, percent of the design tension then
    };
    const double long_d = 1500 * std::sqrt(0.5);
    const Case cases[] = {
        {"short cold", &five_sixteenths, 100, 50, {"0"}, 0.5, false, 3.0, 4.5},
        {"short at design", &five_sixteenths, 100, 50, {"60"}, 0.5, false, 0.1, 0.6},
        {"short given", &five_sixteenths, 100, 50, {"0"}, 0.5, true, 0.1, 0.4},
        {"short given tenth", &five_sixteenths, 100, 50, {"0.0"}, 0.05, true, 0.01, 0.04},
        {"short two temperatures", &five_sixteenths, 100, 50, {"0", "10"}, 0.5, true, 3.0, 6.0},
        {"long cold", &five_eighths, long_d, long_d, {"0"}, 0.5, false, 0.05, 0.3},
    };
    std::string site = header;
    for (const Case& c : cases) {
        const double design = c.strand->wire == 3 ? 1120 : 4240;
        const double angle = model_at_anchor_tension(c.d, c.h, c.strand->weight_lb_per_ft, design).angle_deg;
        for (const std::string& t : c.temperatures)
            site += row(c.guy, *c.strand, c.d, c.h, design, angle, t, c.given);
    }
    const ReportRun r = run_on(site, {"--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const CsvGuys guys = csv_by_guy(r.out);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guy);
        const auto& g = guys.at(c.guy);
        const double design = c.strand->wire == 3 ? 1120 : 4240;
        std::vector<double> temperatures;
        for (const std::string& t : c.temperatures)
            temperatures.push_back(std::stod(t));
        const double u = exact_u(*c.strand, c.d, c.h, design, temperatures, c.half, c.given);
        const double then = number(g, "design_tension_at_temperature_lb");
        // The model follows the elastic catenary's change to 3 % (the long
        // guy's, 0.2 % of its design tension, the least closely); each edge
        // is printed to 0.1 lb.
        EXPECT_NEAR(number(g, "allowed_low_u_lb"), 0.9 * u, 0.03 * u + 0.06);
        EXPECT_NEAR(number(g, "allowed_high_u_lb"), 1.1 * u, 0.03 * u + 0.06);
        EXPECT_GE(u / then * 100, c.least_percent);
        EXPECT_LE(u / then * 100, c.most_percent);
    }
    // The modulus's part of the short guy at 0 F is the issue's: 1,499 to
    // 1,599 lb over 21,300 to 27,000 ksi.
    EXPECT_NEAR(exact_at(five_sixteenths, 100, 50, 1120, 21300, 0), 1499, 3);
    EXPECT_NEAR(exact_at(five_sixteenths, 100, 50, 1120, 27000, 0), 1599, 3);
}

// A temperature written in C to a whole degree is read to half a degree C,
// 0.9 F, not to the 32 F more a temperature has: the metric twin of the short
// cold guy, at -18 C.
TEST(ReportBandUncertainty, ACelsiusTemperatureIsReadToItsOwnDecimal)
{
    const Strand& s = five_sixteenths;
    const double m = 0.3048, kn = 4.4482216152605e-3;
    const double angle = model_at_anchor_tension(100, 50, s.weight_lb_per_ft, 1210).angle_deg;
    char site[400];
    std::snprintf(
        site, sizeof site,
        "guy,anchor_distance_m,guy_height_m,wire,design_tension_kn,intercept_angle_deg,temperature_c\n"
        "metric,%.4f,%.4f,3,%.6f,%.4f,-18\n",
        100 * m, 50 * m, 1120 * kn, angle);
    const ReportRun r = run_on(site, {"--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const CsvGuys guys = csv_by_guy(r.out);
    const auto& g = guys.at("metric");
    const double u = exact_u(s, 100, 50, 1120, {(-18 * 1.8) + 32}, 0.9, false);
    EXPECT_NEAR(number(g, "allowed_high_u_kn") / kn, 1.1 * u, 0.03 * u + 0.0006 / kn);
    EXPECT_NEAR(number(g, "allowed_low_u_kn") / kn, 0.9 * u, 0.03 * u + 0.0006 / kn);
}

// A short guy judged at 0 F whose tension lies within the band but nearer
// its upper edge than the modulus's range lets it be told: UNSURE for the
// modulus alone, and the advice names the guy's modulus. Given it (with its
// area and expansion), the same readings decide: ok at the table's middle,
// HIGH at a strand maker's initial modulus.
TEST(ReportBandUncertainty, UnsureForTheModulusAloneUntilTheGuysOwnIsGiven)
{
    const Strand& s = five_sixteenths;
    // The band at 0 F of the elastic catenary at the modulus's middle; the
    // readings of a tension 0.98 of its upper edge, 2 % in, which its
    // edge's uncertainty of some 4 % reaches across.
    const double middle = exact_at(s, 100, 50, 1120, (modulus_low + modulus_high) / 2, 0);
    const double tension = 0.98 * 1.1 * middle;
    const double angle = model_at_anchor_tension(100, 50, s.weight_lb_per_ft, tension).angle_deg;
    std::string site = header + row("table", s, 100, 50, 1120, angle, "0", false) +
                       row("given", s, 100, 50, 1120, angle, "0", true);
    char initial[160];
    std::snprintf(initial, sizeof initial, "initial,100.000,50.000,3,1120,%.4f,0,%.0f,%.6g,%.4g\n", angle,
                  modulus_low, s.area_in2, guy_expansion);
    site += initial;
    const ReportRun r = run_on(site, {"--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const CsvGuys guys = csv_by_guy(r.out);
    const auto& table = guys.at("table");
    // The interval lies wholly within the band as its edges stand.
    EXPECT_GT(number(table, "intercept_tension_low_lb"), number(table, "allowed_low_lb"));
    EXPECT_LT(number(table, "intercept_tension_high_lb"), number(table, "allowed_high_lb"));
    EXPECT_EQ(table.at("intercept_verdict"), "UNSURE");
    EXPECT_EQ(table.at("intercept_to_decide"),
              "give the guy's modulus_ksi, with area_in2 and expansion_per_f");
    EXPECT_EQ(guys.at("given").at("intercept_verdict"), "ok");
    EXPECT_EQ(guys.at("given").at("intercept_to_decide"), "");
    // At 21,300 ksi the band falls below the tension: 1,499 lb then, its
    // upper edge 1,649 lb.
    EXPECT_NEAR(number(guys.at("initial"), "allowed_high_lb"),
                1.1 * exact_at(s, 100, 50, 1120, modulus_low, 0), 0.002 * 1120);
    EXPECT_EQ(guys.at("initial").at("intercept_verdict"), "HIGH");

    // The text report says why, in the file's own column names, and so does
    // a metric one.
    const ReportRun text = run_on(header + row("table", s, 100, 50, 1120, angle, "0", false), {});
    // What to do with an UNSURE stands under it.
    EXPECT_NE(text.out.find("UNSURE\n         give the guy's modulus_ksi"), std::string::npos) << text.out;
    const ReportRun si = run_on(header + row("table", s, 100, 50, 1120, angle, "0", false),
                                {"--units", "si"});
    EXPECT_NE(si.out.find("UNSURE\n         give the guy's modulus_mpa"), std::string::npos) << si.out;
}

// The band's own uncertainty is only the temperature correction's: a guy
// read at no temperature, and every guy of --band, whose edges are shares of
// the breaking strength, have none, and are judged as before.
TEST(ReportBandUncertainty, NoCorrectionNoUncertainty)
{
    const Strand& s = five_sixteenths;
    const double angle = model_at_anchor_tension(100, 50, s.weight_lb_per_ft, 1210).angle_deg;
    const std::string site = header + row("untimed", s, 100, 50, 1120, angle, "", false) +
                             row("cold", s, 100, 50, 1120, angle, "0", false);
    const CsvGuys tolerance = csv_by_guy(run_on(site, {"--format", "csv"}).out);
    EXPECT_EQ(tolerance.at("untimed").at("allowed_low_u_lb"), "");
    EXPECT_EQ(tolerance.at("untimed").at("allowed_high_u_lb"), "");
    EXPECT_EQ(tolerance.at("untimed").at("intercept_verdict"), "ok");
    const CsvGuys band = csv_by_guy(run_on(site, {"--format", "csv", "--band", "8,15"}).out);
    for (const char* guy : {"untimed", "cold"}) {
        EXPECT_EQ(band.at(guy).at("allowed_low_u_lb"), "") << guy;
        EXPECT_EQ(band.at(guy).at("intercept_verdict"), "ok") << guy;
    }
}

// A short guy read finely at 0 F, its constants given: its band's edges are
// uncertain for the temperature written to a whole degree, and the report
// asks for the temperature to a tenth or two; written to a tenth it decides,
// each to its side of the upper edge.
TEST(ReportBandUncertainty, TheTemperatureWrittenWholeIsAskedForFiner)
{
    const std::string head = "guy,anchor_distance_ft,guy_height_ft,weight_lb_per_ft,breaking_strength_lb,"
                             "design_tension_lb,design_temperature_f,temperature_f,modulus_ksi,area_in2,"
                             "expansion_per_f,intercept_angle_deg\n";
    struct Case {
        const char* angle;
        const char* advised;
        const char* then;
    };
    const Case cases[] = {
        {"26.2224", "read the temperature to 0.2 F", "ok"},
        {"26.2227", "read the temperature to 0.1 F", "ok"},
        {"26.2236", "read the temperature to 0.2 F", "HIGH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        std::string verdict[2], advice[2];
        const char* written[2] = {"0", "0.0"};
        for (int i = 0; i < 2; ++i) {
            const std::string row = std::string("G,100.0000,50.0000,0.273,20000,1500,60,") + written[i] +
                                    ",24100,0.0799,0.0000064," + c.angle + "\n";
            const ReportRun run = run_on(head + row, {"--format", "csv"});
            ASSERT_EQ(run.status, 0) << run.err;
            const CsvGuys guys = csv_by_guy(run.out);
            verdict[i] = guys.at("G").at("intercept_verdict");
            advice[i] = guys.at("G").at("intercept_to_decide");
        }
        EXPECT_EQ(verdict[0], "UNSURE");
        EXPECT_EQ(advice[0], c.advised);
        EXPECT_EQ(verdict[1], c.then);
        EXPECT_EQ(advice[1], "");
    }
}

}  // namespace
