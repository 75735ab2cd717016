/*
 * Turns the command line into one Options value, and writes the --help text and the man page's
 * option entries from the same table. Each row of that table holds an option's names, the word for
 * its value, its two texts and the function that takes the value. parse_options finds the row,
 * works out the value and calls that function, and the first refusal ends the parse. A function
 * checks its own value alone; rules that join two options, or need the files, run after the loop,
 * so there the order of the arguments does not matter. options_help and options_man walk the rows
 * in table order, and a row without text shares the entry of the next row that has one.
 */
#include "options.h"

#include "input_items.h"
#include "readings.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace {

// Both ends are allowed values: with the default range, 0 and 100 pass and 100.5 is refused. The
// option's name is passed in only for the message, so several options can share this check.
Result<double> percent_argument(const std::string& option, const std::string& text, double low = 0,
                                double high = 100)
{
    double v = 0;
    if (!parse_decimal(text, v) || v < low || v > high)
        return Refusal{option + " takes a percentage from " + plain_number(low) + " to " +
                       plain_number(high) + ", not \"" + text + "\""};
    return v;
}

// The design tension a guy can carry, in percent of its breaking strength:
// what design_percent takes in a site file.
Result<> take_target(Options& o, const std::string& text)
{
    // The range comes from the column's own entry, so a change of the column's limits changes what
    // --target accepts and what its refusal says.
    const InputColumn& limit = input_column(Column::design_percent);
    const Result<double> v = percent_argument("--target", text, limit.low, limit.high);
    // The refusal is built anew from its reason because the two Result types differ: one holds a
    // double, the other nothing.
    if (!v)
        return Refusal{v.reason()};
    o.settings.target = *v;
    return {};
}

// A percentage into its place among the settings.
template <double Settings::*place>
Result<> percent_into(const char* option, Options& o, const std::string& text)
{
    // The member to set is a template argument, so percent_into<&Settings::check_limit> writes
    // that one setting and its caller passes only the option's name and the text. The range is
    // percent_argument's default, 0 to 100.
    const Result<double> v = percent_argument(option, text);
    if (!v)
        return Refusal{v.reason()};
    o.settings.*place = *v;
    return {};
}

Result<> take_band(Options& o, const std::string& text)
{
    // Only the first comma splits the text: "8,15" gives "8" and "15". Each end is then read by
    // percent_argument, so a missing end, as in "8,", is handed on as an empty text.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return Refusal{"--band takes LOW,HIGH in percent, such as 8,15, not \"" + text + "\""};
    const Result<double> low = percent_argument("--band", text.substr(0, comma));
    if (!low)
        return Refusal{low.reason()};
    const Result<double> high = percent_argument("--band", text.substr(comma + 1));
    if (!high)
        return Refusal{high.reason()};
    // Equal ends are accepted, as in 10,10. The settings are written only after both ends and
    // their order have been checked, so a refused band leaves the options as they were.
    if (*low > *high)
        return Refusal{"--band " + text + ": the low end is above the high end"};
    o.settings.band_low = *low;
    o.settings.band_high = *high;
    // Records that a band was given, whatever its numbers: parse_options needs this to refuse
    // --band beside --tolerance and to set settings.band.
    o.band = true;
    return {};
}

Result<> take_tolerance(Options& o, const std::string& text)
{
    const Result<double> v = percent_argument("--tolerance", text);
    if (!v)
        return Refusal{v.reason()};
    // Kept apart from the settings until all the arguments are read, so that parse_options can
    // tell a tolerance that was given from the default one.
    o.tolerance = *v;
    return {};
}

Result<> take_units(Options& o, const std::string& text)
{
    if (text != "us" && text != "si")
        return Refusal{"--units takes us or si, not \"" + text + "\""};
    // The check above lets two words through, so one comparison settles which it is. take_adjust,
    // take_judge_by and take_csv_dialect work the same way; a word added to such a check needs a
    // change in its assignment too.
    o.settings.units = text == "us" ? Units::us : Units::si;
    return {};
}

Result<> take_period(Options& o, const std::string& text)
{
    // The limits are those of the pulse_tx item, used both for the test and for the message, so
    // the two cannot drift apart.
    const InputItem& limit = input_item(Item::pulse_tx);
    double v = 0;
    if (!parse_decimal(text, v) || !within(limit, v))
        return Refusal{"--period takes seconds from " + plain_number(limit.low) + " to " +
                       plain_number(limit.high) + ", not \"" + text + "\""};
    o.settings.period = v;
    return {};
}

Result<> take_tension_at(Options& o, const std::string& text)
{
    const std::optional<TensionAt> at = tension_at_of(text);
    if (!at)
        return Refusal{"--tension-at takes anchor, tower or average, not \"" + text + "\""};
    o.settings.tension_at = *at;
    return {};
}

Result<> take_adjust(Options& o, const std::string& text)
{
    if (text != "all" && text != "outside")
        return Refusal{"--adjust takes all or outside, not \"" + text + "\""};
    o.settings.adjust_all = text == "all";
    return {};
}

Result<> take_stopwatch(Options& o, const std::string& text)
{
    double v = 0;
    // The range is tested as a negated "inside" so that a value that compares false with
    // everything, a NaN, is refused as well.
    if (!parse_decimal(text, v) || !(v >= 0.001 && v <= 10))
        return Refusal{"--stopwatch-s takes seconds from 0.001 to 10, not \"" + text + "\""};
    o.settings.stopwatch_s = v;
    return {};
}

Result<> take_judge_by(Options& o, const std::string& text)
{
    if (text != "angle" && text != "distance")
        return Refusal{"--judge-by takes angle or distance, not \"" + text + "\""};
    o.settings.judge_by_angle = text == "angle";
    return {};
}

Result<> take_format(Options& o, const std::string& text)
{
    const Format* f = format_named(text);
    if (f == nullptr)
        return Refusal{"--format takes " + format_names() + ", not \"" + text + "\""};
    // A format may have no `missing` function, or one that answers null; either way it can be
    // used. Any other answer is the reason it cannot, and goes into the message, so the choice is
    // refused here and not when the report is written.
    if (f->missing != nullptr && f->missing() != nullptr)
        return Refusal{std::string("--format ") + f->name + ": " + f->missing()};
    // Stores a pointer to the format and not a copy, so the Format it points to must outlive the
    // options.
    o.format = f;
    return {};
}

Result<> take_csv_dialect(Options& o, const std::string& text)
{
    if (text != "input" && text != "rfc")
        return Refusal{"--csv-dialect takes input or rfc, not \"" + text + "\""};
    o.csv_rfc = text == "rfc";
    return {};
}

Result<> take_previous(Options& o, const std::string& text)
{
    if (text.empty())
        return Refusal{"--previous needs the earlier inspection's file"};
    o.previous = text;
    return {};
}

// More threads than a CPU set can name are a slip of the keyboard, not a
// machine's processors; each would only cost its stack.
constexpr unsigned most_jobs = 1024;

Result<> take_jobs(Options& o, const std::string& text)
{
    unsigned n = 0;
    // Four characters at most keep n at 9999 or less, so the sum below cannot overflow. Leading
    // zeros count towards the four: "0008" is 8 threads, "00008" is refused.
    bool digits = !text.empty() && text.size() <= 4;
    for (std::size_t i = 0; digits && i < text.size(); ++i) {
        digits = text[i] >= '0' && text[i] <= '9';
        // Runs once even for a character that is no digit, and n is then meaningless. That does no
        // harm: `digits` is false by then, which ends the loop and refuses the text before n is
        // used.
        n = n * 10 + static_cast<unsigned>(text[i] - '0');
    }
    // Zero is all digits and so needs its own test. "1024" builds up as 1, 10, 102, 1024 and
    // passes; "1025" is refused, and so is a signed "+4", for its first character.
    if (!digits || n < 1 || n > most_jobs)
        return Refusal{"--jobs takes a number of threads from 1 to " + std::to_string(most_jobs) +
                       ", not \"" + text + "\""};
    o.settings.workers = n;
    return {};
}

Result<> take_sheet(Options& o, const std::string& text)
{
    if (text.empty())
        return Refusal{"--sheet needs the name of a sheet of the workbook"};
    o.sheet = text;
    return {};
}

// The formats with their words, for --help: "text (default), md, ..., or html".
std::string formats_help()
{
    std::string words;
    for (std::size_t i = 0; i < format_count; ++i) {
        const Format& f = formats[i];
        // The first format has nothing before it and the last has ", or ", so three formats named
        // a, b and c give "a, b, or c". The test for the first comes first, so a single format
        // would get no "or".
        words += std::string(i == 0 ? "" : i + 1 == format_count ? ", or " : ", ") + f.name;
        if (*f.help)
            words += std::string(" ") + f.help;
    }
    return words;
}

// The same for the man page, a format a line and its words after it.
std::string formats_man()
{
    std::string roff;
    for (std::size_t i = 0; i < format_count; ++i) {
        const Format& f = formats[i];
        // What follows the format: a full stop after the last, a comma after the others, but
        // nothing after the last but one, since the "or" put after it below separates it from the
        // last.
        const char* after = i + 2 == format_count ? "" : i + 1 == format_count ? "." : ",";
        // Roman punctuation after a bold name stands on its line.
        roff += std::string(*f.man || !*after ? ".B " : ".BR ") + f.name;
        if (*f.man)
            roff += std::string("\n") + f.man;
        else if (*after)
            roff += std::string(" ") + after;
        // With words of its own a format has its punctuation after those words, not after its
        // name. Three formats a, b and c without words give ".BR a ,", ".B b", "or" and ".BR c .",
        // each on its own line.
        if (*f.man)
            roff += after;
        // A roff request must begin its line, hence a line feed after each format but the last;
        // the caller ends the last line.
        roff += i + 2 == format_count ? "\nor\n" : i + 1 == format_count ? "" : "\n";
    }
    return roff;
}

std::string with_formats(std::string text, const std::string& formats)
{
    const std::string mark = "{formats}";
    // Replaces the first mark only. A text without one comes back unchanged, so options_help and
    // options_man can pass each option's text through here without asking which option it is.
    const std::size_t at = text.find(mark);
    if (at != std::string::npos)
        text.replace(at, mark.size(), formats);
    return text;
}

// Words filled into lines that end before column 79, each line after the
// first at `indent`; the line feeds given are kept.
std::string filled(const std::string& text, std::size_t first_column, std::size_t indent)
{
    constexpr std::size_t width = 78;
    std::string out;
    std::size_t column = first_column;
    bool line_begins = true;  // by the column alone a word that ends at first_column would seem to begin it
    std::size_t start = 0;
    // The bound is <= so that the pass at the very end of the text still runs, with an empty word
    // when the text is empty or ends in a line feed. After the last word `start` becomes size + 1,
    // which ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
        const std::string word = text.substr(start, end - start);
        // The 1 is the space that would go before the word. At column 70 a word of 7 characters
        // ends at 78 and stays; one of 8 moves to the next line. A word is never cut, so one
        // longer than the line runs past the width.
        if (!line_begins && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (!line_begins) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        line_begins = false;
        // A line feed in the text starts a new line at the indent, and line_begins keeps the next
        // word from getting a space, or a second break, before it.
        if (end < text.size() && text[end] == '\n') {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            line_begins = true;
        }
        start = end + 1;
    }
    return out;
}

// The word of a value that may be left out, written "[word]": the next
// argument is the option's value only when it is that word.
std::string optional_word(const char* value)
{
    // "[columns]" gives "columns"; "FILE" gives an empty string, which callers take to mean that
    // the value is required. "[]" holds no word and gives an empty string too. The value must not
    // be null: callers test that first.
    const std::string_view v(value);
    return v.size() > 2 && v.front() == '[' && v.back() == ']' ? std::string(v.substr(1, v.size() - 2))
                                                               : std::string();
}

std::string roff_name(const char* name)
{
    // A bare hyphen in roff may be set as a typographic hyphen; "\-" is the minus sign typed on a
    // command line. "--units" becomes "\-\-units".
    std::string roff;
    for (const char* c = name; *c; ++c)
        roff += *c == '-' ? std::string("\\-") : std::string(1, *c);
    return roff;
}

}  // namespace

// clang-format off
const Option options[] = {
    {"--format", nullptr, "F", "{formats}", "{formats}", take_format},
    {"--units", nullptr, "U", "us or si: the units of the report (default: the file's)",
     ".B us\nor\n.BR si :\nthe units of the report, by default those of the file.\nIn SI, lengths are in metres, "
     "forces in kilonewtons, weights per length in\nkg/m, temperatures in degrees C, and the columns are named so\n"
     ".RB ( pulse_tension_kn ).",
     take_units},
    {"--site", nullptr, "NAME", nullptr, nullptr,
     [](Options& o, const std::string& v) { o.site_name = v; return Result<>(); }},
    {"--date", nullptr, "DATE", nullptr, nullptr,
     [](Options& o, const std::string& v) { o.date = v; return Result<>(); }},
    {"--inspector", nullptr, "NAME",
     "the heading of the report: the site's name, the date of\nthe readings and who took them",
     "the heading of the report in every format: the site's name (the report's\ntitle; without it, the file's name "
     "without its folders), the date of\nthe readings and who took them, "
     "shown as given (control and invisible\ncharacters written visibly, as the text of a file is; see\n"
     ".BR \"Text from the file\" ).",
     [](Options& o, const std::string& v) { o.inspector = v; return Result<>(); }},
    {"--previous", nullptr, "FILE",
     "an earlier inspection's readings, in the same form: the\nchange of each guy's tension in percent of its "
     "design\ntension, flagged moved beyond the tolerance; new and\ngone guys are listed",
     "an earlier inspection's readings of the same site, in the same form as\n.IR FILE :\neach guy of both is "
     "shown with its tensions then and now, and their change,\nin percent of its design tension, flagged\n.B moved\n"
     "when either method changed by more than the tolerance\n.RB ( \\-\\-tolerance ,\n10 % by default); guys only "
     "in\n.I FILE\nare\n.BR new ,\nthose only in the earlier file\n.BR gone .\nIts refused rows are named as "
     "those of\n.I FILE\nare, and count for the exit status.",
     take_previous},
    {"--sheet", nullptr, "NAME", "the sheet of a workbook to read (default its first)",
     "the sheet of a workbook\n.I FILE\nto read (default its first); refused for a CSV file.", take_sheet},
    {"--makeups", nullptr, "FILE",
     "the makeups of guys of pieces (insulators, leaders),\none row a piece, named by the site file's makeup column",
     "the makeups of guys of pieces, one row a piece from the anchor up (see\n.BR \"Guys of pieces\" ):\n"
     "a guy whose\n.B makeup\ncolumn names one of them is of those pieces; a makeup\n.I FILE\ndoes not have is "
     "refused, naming the guy and the makeups there are.",
     [](Options& o, const std::string& v) {
         // Result<> is spelled out at each return because a lambda without a declared return type
         // needs the same type from all of them; a bare Refusal beside it would not compile. The
         // other lambdas that can refuse do the same.
         if (v.empty())
             return Result<>(Refusal{"--makeups needs the file of makeups"});
         o.makeups = v;
         return Result<>();
     }},
    {"--plumb", nullptr, "FILE",
     "theodolite readings of the mast: its offset, plumb,\nlinearity and twist at each elevation sighted, beside\n"
     "its guy levels' pulls",
     "theodolite readings of the mast, one row for each station and elevation\nsighted (see\n.BR \"The mast's shape\" ):\n"
     "the report adds the offset of the mast's centre line from its base centre\nat each elevation, its plumb "
     "against 1/400 of the height, its linearity\nagainst 1/1000 of the span between guy levels, and its twist.",
     [](Options& o, const std::string& v) {
         // Only emptiness is tested here. That the file is not "-" is checked by parse_options, as
         // for --makeups and --gauges.
         if (v.empty())
             return Result<>(Refusal{"--plumb needs the file of theodolite readings"});
         o.plumb = v;
         return Result<>();
     }},
    {"--plumb-csv", nullptr, "FILE", "with --format csv: the mast's elevations as a CSV\nfile of their own",
     "write the mast's elevations, in the columns of the JSON report's\n.B plumb\nmember, to\n.I FILE\nas CSV "
     "(the CSV report holds one table: the guys).",
     [](Options& o, const std::string& v) {
         // That --plumb must be given too is not tested here, since it may come later on the
         // command line; parse_options tests it after the last argument.
         if (v.empty())
             return Result<>(Refusal{"--plumb-csv needs the name of the file to write"});
         o.plumb_csv = v;
         return Result<>();
     }},
    {"--twist-limit-deg", nullptr, "DEG", "the twist allowed from the base, degrees (no verdict\nwithout it)",
     "judge the twist of the mast from its base against\n.I DEG\ndegrees either way; without it the twist is "
     "shown without a verdict, since no\nstandard the report knows gives a fixed limit.",
     [](Options& o, const std::string& v) {
         double d = 0;
         // Zero is refused and 45 is accepted. Written as !(d > 0), the test refuses a NaN too.
         if (!parse_decimal(v, d) || !(d > 0) || d > 45)
             return Result<>(Refusal{"--twist-limit-deg takes degrees above 0 and up to 45, not \"" + v + "\""});
         o.twist_limit_deg = d;
         return Result<>();
     }},
    {"--gauges", nullptr, "FILE",
     "the shunt gauges' charts",
     "the charts that turn each\n.B gauge_reading\ninto a tension (see\n.BR \"Shunt gauges\" ).",
     [](Options& o, const std::string& v) {
         if (v.empty())
             return Result<>(Refusal{"--gauges needs the file of the gauges' charts"});
         o.gauges = v;
         return Result<>();
     }},
    {"--gauge-chart-out", nullptr, "FILE",
     "write the charts of gauge_reading beside\ndirect_tension_lb",
     "write to\n.I FILE\nthe charts of\n.B gauge_reading\nbeside\n.B direct_tension_lb\n(see\n.BR \"Shunt gauges\" ).",
     [](Options& o, const std::string& v) {
         if (v.empty())
             return Result<>(Refusal{"--gauge-chart-out needs the name of the file to write"});
         o.gauge_chart_out = v;
         return Result<>();
     }},
    {"--tolerance", nullptr, "Q",
     "accept a tension within Q percent of the guy's design\ntension at the readings' temperature, either way\n(default 10)",
     "accept a tension within\n.I Q\npercent of the guy's design tension at the temperature of its readings,\n"
     "either way, ends included (default 10).\nA tension is ok only when its whole interval lies within it\n(see\n"
     ".BR \"Verdicts and UNSURE\" ).\nFor a band of percent of the breaking strength instead, give\n.BR \\-\\-band .",
     take_tolerance},
    {"--target", nullptr, "P",
     "the design tension, in percent of the breaking strength,\nof guys whose file gives none (0.1 to 100, default 10)",
     "the design tension, in percent of the breaking strength, of the guys whose\nfile gives no\n"
     ".B design_tension_lb\nor\n.B design_percent\n(0.1 to 100, as design_percent takes; default 10); the expected readings\n"
     "are worked out for the design tension at the readings' temperature.",
     take_target},
    {"--band", nullptr, "LOW,HIGH",
     "judge by a plain band of percent of the breaking\nstrength instead of the design tension (as 8,15)",
     "judge by a plain band of percent of the breaking strength instead, ends\nincluded, such as 8,15.\n"
     "A tension is ok only when its whole interval lies within the band.\nNot with\n.BR \\-\\-tolerance .",
     take_band},
    {"--check-limit", nullptr, "P",
     "flag \"CHECK: intercept and pulse differ by N %\" when\nthe two methods differ by more than P percent of their\n"
     "mean (default 10)",
     "flag a guy whose two methods differ by more than\n.I P\npercent of their mean (default 10) with\n"
     ".BR \"CHECK: intercept and pulse differ by\" \" N \" % ;\none of its readings is then wrong, whatever the "
     "verdicts.",
     [](Options& o, const std::string& v) { return percent_into<&Settings::check_limit>("--check-limit", o, v); }},
    {"--tension-at", nullptr, "P",
     "anchor (default), tower or average: where along the guy\nthe tension is judged, and the design tension taken",
     ".B anchor\n(the default),\n.B tower\nor\n.BR average :\nwhere along the guy the tension is judged: at the "
     "anchor, at the attachment,\nor on average along the arc.\nThe design tension is taken at the same place.",
     take_tension_at},
    {"--adjust", nullptr, "W",
     "outside (default) or all: the guys whose length to let\nout or take in is worked out, those HIGH or LOW or\nevery guy with a tension",
     ".B outside\n(the default) or\n.BR all :\nthe guys for which the report works out how far to let out or take in the\n"
     "guy at its anchor (and how many turns of its turnbuckle, with\n.BR take_up_per_turn_in ):\nthose judged HIGH or LOW, or every guy with a tension.",
     take_adjust},
    {"--judge-by", nullptr, "M",
     "distance (default) or angle: the intercept value judged\nwhen a guy has both",
     ".B distance\n(the default) or\n.BR angle :\nthe intercept value whose tension is judged when a guy has both.",
     take_judge_by},
    {"--level-tolerance", nullptr, "P", "guys of heights within P percent are one level\n(default 2)",
     "guys whose heights differ by less than\n.I P\npercent stand at one level (default 2; 0 puts only heights "
     "that print alike\ntogether).",
     [](Options& o, const std::string& v) {
         // Takes 0 to 100, ends included, as percent_into does; 0 is a valid tolerance.
         return percent_into<&Settings::level_tolerance>("--level-tolerance", o, v);
     }},
    {"--stopwatch-s", nullptr, "S",
     "the resolution of a pulse period timed by hand, for rows\nwithout pulse_period_resolution_s (default 0.2)",
     "the resolution of a pulse period timed by hand, in seconds either way, for\nrows without\n"
     ".B pulse_period_resolution_s\n(default 0.2: a person's reaction time to what they see).",
     take_stopwatch},
    {"--period", nullptr, "S",
     "the pulse period of the expected pulses for guys whose\nreadings give none (default 10)",
     "the pulse period of the expected pulses for guys whose readings give none\n(default 10).", take_period},
    {"--csv-dialect", nullptr, "D",
     "input (default) or rfc: CSV in the site file's separator,\ndecimal mark, byte order mark and line ends, or in\n"
     "commas, points and UTF-8 without a byte order mark",
     ".B input\n(the default) or\n.BR rfc :\nthe CSV report in the dialect of the site file (its separator, its decimal\n"
     "mark, a byte order mark when it had one, its line ends), so that the\nspreadsheet that wrote it opens it "
     "alike; or in that of RFC 4180 for\nprograms: commas, decimal points, UTF-8 without a byte order mark, line\n"
     "feeds. A workbook's dialect is RFC 4180's.",
     take_csv_dialect},
    {"--jobs", "-j", "N",
     "read the rows and work the guys out on N threads\n(default: one for each processor the report may run on)",
     "read the rows and work the guys out on\n.I N\nthreads, 1 to 1024 (default: one for each processor the report may run on,\n"
     "as its CPU affinity says, such as\n.BR taskset (1)\nsets it). The report is the same whatever their number.",
     take_jobs},
    {"--version", nullptr, nullptr, "the version of the report", "print the version and end.",
     [](Options& o, const std::string&) { o.version = true; return Result<>(); }},
    {"--help", "-h", "[columns]", "this help; with columns, the columns of the site\nfile and how they are read",
     "print the usage, examples and options; with\n.BR columns ,\nthe columns of the site file and how they are read.",
     [](Options& o, const std::string& v) {
         // From separate arguments only "columns" or nothing arrives here, but "--help=" hands
         // over whatever follows it, so the word has to be checked.
         if (!v.empty() && v != "columns")
             return Result<>(Refusal{"--help takes columns or nothing, not \"" + v + "\""});
         o.help = true;
         o.help_columns = !v.empty();
         return Result<>();
     }},
};
// clang-format on
const std::size_t option_count = std::size(options);

Result<Options> parse_options(const std::vector<std::string>& args)
{
    Options o;
    std::vector<std::string> files;
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A copy, since the value is cut off it below, while args[i] keeps the whole argument for
        // the message about an unknown option.
        std::string arg = args[i];
        // A lone "-" is a file, standard input, and so is whatever follows "--", even when it
        // begins with a dash. An empty argument does not begin with a dash and counts as a file
        // name too.
        if (options_end || arg == "-" || !arg.starts_with("-")) {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        std::string value;
        // The first equals sign divides name from value, so "--site=A=B" gives the value "A=B".
        // File names never get here, so theirs may hold one.
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        // Names match in full: an abbreviation is unknown, and so is "-j8", while "-j 8" and
        // "-j=8" both work.
        const Option* option = std::find_if(options, options + option_count, [&](const Option& op) {
            return arg == op.name || (op.short_name != nullptr && arg == op.short_name);
        });
        // This must come before `option` is used: without a match it points past the table. An
        // option that takes no value is refused when it is given one, as in "--version=1".
        if (option == options + option_count || (option->value == nullptr && equals != std::string::npos))
            return Refusal{"unknown option " + args[i]};
        // Only without an equals sign is the next argument looked at, so "--jobs=" keeps its empty
        // value, which the option's function then judges.
        if (option->value != nullptr && equals == std::string::npos) {
            if (const std::string word = optional_word(option->value); !word.empty()) {
                // The next argument is used up only when it is exactly the optional word;
                // otherwise the value stays empty and the argument is left alone.
                if (i + 1 < args.size() && args[i + 1] == word)
                    value = args[++i];
            } else if (i + 1 >= args.size()) {
                return Refusal{arg + " needs a value"};
            } else {
                // The next argument is the value even when it begins with a dash, which is what
                // lets "--previous -" name standard input. Advancing i keeps it from being read
                // again as an option or a file.
                value = args[++i];
            }
        }
        if (const Result<> taken = option->take(o, value); !taken)
            return Refusal{taken.reason()};
        // Ends the parse before the checks below, so that --help and --version work without a site
        // file. Arguments after them are not looked at, but a refusal before them still stands.
        if (o.help || o.version)
            return o;
    }
    // What counts is whether a tolerance was given, not its value: "--tolerance 0" beside --band
    // is refused as well.
    if (o.band && o.tolerance)
        return Refusal{"give either --band or --tolerance, not both"};
    o.settings.band = o.band;
    // Without --tolerance the setting keeps the default it was built with.
    if (o.tolerance)
        o.settings.tolerance = *o.tolerance;
    // Whether several files may be given depends on what they hold: the
    // input's reading says.
    if (files.empty())
        return Refusal{"no site file given (use - for standard input)"};
    // There is at least one file from here on, which the call of files.front() below relies on.
    o.files = files;
    if (!o.plumb_csv.empty() && o.plumb.empty())
        return Refusal{"--plumb-csv writes the elevations of --plumb FILE, which is not given"};
    if (o.gauges == "-")
        return Refusal{"--gauges reads a file, not standard input"};
    if (o.makeups == "-")
        return Refusal{"--makeups reads a file, not standard input"};
    if (o.plumb == "-")
        return Refusal{"--plumb reads a file, not standard input"};
    // Standard input can be read through only once, so it cannot serve as both inspections. Either
    // one alone may be "-".
    if (o.files.front() == "-" && o.previous == "-")
        return Refusal{"the site file and the previous one cannot both be standard input"};
    return o;
}

std::string options_help()
{
    constexpr std::size_t words_at = 20;
    // `names` gathers options until one has help: --site and --date have none, so they are listed
    // with --inspector on one line, above its text. The last row of the table therefore needs a
    // text, or its name would not be printed.
    std::string help, names;
    for (const Option& op : std::span(options, option_count)) {
        names += names.empty() ? "  " : ", ";
        if (op.short_name != nullptr)
            names += std::string(op.short_name) + ", ";
        names += op.name;
        if (op.value != nullptr)
            names += std::string(" ") + op.value;
        if (op.help == nullptr)
            continue;
        std::string line = names;
        // A long line of names has its words on the next line.
        if (line.size() + 2 > words_at + 8)
            line += "\n" + std::string(words_at, ' ');
        else
            line.resize(std::max(line.size() + 2, words_at), ' ');
        // The column where the words start, counted from the last line feed. Without one, rfind
        // gives npos, the largest size_t, and the unsigned arithmetic wraps round to line.size(),
        // which is the right column.
        const std::size_t column = line.size() - line.rfind('\n') - 1;
        help += line + filled(with_formats(op.help, formats_help()), column, words_at) + "\n";
        names.clear();
    }
    return help;
}

std::string options_man()
{
    std::string roff;
    std::vector<const Option*> line;
    for (const Option& op : std::span(options, option_count)) {
        // Holds the options waiting for a text. Only the last branch below writes them all; the
        // other two write `op` alone. So a row without man text must be followed by one that takes
        // a required value, as --inspector does, and must have a value itself, since that branch
        // appends it.
        line.push_back(&op);
        if (op.man == nullptr)
            continue;
        roff += ".TP\n";
        // The .BR macro sets its arguments by turns in bold and roman and joins them without
        // spaces, so the comma and the bracket carry their own spaces in quotes. The result for
        // --help is: .BR \-h ", " \-\-help " [" columns ]
        if (const std::string word = op.value ? optional_word(op.value) : ""; !word.empty()) {
            roff += ".BR ";
            if (op.short_name != nullptr)
                roff += roff_name(op.short_name) + " \", \" ";
            roff += roff_name(op.name) + " \" [\" " + word + " ]";
        } else if (op.value == nullptr) {
            roff += ".BR ";
            if (op.short_name != nullptr)
                roff += roff_name(op.short_name) + " \", \" ";
            roff += roff_name(op.name);
        } else {
            roff += ".BI ";
            bool first = true;
            for (const Option* o : line)
                for (const char* name : {o->short_name, o->name}) {
                    // The short name comes before the long one, and most options have none.
                    if (name == nullptr)
                        continue;
                    if (!first)
                        roff += " \"\\fR, \\fP\" ";
                    first = false;
                    roff += roff_name(name);
                    // The space stands inside the quotes because the macro would otherwise join
                    // name and value: "--format F" is written .BI \-\-format " F"
                    roff += " \" ";
                    roff += o->value;
                    roff += '"';
                }
        }
        // Ends the macro's line; without it the text would be read as more of its arguments.
        roff += '\n';
        roff += with_formats(op.man, formats_man());
        roff += '\n';
        line.clear();
    }
    return roff;
}
