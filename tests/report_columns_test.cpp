// The tables of the report's columns against what the report writes: every
// CSV row as wide as its header, every JSON member of a guy named by the
// table, and every input column read into the place its record names.
#include "../report/columns.h"
#include "../report/csv.h"
#include "../report/readings.h"
#include "../report/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string report(const std::string& input, const char* format, const char* units = "us")
{
    std::istringstream in(input);
    std::ostringstream out, err;
    run_report({"--format", format, "--units", units, "-"}, in, out, err);
    return out.str();
}

// Guys with one and several readings, both intercept methods, a level of two
// guys, an overflow marker, a guy without a wire, labels with a comma, a
// quote and a spreadsheet formula, and a refused row.
const std::string site = "guy,anchor_distance_ft,guy_height_ft,wire,breaking_strength_lb,weight_lb_per_ft,"
                         "intercept_angle_deg,intercept_distance_ft,pulse_period_s,pulses\n"
                         "L1-N,200,100,3,,,,4.41,10,9.5\n"
                         "L1-N,200,100,3,,,,4.45,10,9.6\n"
                         "\"a,b\"\"c\",205,100,3,,,20,,10,9.1\n"
                         "=SUM(A1),9999,9999,,999999.9,999.999,89,,99.9,999.9\n"
                         "-solo,100,50,,,,,,,\n"
                         "L1-N,201,100,3,,,,4.41,10,9.5\n";

// The key paths of a JSON text, such as "guys[].intercept_tension.pounds",
// once for each member, with the keys of each object in turn.
class JsonKeys {
public:
    explicit JsonKeys(std::string_view text) : s_(text) {}

    std::vector<std::vector<std::string>> objects(const std::string& at)
    {
        value("");
        return std::move(objects_[at]);
    }

private:
    void value(const std::string& path)
    {
        blanks();
        if (s_[i_] == '{') {
            ++i_;
            std::vector<std::string> keys;
            blanks();
            while (s_[i_] != '}') {
                const std::string key = string();
                keys.push_back(key);
                blanks();
                ++i_;  // the colon
                value(path.empty() ? key : path + "." + key);
                blanks();
                if (s_[i_] == ',')
                    ++i_;
                blanks();
            }
            ++i_;
            objects_[path].push_back(keys);
        } else if (s_[i_] == '[') {
            ++i_;
            blanks();
            while (s_[i_] != ']') {
                value(path + "[]");
                blanks();
                if (s_[i_] == ',')
                    ++i_;
                blanks();
            }
            ++i_;
        } else if (s_[i_] == '"') {
            string();
        } else {
            while (i_ < s_.size() && std::string_view(",]} \n").find(s_[i_]) == std::string_view::npos)
                ++i_;
        }
    }

    std::string string()
    {
        std::string text;
        for (++i_; s_[i_] != '"'; ++i_) {
            if (s_[i_] == '\\')
                ++i_;
            text += s_[i_];
        }
        ++i_;
        return text;
    }

    void blanks()
    {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_])))
            ++i_;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    std::map<std::string, std::vector<std::vector<std::string>>> objects_;
};

TEST(ReportColumns, EveryCsvRowIsAsWideAsTheHeaderOfTheTable)
{
    std::vector<std::string> names;
    for (const OutputColumn& c : output_columns_in(Units::us))
        if (c.shown & in_csv)
            names.push_back(c.name);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
        << "a CSV column named twice";
    CsvReader reader(report(site, "csv"));
    CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.fields, names);
    int rows = 0;
    while (reader.next(record)) {
        ++rows;
        EXPECT_EQ(record.error, "");
        EXPECT_EQ(record.fields.size(), names.size()) << "line " << record.line;
    }
    EXPECT_EQ(rows, 4);
}

TEST(ReportColumns, EveryJsonMemberOfAGuyComesFromTheTable)
{
    // The members the table gives a guy, and those of each of its groups.
    std::vector<std::string> members;
    std::map<std::string, std::vector<std::string>> groups;
    for (const OutputColumn& c : output_columns_in(Units::us)) {
        if (!(c.shown & in_json))
            continue;
        if (c.group == nullptr) {
            members.push_back(c.key());
        } else {
            if (!groups.contains(c.group))
                members.push_back(c.group);
            groups[c.group].push_back(c.key());
        }
    }
    std::vector<std::string> measured;
    for (const MeasureColumn& m : measure_columns)
        measured.push_back(m.name);
    std::vector<std::string> reading = {"line"};
    reading.insert(reading.end(), measured.begin(), measured.end());
    reading.push_back("notes");

    const std::string json = report(site, "json");
    const auto each_is = [&](const std::string& at, const std::vector<std::string>& keys, std::size_t count) {
        const auto objects = JsonKeys(json).objects(at);
        EXPECT_EQ(objects.size(), count) << at;
        for (const std::vector<std::string>& o : objects)
            EXPECT_EQ(o, keys) << at;
    };
    each_is("guys[]", members, 4);
    for (const auto& [group, keys] : groups)
        each_is("guys[]." + group, keys, 4);
    each_is("guys[].mean", measured, 4);
    each_is("guys[].spread", measured, 4);
    each_is("guys[].readings[]", reading, 5);
}

// Each level's JSON members are the level columns its table shows in JSON,
// named in the report's units, and its balance by each method the balance
// columns shown there; the method, which names the rows of the balance
// table, is not among them.
TEST(ReportColumns, EveryJsonMemberOfALevelComesFromItsTable)
{
    // Two levels of three guys with azimuths and both methods, so that each
    // has a balance by each.
    const std::string levels =
        "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,azimuth_deg,pulse_period_s,pulses\n"
        "A1,200,150,4,5.1,0,10,9.5\nB1,200,150,4,5.2,120,10,9.4\nC1,200,150,4,5.0,240,10,9.6\n"
        "A2,200,300,4,8.2,0,10,6.5\nB2,200,300,4,8.1,120,10,6.6\nC2,200,300,4,8.3,240,10,6.4\n";
    for (const Units units : {Units::us, Units::si}) {
        SCOPED_TRACE(units == Units::si ? "si" : "us");
        std::vector<std::string> members, balance;
        for (const LevelColumn& c : level_columns_in(units))
            if (c.shown & in_json)
                members.push_back(c.name);
        members.insert(members.end(), {"intercept_balance", "pulse_balance", "why_null"});
        for (const BalanceColumn& c : balance_columns_in(units))
            if (c.shown & in_json)
                balance.push_back(c.name);
        EXPECT_EQ(std::count(balance.begin(), balance.end(), "method"), 0);
        // In SI a length is in metres and a force in kilonewtons.
        EXPECT_EQ(std::count(members.begin(), members.end(), units == Units::si ? "height_m" : "height_ft"),
                  1);
        EXPECT_EQ(std::count(balance.begin(), balance.end(),
                             units == Units::si ? "mean_horizontal_kn" : "mean_horizontal_lb"),
                  1);

        const std::string json = report(levels, "json", units == Units::si ? "si" : "us");
        const auto objects = JsonKeys(json).objects("levels[]");
        EXPECT_EQ(objects.size(), 2u);
        for (const std::vector<std::string>& o : objects)
            EXPECT_EQ(o, members);
        for (const char* method : {"levels[].intercept_balance", "levels[].pulse_balance"}) {
            const auto pulls = JsonKeys(json).objects(method);
            EXPECT_EQ(pulls.size(), 2u) << method;
            for (const std::vector<std::string>& o : pulls)
                EXPECT_EQ(o, balance) << method;
        }
    }
}

// Each number column read from a row into the place its record names, at
// both ends of the accepted values --help shows, in the unit it is kept in,
// and refused past them by its name.
TEST(ReportColumns, EachInputNumberIsKeptWhereItsRecordSays)
{
    for (const InputColumn& c : input_columns) {
        if (c.parse != Parse::number)
            continue;
        SCOPED_TRACE(c.name);
        Header header;
        Problem problem;
        ASSERT_TRUE(read_header(split_csv_line(std::string("guy,") + c.name, 1), header, problem))
            << problem.reason;
        const std::string values = accepted_values(c);
        const std::size_t to = values.find(" to ");
        ASSERT_NE(to, std::string::npos) << values;
        const std::string ends[] = {values.substr(0, to), values.substr(to + 4)};
        // Returns timed are a reading only with their time, and their time
        // with them; a frequency's resolution is used only with it.
        const InputColumn* partner = c.column == Column::returns ? &input_column(Column::returns_time_s)
                                     : c.column == Column::returns_time_s ? &input_column(Column::returns)
                                     : c.column == Column::frequency_resolution_hz
                                         ? &input_column(Column::frequency_hz)
                                         : nullptr;
        Header paired;
        if (partner != nullptr) {
            ASSERT_TRUE(read_header(split_csv_line(std::string("guy,") + c.name + "," + partner->name, 1),
                                    paired, problem));
        }
        for (const std::string& end : ends) {
            std::vector<Problem> problems;
            std::optional<Reading> r = partner != nullptr
                                           ? read_reading(paired, split_csv_line("G," + end + ",10", 2),
                                                          problems)
                                           : read_reading(header, split_csv_line("G," + end, 2), problems);
            ASSERT_TRUE(r) << (problems.empty() ? "" : problems.front().reason);
            const double v = std::stod(end);
            ASSERT_TRUE(number_of(*r, c));
            EXPECT_NEAR(*number_of(*r, c), kept_value(c, v), 1e-9 * std::fabs(v) + 1e-12);
            // No other column took it, but for its twin in the other units.
            for (const InputColumn& other : input_columns) {
                if (other.parse == Parse::number && &other != &c && &other != partner &&
                    !same_place(c, other)) {
                    EXPECT_FALSE(number_of(*r, other)) << other.name;
                }
            }
        }
        const auto [low, high] = kept_limits(c);
        const double past = given_value(c, high);
        std::vector<Problem> problems;
        const std::optional<Reading> r = read_reading(
            header, split_csv_line("G," + plain_number(past + std::fabs(past) * 0.5 + 1), 2), problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems.front().column, c.name);
        // A measured value that cannot be leaves only itself out of the row.
        EXPECT_EQ(r.has_value(), c.drops);
        EXPECT_EQ(problems.front().dropped, c.drops);
        if (r) {
            Reading kept = *r;
            EXPECT_FALSE(number_of(kept, c));
        }
    }
}

// A metric column converts both ways, and keeps its value where a feet
// column does; a value there and back is the value given.
TEST(ReportColumns, EachMetricColumnHasAFeetTwin)
{
    for (const InputColumn& c : input_columns) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.units == Units::si, c.quantity != Quantity::none);
        if (c.units != Units::si)
            continue;
        const InputColumn& twin = column_in(c, Units::us);
        EXPECT_NE(&twin, &c);
        EXPECT_EQ(units_of(twin), Units::us);
        EXPECT_EQ(&column_in(twin, Units::si), &c);
        EXPECT_NEAR(given_value(c, kept_value(c, 12.345)), 12.345, 1e-12);
    }
}

// A file is in one system of units: a header naming a feet column and a
// metric one is refused, naming both.
TEST(ReportColumns, AHeaderMixingUnitsIsRefused)
{
    Header header;
    Problem problem;
    EXPECT_FALSE(
        read_header(split_csv_line("guy,anchor_distance_ft,guy_height_m,pulses", 1), header, problem));
    EXPECT_EQ(problem.reason, "the header mixes US and metric columns, anchor_distance_ft and guy_height_m; "
                              "give every column of a file in one system of units");
    ASSERT_TRUE(read_header(split_csv_line("guy,anchor_distance_m,azimuth_deg,pulses", 1), header, problem));
    EXPECT_EQ(header.units, Units::si);
    ASSERT_TRUE(read_header(split_csv_line("guy,azimuth_deg,pulses", 1), header, problem));
    EXPECT_EQ(header.units, Units::us);
}

TEST(ReportColumns, HelpGivesEachInputColumnALineWithItsAcceptedValues)
{
    const std::string help = columns_text();
    for (const InputColumn& c : input_columns) {
        std::string line = std::string("\n  ") + c.name + " ";
        const std::size_t at = help.find(line);
        ASSERT_NE(at, std::string::npos) << c.name;
        const std::string values = accepted_values(c);
        EXPECT_EQ(help.substr(help.find_first_not_of(' ', at + line.size()), values.size()), values)
            << c.name;
    }
}

}  // namespace

// Each method's record of columns points at the columns named after it: a
// record that points at another method's, or out of TensionColumn's order,
// would write one method's tension under the other's name.
TEST(ReportColumns, EachMethodsColumnsAreThoseNamedAfterIt)
{
    const char* const tension_suffixes[] = {"_tension_lb",
                                            "_tension_tower_lb",
                                            "_tension_average_lb",
                                            "_tension_low_lb",
                                            "_tension_high_lb",
                                            "_range_lb",
                                            "_percent",
                                            "_verdict",
                                            "_to_decide",
                                            "_deviation_percent",
                                            "_horizontal_lb",
                                            "_check_reason",
                                            "_worksheet_tension_lb"};
    ASSERT_EQ(std::size(method_columns_of), std::size(tension_methods));
    for (std::size_t m = 0; m < std::size(tension_methods); ++m) {
        const std::string name = tension_methods[m].name;
        const MethodColumns& c = method_columns_of[m];
        const auto column_name = [](Out id) { return std::string(output_column_in(id, Units::us).name); };
        for (std::size_t k = 0; k < std::size(tension_suffixes); ++k)
            EXPECT_EQ(column_name(c.at(static_cast<TensionColumn>(k))), name + tension_suffixes[k]) << name;
        EXPECT_EQ(column_name(c.percent_of_design), name + "_percent_of_design");
        EXPECT_EQ(column_name(c.previous), "previous_" + name + "_percent_of_design");
        EXPECT_EQ(column_name(c.change), name + "_change_percent_of_design");
        EXPECT_EQ(column_name(c.level_pull), "level_" + name + "_net_pull_lb");
        EXPECT_EQ(column_name(c.level_pull_percent()), "level_" + name + "_net_pull_percent");
        EXPECT_EQ(column_name(c.level_pull_direction()), "level_" + name + "_net_pull_direction_deg");
        EXPECT_EQ(column_name(c.level_pull_spread), "level_" + name + "_horizontal_spread_percent");
        for (std::size_t r = 0; r < c.reading_count; ++r)
            EXPECT_EQ(column_name(c.readings[r]).rfind(name + "_", 0), 0u) << column_name(c.readings[r]);
    }
}
