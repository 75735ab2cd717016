// The site's guys as the report keeps them: in blocks, made from the
// builder's states once the rows are in (each block of states the room of
// the next block of guys), each in the room the memory of a million guys
// allows.
#include "../report/site.h"
#include "report_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// A million guys, two readings each, in under 500 MB holds a guy to about
// 350 bytes beside its two readings of 64, its label and the builder's
// tables. A Guy keeps only what its searches found (each catenary as its k)
// and its values as numbers of eight bytes; this bound keeps it from growing
// back (it was 1,984 bytes with every result kept, then 1,336; 288 before
// the turnbuckle's take-up per turn).
static_assert(sizeof(Guy) <= 296, "a site keeps one Guy for each of up to a million guys");
static_assert(sizeof(GivenNumber) == 8, "a Guy keeps a dozen numbers a file may give");
static_assert(sizeof(KeptReading) == 64, "a site keeps one KeptReading for each reading");

namespace {

std::string label_of(int guy)
{
    std::string label = "G";
    label += std::to_string(guy);
    return label;
}

Reading pulse_reading(int guy, double pulses)
{
    Reading r;
    r.guy = label_of(guy);
    r.anchor_distance = 200 + guy % 7;
    r.guy_height = 100;
    r.breaking_strength = 11200;
    r.weight_per_ft = 0.205;
    r.pulse_period = 10;
    r.pulses = pulses;
    return r;
}

Site site_of(const std::vector<Reading>& readings)
{
    std::vector<Problem> problems;
    Site site = site_from_readings(readings, {}, problems);
    EXPECT_TRUE(problems.empty());
    return site;
}

// Guys over several blocks, each with readings before and after the others'
// (in rounds, as a crew takes them).
std::vector<Reading> rounds(int guys)
{
    std::vector<Reading> rs;
    for (int round = 0; round < 2; ++round)
        for (int g = 0; g < guys; ++g) {
            rs.push_back(pulse_reading(g, 9 + round * 0.2 + g % 5 * 0.1));
            rs.back().line = static_cast<int>(rs.size()) + 1;
        }
    return rs;
}

TEST(ReportMemory, GuysOverManyBlocksKeepTheirOrderPlacesAndReadings)
{
    const int n = 200;  // more than three blocks of 64
    const Site site = site_of(rounds(n));
    ASSERT_EQ(site.guys.size(), static_cast<std::size_t>(n));
    int i = 0;
    for (const Guy& g : site.guys) {
        EXPECT_EQ(g.label, label_of(i));
        EXPECT_EQ(&site.guys[static_cast<std::size_t>(i)], &g);
        EXPECT_EQ(site.guys.place_of(g), static_cast<std::size_t>(i));
        EXPECT_EQ(g.readings, 2) << g.label;
        ++i;
    }
    EXPECT_EQ(i, n);
    const Guy elsewhere;
    EXPECT_EQ(site.guys.place_of(elsewhere), site.guys.size());
    EXPECT_THROW((void)site.guys.at(site.guys.size()), std::out_of_range);
}

TEST(ReportMemory, AGuyAmongManyIsWorkedOutAsTheSameGuyAlone)
{
    const std::vector<Reading> all = rounds(150);
    for (const int place : {0, 63, 64, 130, 149}) {
        std::vector<Reading> own;
        for (const Reading& r : all)
            if (r.guy == label_of(place))
                own.push_back(r);
        const Site many = site_of(all), alone = site_of(own);
        const Guy& a = many.guys[static_cast<std::size_t>(place)];
        const Guy& b = alone.guys[0];
        const GuyResults ra = results_of(many, a), rb = results_of(alone, b);
        EXPECT_EQ(a.label, b.label);
        EXPECT_EQ(ra.mean.pulses.text(), rb.mean.pulses.text());
        EXPECT_EQ(ra.spread.pulses.text(), rb.spread.pulses.text());
        EXPECT_EQ(ra.pulse_tension.pounds.text(), rb.pulse_tension.pounds.text()) << a.label;
        EXPECT_EQ(ra.pulse_tension.low.text(), rb.pulse_tension.low.text());
        EXPECT_EQ(ra.pulse_tension.high.text(), rb.pulse_tension.high.text());
        EXPECT_EQ(a.pulse_tension.verdict, b.pulse_tension.verdict);
        EXPECT_TRUE(ra.pulse_tension.pounds.is_number()) << a.label;
        EXPECT_EQ(*a.anchor_distance, 200 + place % 7);
    }
}

}  // namespace

namespace {

// Among many guys, past the growth of the table that finds them, a label
// alike but for case to an earlier one is named with the earliest.
TEST(ReportMemory, ALabelAlikeButForCaseIsFoundAmongMany)
{
    std::string csv = "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses\n";
    for (int g = 0; g < 300; ++g)
        csv += label_of(g) + ",200,100,3,10,9.5\n";
    csv += "g150,200,100,3,10,9.5\ng7,200,100,3,10,9.5\n";
    const ReportRun run = run_on(csv, {"--format", "csv"});
    EXPECT_NE(run.err.find("\"g150\" is a guy apart from \"G150\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\"g7\" is a guy apart from \"G7\""), std::string::npos) << run.err;
}

}  // namespace
