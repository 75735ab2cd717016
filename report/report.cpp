#include "report.h"

#include "csv.h"
#include "document.h"
#include "formats.h"
#include "options.h"
#include "readings.h"
#include "refusal.h"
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
      << options_help()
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
// on `err`; refused, with the message, when the file cannot be used.
Result<ReadSite> read_site(const std::string& name, std::istream& input, const Settings& settings,
                                  std::ostream& err)
{
    const bool from_input = name == "-";
    const std::string source = from_input ? "standard input" : escaped(name);
    std::ifstream file;
    if (!from_input) {
        std::error_code ec;
        if (std::filesystem::is_directory(name, ec)) {
            return Refusal{"cannot read " + source + ": it is a directory"};
        }
        file.open(name, std::ios::binary);
        if (!file) {
            return Refusal{"cannot read " + source + ": " + std::strerror(errno)};
        }
    }
    CsvStreamReader reader(from_input ? input : file);
    const auto read_failed = [&] { return Refusal{"cannot read " + source + ": " + reader.read_error()}; };
    CsvRecord record;
    if (!reader.next(record)) {
        if (!reader.read_error().empty())
            return read_failed();
        return Refusal{source + ": no header: the file is empty"};
    }
    Header header;
    Problem header_problem;
    if (!read_header(record, header, header_problem, reader.separator()))
        return Refusal{message_of(source, header_problem)};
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
    const Result<Options> options = parse_options(args);
    if (!options) {
        err << program << ": " << escaped(options.reason()) << "\nTry '" << program << " --help'.\n";
        return exit_status::no_report;
    }
    if (options->help) {
        out << usage_text();
        return exit_status::ok;
    }
    Result<ReadSite> site = read_site(options->file, input, options->settings, err);
    if (!site) {
        err << program << ": " << site.reason() << "\n";
        return exit_status::no_report;
    }
    ReportHeading heading;
    heading.source = site->source;
    heading.refused = site->refused;
    heading.site_name = options->site_name;
    heading.date = options->date;
    heading.inspector = options->inspector;
    heading.messages = std::move(site->messages);
    heading.messages_not_kept = site->messages_not_kept;
    std::optional<Since> since;
    long long refused = site->refused;
    if (!options->previous.empty()) {
        Result<ReadSite> earlier = read_site(options->previous, input, options->settings, err);
        if (!earlier) {
            err << program << ": " << earlier.reason() << "\n";
            return exit_status::no_report;
        }
        refused += earlier->refused;
        since = since_of(site->site, std::move(earlier->site), earlier->source);
        heading.since = &*since;
    }
    if (const Result<> written = options->format->write(out, Document(site->site, heading)); !written) {
        err << program << ": " << written.reason() << "; no report\n";
        return exit_status::no_report;
    }
    return refused == 0 && site->judged ? exit_status::ok : exit_status::rows_left_out;
}
