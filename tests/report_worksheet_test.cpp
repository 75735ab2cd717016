// The example site's guys, worked out by the site report, against what the
// worksheet itself shows for the same inputs.
#include "report_support.h"
#include "support.h"

#include "../report/csv.h"
#include "../report/readings.h"
#include "../report/site.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string example_site = std::string(EXAMPLES_DIR) + "/site.csv";

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> split_on_commas(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string field;
    while (std::getline(s, field, ','))
        fields.push_back(field);
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

// The example's guys read without the report's reader: the file has no
// quotes, and each guy's geometry and wire stand on its first row.
struct ExampleGuy {
    std::string label;
    double guy_dist = 0, guy_hght = 0, guy_wght = 0;
    std::vector<double> intr_angl, intr_dist, pulse_tx, pulses;
};

double mean_of(const std::vector<double>& values)
{
    double sum = 0;
    for (const double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

std::vector<ExampleGuy> example_guys()
{
    // Weight per foot of the wires the example uses, from the guy line table.
    const std::map<std::string, double> weight_of_wire = {{"3", 0.205}, {"4", 0.273}, {"5", 0.399}};
    std::istringstream lines(file_text(example_site));
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> names = split_on_commas(line);
    std::vector<ExampleGuy> guys;
    while (std::getline(lines, line)) {
        std::map<std::string, std::string> row;
        const std::vector<std::string> fields = split_on_commas(line);
        for (std::size_t i = 0; i < names.size(); ++i)
            row[names[i]] = fields.at(i);
        if (guys.empty() || guys.back().label != row["guy"]) {
            guys.emplace_back();
            guys.back().label = row["guy"];
            guys.back().guy_dist = std::stod(row["anchor_distance_ft"]);
            guys.back().guy_hght = std::stod(row["guy_height_ft"]);
            guys.back().guy_wght = weight_of_wire.at(row["wire"]);
        }
        ExampleGuy& g = guys.back();
        const auto add = [&](const char* column, std::vector<double>& to) {
            if (!row[column].empty())
                to.push_back(std::stod(row[column]));
        };
        add("intercept_angle_deg", g.intr_angl);
        add("intercept_distance_ft", g.intr_dist);
        add("pulse_period_s", g.pulse_tx);
        add("pulses", g.pulses);
    }
    return guys;
}

std::string trimmed(const std::string& s)
{
    const std::size_t from = s.find_first_not_of(' ');
    if (from == std::string::npos)
        return "";
    return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

// The result fields as the worksheet shows them, each trimmed; the intercept
// rows split into their mark (':' entered, '=' derived) and their number.
struct Shown {
    std::string chord, angle, weight;
    char angle_mark = ' ';
    std::string intercept_angle;
    char distance_mark = ' ';
    std::string intercept_distance;
    std::string intr_tens, pulse_tens;
};

Shown worksheet_shows(const ExampleGuy& g)
{
    Rig rig;
    rig.started();
    Worksheet& ws = *rig.ws;
    ws.guy_dist = g.guy_dist;
    ws.guy_hght = g.guy_hght;
    ws.guy_wght = g.guy_wght;
    ws.intr_angl = mean_of(g.intr_angl);
    ws.intr_dist = mean_of(g.intr_dist);
    ws.pulse_tx = mean_of(g.pulse_tx);
    ws.pulses = mean_of(g.pulses);
    ws.re_calc = 1;
    calc_data(ws);
    Shown s;
    s.chord = trimmed(rig.text(18, 6, 7));
    s.angle = trimmed(rig.text(18, 7, 6));
    s.weight = trimmed(rig.text(18, 11, 8));
    s.angle_mark = rig.text(16, 13, 1)[0];
    s.intercept_angle = trimmed(rig.text(17, 13, 8));
    s.distance_mark = rig.text(16, 14, 1)[0];
    s.intercept_distance = trimmed(rig.text(17, 14, 8));
    s.intr_tens = trimmed(rig.text(18, 15, 8));
    s.pulse_tens = trimmed(rig.text(18, 19, 8));
    return s;
}

void expect_same(const Shown& report, const Shown& worksheet)
{
    EXPECT_EQ(report.chord, worksheet.chord);
    EXPECT_EQ(report.angle, worksheet.angle);
    EXPECT_EQ(report.weight, worksheet.weight);
    EXPECT_EQ(report.angle_mark, worksheet.angle_mark);
    EXPECT_EQ(report.intercept_angle, worksheet.intercept_angle);
    EXPECT_EQ(report.distance_mark, worksheet.distance_mark);
    EXPECT_EQ(report.intercept_distance, worksheet.intercept_distance);
    EXPECT_EQ(report.intr_tens, worksheet.intr_tens);
    EXPECT_EQ(report.pulse_tens, worksheet.pulse_tens);
}

Shown marks_for(const std::string& entered, Shown s)
{
    s.angle_mark = entered == "angle" ? ':' : '=';
    s.distance_mark = entered == "distance" ? ':' : '=';
    return s;
}

TEST(ReportAgainstWorksheet, EveryGuyOfTheExampleThroughTheCore)
{
    CsvReader reader(file_text(example_site));
    CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    Header header;
    Problem problem;
    ASSERT_TRUE(read_header(record, header, problem)) << problem.reason;
    std::vector<Problem> problems;
    std::vector<Reading> readings;
    while (reader.next(record))
        if (auto r = read_reading(header, record, problems))
            readings.push_back(*r);
    const Site site = site_from_readings(readings, Settings{}, problems);
    EXPECT_TRUE(problems.empty());

    const std::vector<ExampleGuy> guys = example_guys();
    ASSERT_EQ(site.guys.size(), guys.size());
    for (std::size_t i = 0; i < guys.size(); ++i) {
        SCOPED_TRACE(guys[i].label);
        const Guy& g = site.guys[i];
        ASSERT_EQ(g.label, guys[i].label);
        const GuyResults r = results_of(site, g);
        Shown report;
        report.chord = r.chord.text();
        report.angle = r.angle.text();
        report.weight = r.weight.text();
        report.intercept_angle = r.intercept_angle.text();
        report.intercept_distance = r.intercept_distance.text();
        report.intr_tens = r.intercept_tension.worksheet.text();
        report.pulse_tens = r.pulse_tension.worksheet.text();
        const std::string entered = g.intercept == Intercept::angle_entered ? "angle" : "distance";
        expect_same(marks_for(entered, report), worksheet_shows(guys[i]));
    }
}

std::string command_output(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

TEST(ReportAgainstWorksheet, EveryGuyOfTheExampleThroughTheCommand)
{
    const std::string csv = command_output(std::string("'") + KALVORIN_REPORT + "' --format csv '" +
                                           example_site + "'");
    CsvReader reader(csv);
    CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    std::map<std::string, std::size_t> column;
    for (std::size_t i = 0; i < record.fields.size(); ++i)
        column[record.fields[i]] = i;

    const std::vector<ExampleGuy> guys = example_guys();
    for (const ExampleGuy& guy : guys) {
        SCOPED_TRACE(guy.label);
        ASSERT_TRUE(reader.next(record));
        const auto field = [&](const char* name) { return record.fields.at(column.at(name)); };
        ASSERT_EQ(field("guy"), guy.label);
        Shown report;
        report.chord = field("chord_ft");
        report.angle = field("guy_angle_deg");
        report.weight = field("total_weight_lb");
        report.intercept_angle = field("intercept_angle_deg");
        report.intercept_distance = field("intercept_distance_ft");
        report.intr_tens = field("intercept_worksheet_tension_lb");
        report.pulse_tens = field("pulse_worksheet_tension_lb");
        expect_same(marks_for(field("intercept_entered"), report), worksheet_shows(guy));
    }
    EXPECT_FALSE(reader.next(record));
}

}  // namespace
