#include "support.h"

#include "calc_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// What the result fields show, as the user reads them: the text from the
// first column of each field (rows 13 and 14 from column 16, where the colon
// or equals sign stands), and a wider text where a number spills over.
struct Fields {
    std::string chord;       // row 6, columns 18-24
    std::string angle;       // row 7, columns 18-23
    std::string weight;      // row 11, columns 18-25
    std::string row_13;      // columns 16-24
    std::string row_14;      // columns 16-24
    std::string intr_tens;   // row 15, columns 18-25
    std::string pulse_tens;  // row 19, from column 18
};

struct Stored {
    double guy_chord, guy_angl, tguy_wght, intr_tens, pulse_tens;
};

struct CalcCase {
    const char* name;
    CalcInputs in;
    std::function<void(Worksheet&)> then;  // a change before a second calculation
    Fields shown;
    Stored stored;
};

void set_inputs(Worksheet& ws, const CalcInputs& in)
{
    ws.guy_dist = in.guy_dist;
    ws.guy_hght = in.guy_hght;
    ws.guy_wght = in.guy_wght;
    ws.intr_angl = in.intr_angl;
    ws.intr_dist = in.intr_dist;
    ws.pulse_tx = in.pulse_tx;
    ws.pulses = in.pulses;
}

CalcInputs guy(double wght, double intr_angl, double intr_dist, double pulse_tx = 0, double pulses = 0,
               double dist = 300, double hght = 400)
{
    CalcInputs in;
    in.guy_dist = dist;
    in.guy_hght = hght;
    in.guy_wght = wght;
    in.intr_angl = intr_angl;
    in.intr_dist = intr_dist;
    in.pulse_tx = pulse_tx;
    in.pulses = pulses;
    return in;
}

const double inf = std::numeric_limits<double>::infinity();

// Shows the same tangent of 45 degrees that the calculation takes, so that
// the intercept distance comes out exactly zero.
double height_of_zero_intercept() { return std::tan(45 / rad_to_deg) * 300; }

std::vector<CalcCase> worked_cases()
{
    const Stored guy_300_400 = {500, 53.1301, 136.5, 0, 0};
    return {
        {"intercept distance 25",
         guy(0.273, 0, 25),
         nullptr,
         {" 500.00", "  53.1", "   136.5", "=   51.3 ", ":   25.00", "  1311.0", "        "},
         {500, 53.1301, 136.5, 1311.0397, 0}},
        {"and 12 pulses in 10 s",
         guy(0.273, 0, 25, 10, 12),
         nullptr,
         {" 500.00", "  53.1", "   136.5", "=   51.3 ", ":   25.00", "  1311.0", " 12154.2"},
         {500, 53.1301, 136.5, 1311.0397, 12154.1646}},
        {"intercept angle 50",
         guy(0.273, 50, 0),
         nullptr,
         {" 500.00", "  53.1", "   136.5", ":   50.0 ", "=   42.47", "   750.0", "        "},
         {500, 53.1301, 136.5, 749.9530, 0}},
        {"both intercepts follow the angle",
         guy(0.273, 50, 25),
         nullptr,
         {" 500.00", "  53.1", "   136.5", ":   50.0 ", "=   42.47", "   750.0", "        "},
         {500, 53.1301, 136.5, 749.9530, 0}},
        {"angle steeper than the guy",
         guy(0.273, 60, 0),
         nullptr,
         {" 500.00", "  53.1", "   136.5", ":   60.0 ", "= -119.62", "  -342.3", "        "},
         {500, 53.1301, 136.5, -342.3477, 0}},
        {"intercept distance equal to the height",
         guy(0.273, 0, 400),
         nullptr,
         {" 500.00", "  53.1", "   136.5", "=    0.0 ", ":  400.00", "    51.2", "        "},
         {500, 53.1301, 136.5, 51.1875, 0}},
        {"8000 by 8000",
         guy(0.273, 0, 25, 10, 12, 8000, 8000),
         nullptr,
         {"*TOBIG*", "  45.0", "  3088.6", "=   44.9 ", ":   25.00", "*TOOBIG*", "6249760.3#"},
         {11313.7085, 45, 3088.6424, 697788.8545, 6249760.2693}},
        {"100 lb/ft",
         guy(100, 0, 25, 10, 12),
         nullptr,
         {" 500.00", "  53.1", "*TOOBIG*", "=   51.3 ", ":   25.00", "*TOOBIG*", "4452075.0#"},
         {500, 53.1301, 50000, 480234.3178, 4452074.9586}},
        {"intercept distance 0.99 at 1 lb/ft",
         guy(1, 0, 0.99),
         nullptr,
         {" 500.00", "  53.1", "   500.0", "=   53.1 ", ":    0.99", "*TOOBIG*", "        "},
         {500, 53.1301, 500, 126062.7155, 0}},
        {"anchor distance cleared after a full calculation",
         guy(0.273, 0, 25, 10, 12),
         [](Worksheet& ws) { ws.guy_dist = 0; },
         {"       ", "      ", "   136.5", ":        ", ":        ", "        ", "        "},
         guy_300_400},
        {"weight per foot alone",
         guy(0.273, 0, 0, 0, 0, 0, 0),
         nullptr,
         {"       ", "      ", "        ", ":        ", ":        ", "        ", "        "},
         {0, 0, 0, 0, 0}},
        {"intercept stored without the height",
         guy(0.273, 0, 25, 0, 0, 300, 0),
         nullptr,
         {"       ", "      ", "        ", ":        ", ":        ", "        ", "        "},
         {0, 0, 0, 0, 0}},
        {"angle that makes the intercept distance zero",
         guy(0.273, 45, 0, 0, 0, 300, height_of_zero_intercept()),
         nullptr,
         {" 424.26", "  45.0", "   115.8", ":   45.0 ", "=    0.00", "*TOOBIG*", "        "},
         {424.2641, 45, 115.8241, inf, 0}},
    };
}

void expect_stored(const Worksheet& ws, const Stored& want)
{
    EXPECT_NEAR(ws.guy_chord, want.guy_chord, 5e-5);
    EXPECT_NEAR(ws.guy_angl, want.guy_angl, 5e-5);
    EXPECT_NEAR(ws.tguy_wght, want.tguy_wght, 5e-5);
    if (std::isinf(want.intr_tens))
        EXPECT_EQ(ws.intr_tens, want.intr_tens);
    else
        EXPECT_NEAR(ws.intr_tens, want.intr_tens, 5e-5);
    EXPECT_NEAR(ws.pulse_tens, want.pulse_tens, 5e-5);
}

TEST(Calculation, WorkedCasesOnScreenAndInTheItems)
{
    for (const CalcCase& c : worked_cases()) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.started();
        Worksheet& ws = *rig.ws;
        set_inputs(ws, c.in);
        const CellBuffer before = rig.con.cells();
        ws.re_calc = 1;
        calc_data(ws);
        if (c.then) {
            c.then(ws);
            ws.re_calc = 1;
            calc_data(ws);
        }
        EXPECT_EQ(rig.text(18, 6, 7), c.shown.chord);
        EXPECT_EQ(rig.text(18, 7, 6), c.shown.angle);
        EXPECT_EQ(rig.text(18, 11, 8), c.shown.weight);
        EXPECT_EQ(rig.text(16, 13, 9), c.shown.row_13);
        EXPECT_EQ(rig.text(16, 14, static_cast<int>(c.shown.row_14.size())), c.shown.row_14);
        EXPECT_EQ(rig.text(18, 15, 8), c.shown.intr_tens);
        EXPECT_EQ(rig.text(18, 19, static_cast<int>(c.shown.pulse_tens.size())), c.shown.pulse_tens);
        expect_stored(ws, c.stored);
        EXPECT_EQ(ws.re_calc, 0);
        // The counterpart of an intercept value is shown, never stored.
        EXPECT_EQ(ws.intr_angl, c.in.intr_angl);
        EXPECT_EQ(ws.intr_dist, c.in.intr_dist);
        // Values take the attributes of the cells they land on.
        for (int i = 0; i < console_cols * console_rows; ++i)
            ASSERT_EQ(rig.con.cells()[i].attr, before[i].attr) << "cell " << i;
    }
}

TEST(Calculation, DoesNothingUntilAnInputChanges)
{
    Rig rig;
    rig.started();
    Worksheet& ws = *rig.ws;
    set_inputs(ws, guy(0.273, 0, 25, 10, 12));
    const CellBuffer before = rig.con.cells();
    calc_data(ws);
    EXPECT_EQ(rig.con.cells(), before);
    EXPECT_EQ(ws.guy_chord, 0);
    EXPECT_EQ(ws.intr_tens, 0);
}

TEST(Calculation, ResultsAreRebuiltFromZeroButChordAndAngleAreKept)
{
    CalcInputs in = guy(0.273, 0, 25, 10, 12);
    in.guy_hght = 0;
    in.guy_chord = 500;
    in.guy_angl = 53.1;
    const CalcResults r = calc_core(in);
    EXPECT_EQ(r.guy_chord, 500);
    EXPECT_EQ(r.guy_angl, 53.1);
    EXPECT_DOUBLE_EQ(r.tguy_wght, 136.5);
    EXPECT_EQ(r.intr_tens, 0);
    EXPECT_EQ(r.pulse_tens, 0);
    EXPECT_EQ(r.chord, Shown::blank);
    EXPECT_EQ(r.intercept, Intercept::none);
}

}  // namespace
