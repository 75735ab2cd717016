#include "report.h"

#include "csv.h"
#include "input_items.h"
#include "readings.h"
#include "render.h"
#include "since.h"
#include "site.h"
#include "text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace {

constexpr const char* program = "kalvorin-report";

struct Options {
    Settings settings;
    Format format = Format::text;
    std::string file;
    std::string previous;  // the earlier inspection's file, when given
    std::string site_name, date, inspector;
    bool help = false;
};

struct OptionError {
    std::string message;
};

double percent_argument(const std::string& option, const std::string& text)
{
    double v = 0;
    if (!parse_decimal(text, v) || v < 0 || v > 100)
        throw OptionError{option + " takes a percentage from 0 to 100, not \"" + text + "\""};
    return v;
}

Format format_argument(const std::string& text)
{
    if (text == "text")
        return Format::text;
    if (text == "csv")
        return Format::csv;
    if (text == "json")
        return Format::json;
    if (text == "md")
        return Format::md;
    if (text == "html")
        return Format::html;
    throw OptionError{"--format takes text, md, csv, json or html, not \"" + text + "\""};
}

void band_argument(const std::string& text, Settings& s)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        throw OptionError{"--band takes LOW,HIGH in percent, such as 8,15, not \"" + text + "\""};
    s.band_low = percent_argument("--band", text.substr(0, comma));
    s.band_high = percent_argument("--band", text.substr(comma + 1));
    if (s.band_low > s.band_high)
        throw OptionError{"--band " + text + ": the low end is above the high end"};
}

Units units_argument(const std::string& text)
{
    if (text == "us")
        return Units::us;
    if (text == "si")
        return Units::si;
    throw OptionError{"--units takes us or si, not \"" + text + "\""};
}

double period_argument(const std::string& text)
{
    const InputItem& limit = input_item(Item::pulse_tx);
    double v = 0;
    if (!parse_decimal(text, v) || !within(limit, v))
        throw OptionError{"--period takes seconds from " + plain_number(limit.low) + " to " +
                          plain_number(limit.high) + ", not \"" + text + "\""};
    return v;
}

Options parse_options(const std::vector<std::string>& args)
{
    Options o;
    bool band = false;
    std::optional<double> tolerance;
    std::vector<std::string> files;
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (options_end || arg == "-" || !arg.starts_with("-")) {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            o.help = true;
            return o;
        }
        std::string value;
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        const char* takes_value[] = {"--band",     "--target",   "--tolerance",       "--check-limit",
                                     "--period",   "--format",   "--units",           "--judge-by",
                                     "--level-tolerance", "--previous", "--site", "--date", "--inspector"};
        if (std::find(std::begin(takes_value), std::end(takes_value), arg) == std::end(takes_value))
            throw OptionError{"unknown option " + args[i]};
        if (equals == std::string::npos) {
            if (i + 1 >= args.size())
                throw OptionError{arg + " needs a value"};
            value = args[++i];
        }
        if (arg == "--band") {
            band_argument(value, o.settings);
            band = true;
        } else if (arg == "--target") {
            o.settings.target = percent_argument(arg, value);
        } else if (arg == "--tolerance") {
            tolerance = percent_argument(arg, value);
        } else if (arg == "--check-limit") {
            o.settings.check_limit = percent_argument(arg, value);
        } else if (arg == "--units") {
            o.settings.units = units_argument(value);
        } else if (arg == "--period") {
            o.settings.period = period_argument(value);
        } else if (arg == "--level-tolerance") {
            o.settings.level_tolerance = percent_argument(arg, value);
        } else if (arg == "--judge-by") {
            if (value != "angle" && value != "distance")
                throw OptionError{"--judge-by takes angle or distance, not \"" + value + "\""};
            o.settings.judge_by_angle = value == "angle";
        } else if (arg == "--previous") {
            if (value.empty())
                throw OptionError{"--previous needs the earlier inspection's file"};
            o.previous = value;
        } else if (arg == "--site") {
            o.site_name = value;
        } else if (arg == "--date") {
            o.date = value;
        } else if (arg == "--inspector") {
            o.inspector = value;
        } else {
            o.format = format_argument(value);
        }
    }
    if (band && tolerance)
        throw OptionError{"give either --band or --tolerance, not both"};
    o.settings.band = band;
    if (tolerance)
        o.settings.tolerance = *tolerance;
    if (files.size() != 1)
        throw OptionError{files.empty()
                              ? "no site file given (use - for standard input)"
                              : "give one site file, not " + std::to_string(files.size())};
    o.file = files.front();
    if (o.file == "-" && o.previous == "-")
        throw OptionError{"the site file and the previous one cannot both be standard input"};
    return o;
}

// The guy label of a refused row, when it is one the report can show.
std::string readable_label(const Header& header, const CsvRecord& record)
{
    const int at = header.at(Column::guy);
    if (!record.error.empty() || at < 0 || static_cast<std::size_t>(at) >= record.fields.size())
        return "";
    std::string label = record.fields[static_cast<std::size_t>(at)];
    // A row of one field separated otherwise than the header: its label is
    // where the header's would be, split by its own separator.
    if (record.fields.size() == 1 && header.fields > 1)
        for (const char other : {',', ';', '\t'})
            if (other != header.separator && label.find(other) != std::string::npos) {
                const CsvRecord split = split_csv_line(label, record.line, other);
                label = static_cast<std::size_t>(at) < split.fields.size()
                            ? split.fields[static_cast<std::size_t>(at)]
                            : std::string();
                break;
            }
    if (label.empty() || label.size() > 200 || !valid_utf8(label) || has_control_character(label) ||
        label.find_first_of(",;\t") != std::string::npos)
        return "";
    return label;
}

}  // namespace

std::string usage_text()
{
    std::ostringstream u;
    u << "Usage: " << program << " [options] FILE\n"
      << "Reports the guy tensions of a whole tower site from a CSV file of field\n"
      << "readings (FILE, or - for standard input), with the worksheet's arithmetic.\n"
      << "\n"
      << "The file begins with a header row that names its columns, in any order,\n"
      << "separated by commas, semicolons or tabs; in a file separated by semicolons\n"
      << "or tabs a number may have a decimal comma. UTF-8 and UTF-16 are read. A\n"
      << "column the report does not know is ignored with a warning. An empty field\n"
      << "is not given. The values are those the worksheet accepts:\n";
    // Each column on a line of its own, its words after its accepted values.
    constexpr std::size_t words_at = 25;
    for (const InputColumn& c : input_columns) {
        std::string line = std::string("  ") + c.name;
        line.resize(std::max(line.size() + 1, words_at), ' ');
        const std::string values = accepted_values(c);
        line += values;
        if (!values.empty() && *c.help)
            line += ", ";
        for (const char* h = c.help; *h; ++h)
            line += *h == '\n' ? "\n" + std::string(words_at, ' ') : std::string(1, *h);
        u << line << "\n";
    }
    u << "Rows with the same guy are repeated readings of it: the report shows each,\n"
      << "their mean and spread, and the tensions of the mean. The distance, height,\n"
      << "wire, strength and weight belong to the guy: its rows may leave them empty\n"
      << "but must not differ. A guy measured by both intercept values shows the\n"
      << "tension of each and their difference. Guys whose heights differ by less\n"
      << "than the level tolerance are one level, unless a level column says.\n"
      << "\n"
      << "A file is in feet and pounds or in metres, kilograms and kilonewtons (the\n"
      << "_m, _kg_per_m, _kn, _c, _mpa, _mm2 columns), never both.\n"
      << "\n"
      << "Each guy is judged against its design tension at the temperature of its\n"
      << "readings: the design tension (default 10 % of the breaking strength at\n"
      << "60 F) corrected by the guy's and the tower's expansion, within plus or\n"
      << "minus the tolerance. The report prints the constants it used; a guy\n"
      << "whose wire has none (the aramid types) is not corrected.\n"
      << "\n"
      << "Options:\n"
      << "  --tolerance Q     accept the design tension at the reading's temperature\n"
      << "                    plus or minus Q percent of it (default 10); this used\n"
      << "                    to mean P-Q to P+Q percent of the breaking strength\n"
      << "  --target P        the design tension, in percent of the breaking strength,\n"
      << "                    of guys whose file gives none (default 10)\n"
      << "  --band LOW,HIGH   judge by a plain band of percent of the breaking\n"
      << "                    strength instead of the design tension (as 8,15)\n"
      << "  --check-limit P   flag \"CHECK: intercept and pulse differ by N %\" when\n"
      << "                    the two methods differ by more than P percent of their\n"
      << "                    mean (default 10)\n"
      << "  --units U         us or si: the units of the report (default: the file's)\n"
      << "  --period S        the pulse period of the expected pulses for guys whose\n"
      << "                    readings give none (default 10)\n"
      << "  --level-tolerance P  guys of heights within P percent are one level\n"
      << "                    (default 2)\n"
      << "  --judge-by M      distance (default) or angle: the intercept value judged\n"
      << "                    when a guy has both\n"
      << "  --format F        text (default), md, csv (one row per guy), json, or html\n"
      << "                    (one page with a chart of each level, to print or keep)\n"
      << "  --previous FILE   an earlier inspection's readings, in the same form: the\n"
      << "                    change of each guy's tension in percent of its design\n"
      << "                    tension, flagged moved beyond the tolerance; new and\n"
      << "                    gone guys are listed\n"
      << "  --site NAME, --date DATE, --inspector NAME\n"
      << "                    the heading of the HTML report\n"
      << "  -h, --help        this help\n"
      << "\n"
      << "Each refused row is named on standard error with its line, column and the\n"
      << "reason, and left out of the report; every guy of the file is in the report,\n"
      << "with the reasons when it could not be judged. Exit status: 0 every row\n"
      << "was used; 1 some rows were left out, or no guy could be judged; 2 no\n"
      << "report (bad options, a file that cannot be read or has no usable header,\n"
      << "an output that cannot be written, or no memory left). Control characters\n"
      << "from the file are shown as \\xHH or \\uHHHH.\n";
    return u.str();
}

namespace {

// The messages of the refused rows kept are shown; so many a file can hold
// that the rest are only counted.
constexpr std::size_t shown_messages = 1000;

struct ReadSite {
    Site site;
    std::string source;  // the file's name as shown
    long long refused = 0;
    std::vector<Problem> messages;
    long long messages_not_kept = 0;
    bool judged = true;  // some guy could be judged
};

// The site of one file (or standard input for "-"), each refused row named
// on `err`; nothing, after its message, when the file cannot be used.
std::optional<ReadSite> read_site(const std::string& name, std::istream& input, const Settings& settings,
                                  std::ostream& err)
{
    const bool from_input = name == "-";
    const std::string source = from_input ? "standard input" : escaped(name);
    std::ifstream file;
    if (!from_input) {
        std::error_code ec;
        if (std::filesystem::is_directory(name, ec)) {
            err << program << ": cannot read " << source << ": it is a directory\n";
            return std::nullopt;
        }
        file.open(name, std::ios::binary);
        if (!file) {
            err << program << ": cannot read " << source << ": " << std::strerror(errno) << "\n";
            return std::nullopt;
        }
    }
    CsvStreamReader reader(from_input ? input : file);
    const auto read_failed = [&] {
        err << program << ": cannot read " << source << ": " << reader.read_error() << "\n";
        return std::nullopt;
    };
    CsvRecord record;
    if (!reader.next(record)) {
        if (!reader.read_error().empty())
            return read_failed();
        err << program << ": " << source << ": no header: the file is empty\n";
        return std::nullopt;
    }
    Header header;
    Problem header_problem;
    if (!read_header(record, header, header_problem, reader.separator())) {
        err << program << ": " << message_of(source, header_problem) << "\n";
        return std::nullopt;
    }
    // A column the report does not use changes no number: one warning each.
    for (const auto& [name, nearest] : header.unused) {
        err << program << ": " << source << ":" << header.line << ": column " << escaped(name)
            << " is not used";
        if (!nearest.empty())
            err << "; did you mean " << nearest << "?";
        err << "\n";
    }
    Refusals refusals(shown_messages);
    SiteBuilder builder(settings, refusals, header.units);
    std::vector<Problem> problems;
    while (reader.next(record)) {
        problems.clear();
        if (const auto r = read_reading(header, record, problems)) {
            builder.add(*r);
            continue;
        }
        // The guy of a refused row stays in the report with its messages.
        const std::string guy = readable_label(header, record);
        if (!guy.empty())
            builder.refused(guy);
        for (Problem& p : problems) {
            p.guy = guy;
            refusals.add(std::move(p));
        }
        refusals.row_left_out();
    }
    if (!reader.read_error().empty())
        return read_failed();
    ReadSite read{builder.finish(), source, refusals.rows(), refusals.messages(), refusals.not_kept()};
    for (const Problem& p : read.messages)
        err << message_of(source, p) << "; row left out\n";
    if (read.messages_not_kept > 0)
        err << program << ": " << source << ": " << read.messages_not_kept
            << " more messages of rows left out are not shown\n";
    read.judged = read.site.guys.empty() || std::any_of(read.site.guys.begin(), read.site.guys.end(),
                                                        [](const Guy& g) { return g.judged(); });
    if (!read.judged)
        err << program << ": " << source << ": no guy could be judged; each guy's row says why\n";
    return read;
}

}  // namespace

int run_report(const std::vector<std::string>& args, std::istream& input, std::ostream& out,
               std::ostream& err)
{
    Options options;
    try {
        options = parse_options(args);
    } catch (const OptionError& e) {
        err << program << ": " << escaped(e.message) << "\nTry '" << program << " --help'.\n";
        return exit_status::no_report;
    }
    if (options.help) {
        out << usage_text();
        return exit_status::ok;
    }
    std::optional<ReadSite> site = read_site(options.file, input, options.settings, err);
    if (!site)
        return exit_status::no_report;
    ReportHeading heading;
    heading.source = site->source;
    heading.refused = site->refused;
    heading.site_name = options.site_name;
    heading.date = options.date;
    heading.inspector = options.inspector;
    heading.messages = std::move(site->messages);
    heading.messages_not_kept = site->messages_not_kept;
    std::optional<Since> since;
    long long refused = site->refused;
    if (!options.previous.empty()) {
        std::optional<ReadSite> earlier = read_site(options.previous, input, options.settings, err);
        if (!earlier)
            return exit_status::no_report;
        refused += earlier->refused;
        since = since_of(site->site, std::move(earlier->site), earlier->source);
        heading.since = &*since;
    }
    write_report(out, site->site, heading, options.format);
    return refused == 0 && site->judged ? exit_status::ok : exit_status::rows_left_out;
}
