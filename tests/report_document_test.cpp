// The tables the report is written from: the man page's options against the
// table of options, --format against the table of formats, and a number as
// it is printed against the printing itself.
#include "report_support.h"

#include "../report/field.h"
#include "../report/formats.h"
#include "../report/options.h"
#include "../report/readings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// A writer is given the Document alone: none of its members that a writer
// can reach leads back to the site, the guys or the earlier inspection the
// document was made from.
template <class D>
concept leads_to_the_site = requires(const D& d)
{
    d.site;
}
|| requires(const D& d) { d.site_; }
|| requires(const D& d) { d.from_; }
|| requires(const D& d) { d.heading.since; }
|| requires(const D& d) { d.heading.plumb; }
|| requires(const D& d, const Guy& g) { d.view_of(g); }
|| requires(const D& d)
{
    d.each_gone([](const GoneView&) {});
}
|| requires(const D& d)
{
    d.each_guy([](const GuyView&) {});
}
|| requires(const D& d) { d.level_part(d.site_.levels.front()); };
static_assert(!leads_to_the_site<Document>, "a writer reads only the Document");
// The check itself sees a way to the site where there is one.
struct OpenDocument {
    const ReportHeading& heading;
};
static_assert(leads_to_the_site<OpenDocument>);

std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The man page's OPTIONS section is the table of options: run this test to
// see what it must be after an option is added or changed.
TEST(ReportOptions, TheManPageListsTheOptionsOfTheTable)
{
    const std::string page = file_text(EXAMPLES_DIR "/../docs/kalvorin-report.1");
    const std::string begin = ".SH OPTIONS\n", end = "\n.SH ";
    const std::size_t from = page.find(begin), to = page.find(end, from) + 1;
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, 0u);
    EXPECT_EQ(page.substr(from + begin.size(), to - from - begin.size()), options_man());
}

TEST(ReportOptions, HelpListsEveryOptionOfTheTable)
{
    const std::string help = usage_text();
    EXPECT_NE(help.find("Options:\n" + options_help()), std::string::npos);
    for (std::size_t i = 0; i < option_count; ++i) {
        const Option& o = options[i];
        EXPECT_NE(help.find(std::string(o.name) + (o.value != nullptr ? std::string(" ") + o.value : "")),
                  std::string::npos)
            << o.name;
    }
}

// --help is read top down: what the command does, two examples, the
// options, then where the columns are; the columns themselves are
// --help columns, and no option carries what it once meant.
TEST(ReportOptions, HelpLeadsWithUsageAndExamplesThenTheOptions)
{
    const std::string help = usage_text();
    EXPECT_TRUE(help.starts_with("Usage: kalvorin-report [options] FILE\n"));
    const std::size_t examples = help.find("\nExamples:\n  kalvorin-report "),
                      options = help.find("\nOptions:\n"),
                      columns = help.find("kalvorin-report --help columns"),
                      status = help.find("Exit status:");
    ASSERT_NE(examples, std::string::npos);
    EXPECT_LT(examples, options);
    EXPECT_LT(options, columns);
    EXPECT_NE(status, std::string::npos);
    EXPECT_NE(help.find("  --version "), std::string::npos);
    EXPECT_NE(help.find("  -h, --help [columns] "), std::string::npos);
    for (const char* history : {"used to", "no longer", "was judged", "once meant"})
        EXPECT_EQ(help.find(history), std::string::npos) << history;
    for (const InputColumn& c : input_columns)
        EXPECT_EQ(help.find(std::string("\n  ") + c.name + " "), std::string::npos) << c.name;
    // Two examples, each a command and a line of what it gives.
    const std::string shown = help.substr(examples, options - examples);
    std::size_t commands = 0;
    for (std::size_t at = shown.find("\n  kalvorin-report "); at != std::string::npos;
         at = shown.find("\n  kalvorin-report ", at + 1))
        ++commands;
    EXPECT_EQ(commands, 2u) << shown;
    // Every line fits a terminal of 80 columns.
    std::istringstream lines(help + columns_text());
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79u) << line;
}

// Each option's value is taken by its record, as --name VALUE and
// --name=VALUE alike; a bad one is refused with its reason.
TEST(ReportOptions, EachOptionTakesItsValue)
{
    const struct {
        std::vector<std::string> args;
        std::string refused;  // empty: taken
    } cases[] = {
        {{"--target", "12", "f"}, ""},
        {{"--target=12", "f"}, ""},
        {{"--target", "101", "f"}, "--target takes a percentage from 0.1 to 100, not \"101\""},
        {{"--target", "0", "f"}, "--target takes a percentage from 0.1 to 100, not \"0\""},
        {{"--target", "1e-300", "f"}, "--target takes a percentage from 0.1 to 100, not \"1e-300\""},
        {{"--target", "0.1", "f"}, ""},
        {{"--band=8,15", "--tolerance", "5", "f"}, "give either --band or --tolerance, not both"},
        {{"--band", "8", "f"}, "--band takes LOW,HIGH in percent, such as 8,15, not \"8\""},
        {{"--units", "si", "f"}, ""},
        {{"--judge-by", "sight", "f"}, "--judge-by takes angle or distance, not \"sight\""},
        {{"--help=yes", "f"}, "--help takes columns or nothing, not \"yes\""},
        {{"--help", "columns"}, ""},
        {{"--help=columns"}, ""},
        {{"--help", "f"}, ""},
        {{"--version=1", "f"}, "unknown option --version=1"},
        {{"--format", "markdown", "f"}, ""},
        {{"--format", "pdf", "f"}, "--format takes " + format_names() + ", not \"pdf\""},
        {{"--previous", "-", "-"}, "the site file and the previous one cannot both be standard input"},
        {{"f", "--site"}, "--site needs a value"},
        {{"--jobs", "4", "f"}, ""},
        {{"-j", "1", "f"}, ""},
        {{"--jobs=1024", "f"}, ""},
        {{"--jobs", "0", "f"}, "--jobs takes a number of threads from 1 to 1024, not \"0\""},
        {{"-j", "-2", "f"}, "--jobs takes a number of threads from 1 to 1024, not \"-2\""},
        {{"--jobs", "four", "f"}, "--jobs takes a number of threads from 1 to 1024, not \"four\""},
        {{"--jobs", "2.5", "f"}, "--jobs takes a number of threads from 1 to 1024, not \"2.5\""},
        {{"--jobs=", "f"}, "--jobs takes a number of threads from 1 to 1024, not \"\""},
        {{"--jobs", "1025", "f"}, "--jobs takes a number of threads from 1 to 1024, not \"1025\""},
        {{"--jobs", "4294967297", "f"},
         "--jobs takes a number of threads from 1 to 1024, not \"4294967297\""},
        {{"f", "-j"}, "-j needs a value"},
    };
    for (const auto& c : cases) {
        const Result<Options> o = parse_options(c.args);
        EXPECT_EQ(o ? std::string() : o.reason(), c.refused) << c.args.front();
    }
    const Result<Options> o = parse_options(
        {"--units=si", "--judge-by", "angle", "--band", "5,12", "--site", "Hill", "f"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->settings.units, Units::si);
    EXPECT_TRUE(o->settings.judge_by_angle);
    EXPECT_TRUE(o->settings.band);
    EXPECT_EQ(o->settings.band_low, 5);
    EXPECT_EQ(o->settings.band_high, 12);
    EXPECT_EQ(o->site_name, "Hill");
    EXPECT_EQ(o->files, std::vector<std::string>{"f"});
    EXPECT_EQ(o->settings.workers, 0u);  // one for each processor allowed
    EXPECT_EQ(parse_options({"-j", "6", "f"})->settings.workers, 6u);
    EXPECT_EQ(parse_options({"--jobs=1", "f"})->settings.workers, 1u);
}

// Every format of the table is taken by --format under each of its names
// and writes the same report by both.
TEST(ReportFormats, EachFormatIsTakenByItsNames)
{
    const std::string site =
        "guy,anchor_distance_ft,guy_height_ft,wire,pulse_period_s,pulses\nA,200,100,3,10,9.5\n";
    for (std::size_t i = 0; i < format_count; ++i) {
        const Format& f = formats[i];
        SCOPED_TRACE(f.name);
        EXPECT_EQ(format_named(f.name), &f);
        if (f.missing != nullptr && f.missing() != nullptr)
            continue;
        const ReportRun by_name = run_on(site, {"--format", f.name});
        EXPECT_EQ(by_name.status, 0) << by_name.err;
        EXPECT_FALSE(by_name.out.empty());
        if (f.other_name != nullptr) {
            EXPECT_EQ(format_named(f.other_name), &f);
            EXPECT_EQ(run_on(site, {"--format", f.other_name}).out, by_name.out);
        }
    }
    EXPECT_EQ(format_named("pdf"), nullptr);
}

// A number as it is printed, as a number: the printing read back, for
// values at and about the ties of every decimal place the report uses.
TEST(ReportNumbers, ANumberAsPrintedIsThePrintingReadBack)
{
    std::mt19937_64 random(21);
    std::uniform_real_distribution<double> spread(-2000, 2000);
    std::vector<double> values = {0.05,  0.15,     0.25,  0.35,  10.05, 10.04,  10.049999999,
                                  15.05, 2.675,    1.005, -0.05, -0.25, -10.05, 0.125,
                                  0.375, 99999.95, 1e-9,  0,     0.5,   1.5,    2.5};
    for (int k = -20000; k <= 20000; ++k)
        values.push_back(k / 200.0);  // every half of the last place of 2 decimals
    for (int i = 0; i < 20000; ++i)
        values.push_back(spread(random));
    for (const double v : values)
        for (int places = 0; places <= 4; ++places) {
            const double read_back = std::strtod(fixed(v, places).c_str(), nullptr);
            EXPECT_EQ(rounded(v, places), read_back) << fixed(v, 17) << " at " << places;
            if (rounded(v, places) != read_back)
                return;
        }
}

// The verdict follows the printed deviation: 10.04 % over prints 10.0 and
// passes a tolerance of 10, 10.05 % prints 10.1 and does not.
TEST(ReportNumbers, TheVerdictFollowsThePrintedDeviation)
{
    EXPECT_EQ(Field::of(10.04, 1).shown(), 10.0);
    EXPECT_EQ(Field::of(10.05, 1).shown(), std::strtod("10.1", nullptr));
    EXPECT_EQ(Field::of(-10.05, 1).shown(), std::strtod("-10.1", nullptr));
}

}  // namespace
