#include "report.h"

#include "characters.h"
#include "csv.h"
#include "document.h"
#include "formats.h"
#include "gauges.h"
#include "makeups.h"
#include "options.h"
#include "plumb_report.h"
#include "readings.h"
#include "refusal.h"
#include "screen_file.h"
#include "since.h"
#include "site_file.h"
#include "site.h"
#include "text.h"
#include "version.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace {

constexpr const char* program = "kalvorin-report";

}  // namespace

std::string usage_text()
{
    std::ostringstream u;
    u << "Usage: " << program << " [options] FILE\n"
      << "       " << program << " [options] SCREEN... | FOLDER\n"
      << "Judges every guy of a tower site against its design tension, by the tangent\n"
      << "intercept and by the pulses, from a file of field readings: CSV or an .xlsx\n"
      << "workbook (FILE, or - for standard input), or the screens the worksheet saved.\n"
      << "\n"
      << "Examples:\n"
      << "  " << program << " site.csv\n"
      << "      what needs doing first, then the tables, in the terminal\n"
      << "  " << program << " --format html --site \"Kalvorin Hill\" site.csv > site.html\n"
      << "      one page to hand to the tower's owner\n"
      << "\n"
      << "Options:\n"
      << options_help() << "\n"
      << "The columns of the site file: " << program << " --help columns.\n"
      << "Every column, option and section of the report: man " << program << ".\n"
      << "\n"
      << "Each refused row is named on standard error with its line, column and the\n"
      << "reason, and left out of the report. Exit status: 0 every row was used; 1\n"
      << "some rows were left out, or no guy could be judged; 2 no report (bad\n"
      << "options, a file that cannot be read or has no usable header, an output\n"
      << "that cannot be written, or no memory left).\n";
    return u.str();
}

std::string columns_text()
{
    std::ostringstream u;
    u << "The columns of a site file for " << program << ".\n"
      << "\n"
      << "The file begins with a header row that names its columns, in any order,\n"
      << "separated by commas, semicolons or tabs; a number takes the decimal mark\n"
      << "the file's numbers show, the other between thousands (1.300,50). UTF-8,\n"
      << "UTF-16 and .xlsx workbooks are read. A column the report does not know is\n"
      << "ignored with a warning. An empty field is not given. The values are those\n"
      << "the worksheet accepts:\n";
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
      << "Screens the worksheet saved with S (1,968 bytes each) are readings too:\n"
      << "one, several, or a folder of them (its files laid out as screens), each a\n"
      << "guy named by its file without the extension. A screen that is not the\n"
      << "worksheet's is left out, naming the first row that differs.\n"
      << "\n"
      << "A file is in feet and pounds or in metres, kilograms and kilonewtons (the\n"
      << "_m, _kg_per_m, _kn, _c, _mpa, _mm2 columns), never both.\n"
      << "\n"
      << "Each guy is judged against its design tension at the temperature of its\n"
      << "readings: the design tension (default 10 % of the breaking strength at\n"
      << "60 F) corrected by the guy's and the tower's expansion, within plus or\n"
      << "minus the tolerance. The report prints the constants it used; a guy\n"
      << "whose wire has none (the aramid types) is not corrected. Control\n"
      << "characters from the file are shown as \\xHH or \\uHHHH.\n";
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
    std::vector<Problem> warnings = {};
    CsvDialect dialect = {};  // the file's
};

// The site of one file (or standard input for "-"), each refused row named
// on `err`; refused, with the message, when the file cannot be used.
Result<ReadSite> read_site(const std::vector<std::string>& names, std::istream& input,
                           const Settings& settings, const std::string& sheet, std::ostream& err)
{
    // Saved screens are read as the site file they make.
    ScreenSite screens;
    const Result<bool> from_screens = read_screens(names, screens, err);
    if (!from_screens)
        return Refusal{from_screens.reason()};
    const bool screens_read = *from_screens;
    if (screens_read && !sheet.empty())
        return Refusal{screens.source + ": --sheet names a sheet of a workbook, and these are saved screens"};
    std::istringstream screen_csv(screens.csv);
    const std::string& name = names.front();
    const std::string source = screens_read ? screens.source : name == "-" ? "standard input" : escaped(name);
    Result<std::unique_ptr<SiteFile>> opened = screens_read ? SiteFile::open("-", source, screen_csv, "")
                                                            : SiteFile::open(name, source, input, sheet);
    if (!opened)
        return Refusal{opened.reason()};
    const std::unique_ptr<SiteFile> reader = std::move(*opened);
    // A workbook's error names its entries, which the file names.
    const auto read_failed = [&] {
        return Refusal{"cannot read " + source + ": " + escaped(reader->read_error())};
    };
    CsvRecord record;
    if (!reader->next(record)) {
        if (!reader->read_error().empty())
            return read_failed();
        return Refusal{source + ": no header: the file is empty"};
    }
    Header header;
    Problem header_problem;
    if (!read_header(record, header, header_problem, reader->separator()))
        return Refusal{message_of(source, header_problem)};
    // A row of units under the header names the units of its columns.
    CsvRecord first_row;
    bool has_first_row = reader->next(first_row);
    if (has_first_row && is_units_row(header, first_row)) {
        if (!read_header(record, header, header_problem, reader->separator(), &first_row))
            return Refusal{message_of(source, header_problem)};
        err << program << ": " << source << ":" << first_row.line
            << ": the row of units under the header is skipped\n";
        has_first_row = false;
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
    DecimalMark mark = DecimalMark::unknown;
    if (reader->read_error().empty())
        mark = read_rows(*reader, header, has_first_row ? &first_row : nullptr, builder, refusals,
                         settings.workers);
    if (!reader->read_error().empty())
        return read_failed();
    ReadSite read{builder.finish(), source, refusals.rows() + screens.refused, refusals.messages(),
                  refusals.not_kept()};
    // The rows left out and the readings left out of their rows, in the
    // order of the file's lines (each list is by line already).
    const std::vector<Problem>& dropped = read.site.dropped;
    for (std::size_t row = 0, reading = 0; row < read.messages.size() || reading < dropped.size();) {
        if (reading == dropped.size() ||
            (row < read.messages.size() && read.messages[row].line <= dropped[reading].line))
            err << message_of(source, read.messages[row++]) << "; row left out\n";
        else
            err << message_of(source, dropped[reading++]) << "\n";
    }
    if (read.site.dropped_count > static_cast<long long>(read.site.dropped.size()))
        err << program << ": " << source << ": "
            << read.site.dropped_count - static_cast<long long>(read.site.dropped.size())
            << " more messages of readings left out are not shown\n";
    if (read.messages_not_kept > 0)
        err << program << ": " << source << ": " << read.messages_not_kept
            << " more messages of rows left out are not shown\n";
    for (const Problem& p : refusals.warnings())
        err << program << ": " << message_of(source, p) << "\n";
    read.warnings = refusals.warnings();
    read.dialect = reader->dialect(mark);
    read.judged = std::any_of(read.site.guys.begin(), read.site.guys.end(),
                              [](const Guy& g) { return g.judged(); });
    if (read.site.guys.empty() && read.refused == 0)
        err << program << ": " << source << ": no guy: the file has no row of readings under its header\n";
    else if (!read.judged && !read.site.guys.empty())
        err << program << ": " << source << ": no guy could be judged; each guy's row says why\n";
    return read;
}

// The makeups of --makeups FILE, each row or makeup left out told; or why
// the file cannot be read at all.
Result<MakeupsFile> read_makeups(const std::string& name, std::ostream& err)
{
    const std::string source = escaped(name);
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return Refusal{"cannot open the makeups file " + source + ": " + std::strerror(errno)};
    Result<MakeupsFile> file = read_makeups_file(in);
    if (!file)
        return Refusal{source + ": " + file.reason()};
    for (const std::string& w : file->warnings)
        err << program << ": " << source << ": " << w << "\n";
    for (const Problem& p : file->refused)
        err << message_of(source, p) << "\n";
    return file;
}

}  // namespace

int run_report(const std::vector<std::string>& args, std::istream& input, std::ostream& out,
               std::ostream& err)
{
    const auto usage_refused = [&](const std::string& reason) {
        err << program << ": " << escaped(reason) << "\nTry '" << program << " --help'.\n";
        return exit_status::no_report;
    };
    const Result<Options> options = parse_options(args);
    if (!options)
        return usage_refused(options.reason());
    if (options->help) {
        out << (options->help_columns ? columns_text() : usage_text());
        return exit_status::ok;
    }
    if (options->version) {
        out << program << ' ' << kalvorin_version << '\n';
        return exit_status::ok;
    }
    // Several files are the screens the worksheet saved, each a guy.
    if (options->files.size() > 1 &&
        !std::all_of(options->files.begin(), options->files.end(), is_screen_file))
        return usage_refused("give one site file, not " + std::to_string(options->files.size()));
    Settings settings = options->settings;
    long long makeup_rows_refused = 0;
    if (!options->makeups.empty()) {
        const Result<MakeupsFile> makeups = read_makeups(options->makeups, err);
        if (!makeups) {
            err << program << ": " << makeups.reason() << "\n";
            return exit_status::no_report;
        }
        makeup_rows_refused = static_cast<long long>(makeups->refused.size());
        settings.makeups = std::make_shared<const MakeupsFile>(std::move(*makeups));
        settings.makeups_source = options->makeups;
    }
    Result<ReadSite> site = read_site(options->files, input, settings, options->sheet, err);
    if (!site) {
        err << program << ": " << site.reason() << "\n";
        return exit_status::no_report;
    }
    ReportHeading heading;
    heading.source = site->source;
    heading.refused = site->refused;
    // --site names the site, or else the file's site column.
    heading.site_name = options->site_name.empty() ? site->site.name : options->site_name;
    heading.date = options->date;
    heading.inspector = options->inspector;
    heading.messages = std::move(site->messages);
    heading.messages_not_kept = site->messages_not_kept;
    heading.warnings = std::move(site->warnings);
    if (!options->csv_rfc)
        heading.csv_dialect = site->dialect;
    heading.sections = options->format->reads_sections;
    std::optional<Since> since;
    long long refused = site->refused + makeup_rows_refused;
    if (!options->previous.empty()) {
        Result<ReadSite> earlier = read_site({options->previous}, input, settings, "", err);
        if (!earlier) {
            err << program << ": " << earlier.reason() << "\n";
            return exit_status::no_report;
        }
        refused += earlier->refused;
        since = since_of(site->site, std::move(earlier->site), earlier->source);
        heading.since = &*since;
        for (const Since::LookAlike& l : since->look_alikes) {
            const std::string& label = site->site.guys[l.guy].label;
            const std::string& then = since->earlier.guys[l.earlier].label;
            err << program << ": " << site->source << ": guy \"" << escaped(label) << "\" is new and \""
                << escaped(then) << "\" of " << since->source
                << " gone, which differs from it only in letters that look alike: "
                << look_alike_letters_text(label, then) << "; write both alike if they are one guy\n";
        }
    }
    long long gauges_left_out = 0;
    if (const Result<> gauges = check_gauge_readings(options->gauges, site->source, site->site, err,
                                                     gauges_left_out, !options->gauge_chart_out.empty());
        !gauges) {
        err << program << ": " << gauges.reason() << "\n";
        return exit_status::no_report;
    }
    std::optional<PlumbReport> plumb;
    if (!options->plumb.empty()) {
        Result<PlumbReport> read = read_plumb_report(options->plumb, site->site, options->twist_limit_deg,
                                                     err);
        if (!read) {
            err << program << ": " << read.reason() << "\n";
            return exit_status::no_report;
        }
        refused += read->refused;
        plumb = std::move(*read);
        heading.plumb = &*plumb;
    }
    const Document document(site->site, heading);
    if (const Result<> written = options->format->write(out, document); !written) {
        err << program << ": " << written.reason() << "; no report\n";
        return exit_status::no_report;
    }
    if (document.mast && !options->plumb_csv.empty())
        if (const Result<> written = write_csv_file(options->plumb_csv, document.mast->elevations);
            !written) {
            err << program << ": " << written.reason() << "\n";
            return exit_status::no_report;
        }
    if (!options->gauge_chart_out.empty())
        if (const Result<> written = write_gauge_chart_file(options->gauge_chart_out, site->source,
                                                            site->site, err);
            !written) {
            err << program << ": " << written.reason() << "\n";
            return exit_status::no_report;
        }
    const long long dropped = site->site.dropped_count + (since ? since->earlier.dropped_count : 0) +
                              gauges_left_out;
    return refused == 0 && dropped == 0 && site->judged ? exit_status::ok : exit_status::rows_left_out;
}
