/*
 * Reads a CSV file of theodolite readings into the stations of a mast. The header settles where
 * each column stands and whether lengths are in feet or metres; each later row is parsed against
 * it, turned into feet and checked on its own. Only then is a row compared with the earlier rows
 * of its station, found by the label's normalized form. A fault of the header or the stream
 * refuses the whole file, while a fault of a row leaves out that row with its reason. The rows
 * share one DecimalMarks, so they have to be read in file order.
 */
#include "plumb_file.h"

#include "characters.h"
#include "csv.h"
#include "normalization.h"
#include "numbers.h"
#include "uncertainty.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {

// The enum's value is the index, which holds because the header asserts plumb_columns_in_order.
const PlumbColumnInfo& info(PlumbColumn c) { return plumb_columns[static_cast<int>(c)]; }

struct PlumbHeader {
    // The index of each column's field in a record, or -1 when the header lacks it.
    // read_plumb_header puts the -1 in, since the zeros set here would mean the first field.
    std::array<int, plumb_column_count> position{};
    Units units = Units::none;
    char separator = ',';
    int at(PlumbColumn c) const { return position[static_cast<int>(c)]; }
};

// Compares each folded header name with the US and SI names of the known columns and notes its
// place. A name that matches nothing costs only a warning; a repeat, mixed units or a missing
// column refuses the file.
Result<PlumbHeader> read_plumb_header(const CsvRecord& record, char separator,
                                      std::vector<std::string>& warnings)
{
    PlumbHeader h;
    h.position.fill(-1);
    h.separator = separator;
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const std::string name = folded_case(record.fields[i]);
        if (name.empty())
            continue;
        bool known = false;
        for (const PlumbColumnInfo& c : plumb_columns) {
            for (const Units u : {Units::us, Units::si}) {
                if (name != name_in(c.name, c.quantity, u))
                    continue;
                if (h.position[static_cast<int>(c.column)] >= 0)
                    return Refusal{"the header names " + name + " twice"};
                // A column without a quantity leaves the units alone. The first length column
                // fixes them for the whole file, and a later one in the other unit is refused.
                if (c.quantity != Quantity::none) {
                    if (h.units != Units::none && h.units != u)
                        return Refusal{"the header mixes feet and metres (" + name +
                                       "): give every length in one of them"};
                    h.units = u;
                }
                h.position[static_cast<int>(c.column)] = static_cast<int>(i);
                known = true;
                break;
            }
            if (known)
                break;
        }
        if (!known)
            warnings.push_back("column " + name + " is not a column of a plumb file: it is not used");
    }
    // Without a length column the required distance is missing too, so the header is refused
    // below; the choice only makes the message name the columns in feet.
    if (h.units == Units::none)
        h.units = Units::us;
    // The missing columns are gathered before refusing, so that one message lists them together.
    std::string missing;
    for (const PlumbColumn c : {PlumbColumn::station, PlumbColumn::station_azimuth_deg,
                                PlumbColumn::station_distance_ft, PlumbColumn::elevation_ft})
        if (h.at(c) < 0)
            missing += (missing.empty() ? "" : ", ") + name_in(info(c).name, info(c).quantity, h.units);
    // Either form of reading will do: the centre line, or both legs. One leg column without the
    // other is not enough when the centre is absent.
    if (h.at(PlumbColumn::centre_angle_deg) < 0 &&
        (h.at(PlumbColumn::left_leg_angle_deg) < 0 || h.at(PlumbColumn::right_leg_angle_deg) < 0))
        missing += std::string(missing.empty() ? "" : ", ") +
                   "centre_angle_deg (or left_leg_angle_deg and right_leg_angle_deg)";
    if (!missing.empty())
        return Refusal{"the header lacks " + missing};
    return h;
}

// A field as written and as a number. The text is kept because the resolution is read from its
// digits, which the converted value no longer shows.
struct Given {
    std::string text;
    std::optional<double> value;
};

// The resolution of a number as written, as the site file takes it: that
// of the number as the file's decimal mark and thousands separators read it.
double written_half_width(const std::string& text, const DecimalMarks& marks)
{
    return resolution_of_written(marks.plain(text)).value_or(0);
}

// Whether a column takes a value, in feet for a length. Written so that a
// NaN, which compares false with everything, is not taken.
bool taken(const PlumbColumnInfo& c, double v)
{
    return (c.low_taken ? v >= c.low : v > c.low) && v <= c.high;
}

// Why a value outside a column's values is refused, after the value: its
// limits in the file's units, a metric one rounded inward to four decimals
// so that every value the message shows as taken is taken.
std::string outside_text(const PlumbColumnInfo& c, Units units)
{
    const auto shown = [&](double kept, bool low) {
        if (c.quantity == Quantity::none || units != Units::si)
            return plain_number(kept);
        // A high limit of 100.01 ft is 30.483048 m and is shown as 30.483, which is still within
        // it; a low limit goes up instead.
        double v = (low ? std::ceil(to_si(c.quantity, kept) * 1e4)
                        : std::floor(to_si(c.quantity, kept) * 1e4)) /
                   1e4;
        // The rounded figure is converted back as a row's value would be, since floating-point
        // error may still leave it just outside the limit; it then moves one step of 0.0001
        // inward.
        if (low ? from_si(c.quantity, v) < kept : from_si(c.quantity, v) > kept)
            v += (low ? 1 : -1) * 1e-4;
        return plain_number(v);
    };
    std::string text = " is outside " + shown(c.low, true) + " to " + shown(c.high, false);
    if (*c.why != '\0')
        text += std::string(", ") + c.why;
    return text;
}

// One row of the file, its numbers in feet, or the problem that keeps it out.
struct PlumbRow {
    std::string station;
    double azimuth = 0, distance = 0;
    double azimuth_half = 0, distance_half = 0;
    Sighting sighting;
};

// Parses the fields in the table's order, then asks for the required ones, then checks the
// readings as a set. `column` is set before a check that can fail, so that on a refusal the caller
// can name the column at fault.
Result<PlumbRow> read_plumb_row(const PlumbHeader& h, const CsvRecord& r, DecimalMarks& marks,
                                std::string& column)
{
    std::array<Given, plumb_column_count> f;
    for (const PlumbColumnInfo& c : plumb_columns) {
        const int at = h.at(c.column);
        // A column the header lacks and a row too short to reach it both leave the Given empty,
        // just as an empty field does.
        if (at < 0 || static_cast<std::size_t>(at) >= r.fields.size())
            continue;
        Given& out = f[static_cast<int>(c.column)];
        out.text = r.fields[static_cast<std::size_t>(at)];
        if (out.text.empty() || c.column == PlumbColumn::station)
            continue;
        column = name_in(c.name, c.quantity, h.units);
        marks.observe(out.text, r.line);
        const Result<double> number = parse_field_number(out.text, marks);
        if (!number)
            return Refusal{quoted(out.text) + number.reason()};
        const double v = *number;
        if (!std::isfinite(v))
            return Refusal{quoted(out.text) + " is not a number"};
        // Converted before the check, because the limits in plumb_columns are in feet.
        out.value = c.quantity == Quantity::none || h.units == Units::us ? v : from_si(c.quantity, v);
        if (!taken(c, *out.value))
            return Refusal{quoted(out.text) + outside_text(c, h.units)};
    }
    column.clear();
    PlumbRow row;
    row.station = f[static_cast<int>(PlumbColumn::station)].text;
    column = "station";
    if (row.station.empty())
        return Refusal{"the station's label is empty"};
    const auto need = [&](PlumbColumn c) -> Result<double> {
        column = name_in(info(c).name, info(c).quantity, h.units);
        const Given& x = f[static_cast<int>(c)];
        // A field with text has either a value or a refusal by now, so no value here means that it
        // was empty or absent.
        if (!x.value)
            return Refusal{"empty: the column gives every row its value"};
        return *x.value;
    };
    const Result<double> az = need(PlumbColumn::station_azimuth_deg);
    if (!az)
        return Refusal{az.reason()};
    const Result<double> dist = need(PlumbColumn::station_distance_ft);
    if (!dist)
        return Refusal{dist.reason()};
    const Result<double> el = need(PlumbColumn::elevation_ft);
    if (!el)
        return Refusal{el.reason()};
    row.azimuth = *az;
    row.distance = *dist;
    row.azimuth_half = written_half_width(f[static_cast<int>(PlumbColumn::station_azimuth_deg)].text, marks);
    row.distance_half = written_half_width(f[static_cast<int>(PlumbColumn::station_distance_ft)].text, marks);
    // The half width follows its distance into feet: 30.5 m, good to 0.05 m, is good to about
    // 0.164 ft. The azimuth's stays in degrees.
    if (h.units == Units::si)
        row.distance_half = from_si(Quantity::length, row.distance_half);
    Sighting& s = row.sighting;
    s.elevation_ft = *el;
    s.centre_deg = f[static_cast<int>(PlumbColumn::centre_angle_deg)].value;
    s.left_leg_deg = f[static_cast<int>(PlumbColumn::left_leg_angle_deg)].value;
    s.right_leg_deg = f[static_cast<int>(PlumbColumn::right_leg_angle_deg)].value;
    s.face_width_ft = f[static_cast<int>(PlumbColumn::face_width_ft)].value;
    column = "left_leg_angle_deg";
    if (s.left_leg_deg.has_value() != s.right_leg_deg.has_value())
        return Refusal{"a leg read without the other: the two legs of a face go together"};
    column = "centre_angle_deg";
    // The pair check above has passed, so the left leg alone tells whether both legs are there. A
    // centre reading beside both legs is taken too.
    if (!s.centre_deg && !s.left_leg_deg)
        return Refusal{"no reading: give the centre line, or both legs"};
    column.clear();
    // The angles of a row share the theodolite's resolution: the finest of
    // them as written.
    double half = 0;
    for (const PlumbColumn c :
         {PlumbColumn::centre_angle_deg, PlumbColumn::left_leg_angle_deg, PlumbColumn::right_leg_angle_deg}) {
        const Given& x = f[static_cast<int>(c)];
        if (x.value) {
            const double w = written_half_width(x.text, marks);
            // Zero stands for no width yet. Readings of 12.5 and 12.47 have widths of 0.05 and
            // 0.005, and the row takes 0.005.
            half = half == 0 ? w : std::min(half, w);
        }
    }
    s.angle_half_width_deg = half;
    return row;
}

}  // namespace

// A row left out does not stop the reading: a file whose rows are all refused still comes back,
// without stations but with its counts.
Result<PlumbFile> read_plumb_file(std::istream& in)
{
    PlumbFile file;
    CsvStreamReader reader(in);
    Result<CsvRecord> first = header_record(reader, "each sighting");
    if (!first)
        return Refusal{first.reason()};
    CsvRecord record = std::move(*first);
    Result<PlumbHeader> header = read_plumb_header(record, reader.separator(), file.warnings);
    if (!header)
        return Refusal{header.reason()};
    file.units = header->units;
    // Each station by its label in normalization form C, so that Å is one
    // station however a row composed it; named as its first row wrote it.
    std::map<std::string, std::size_t> by_label;
    std::string scratch;
    // The first station by how its label prints, Cyrillic and Greek letters
    // that look Latin written as those.
    std::map<std::string, std::size_t> by_look;
    // The elevations each station has sighted, to find a second row of one.
    std::vector<std::set<double>> sighted;
    DecimalMarks marks(reader.separator());
    // So many rows a file may leave out that their messages are kept only
    // up to a bound, and the rest counted.
    const auto refuse = [&file](int line, std::string column, std::string reason, std::string label = {}) {
        // With 1200 rows left out, the first 1000 keep their messages and refused_rows is 1200, so
        // a caller can tell that 200 are not shown.
        if (file.refused.size() < plumb_messages_kept)
            file.refused.emplace_back(line, std::move(column), std::move(reason), std::move(label));
        ++file.refused_rows;
    };
    while (reader.next(record)) {
        if (!record.error.empty()) {
            refuse(record.line, "", record.error);
            continue;
        }
        std::string column;
        Result<PlumbRow> row = read_plumb_row(*header, record, marks, column);
        if (!row) {
            refuse(record.line, column, row.reason());
            continue;
        }
        // A new label gets the index its station is about to take, which is the present size; a
        // known one leaves the map unchanged and gives the earlier index.
        auto [it, added] = by_label.emplace(normalized_in(row->station, scratch), file.stations.size());
        // The station takes its place from this row, which therefore passes both checks below, so
        // no station is left without a sighting.
        if (added) {
            Station s;
            s.label = row->station;
            s.azimuth_deg = row->azimuth;
            s.distance_ft = row->distance;
            s.azimuth_half_width_deg = row->azimuth_half;
            s.distance_half_width_ft = row->distance_half;
            file.stations.push_back(s);
            // Grows in step with file.stations, since it->second indexes both.
            sighted.emplace_back();
            // A look already held keeps its first station, so a third label that looks the same is
            // compared with the first as well. The stations stay apart; only a message is added.
            const auto [first, looks_new] = by_look.emplace(latin_look(it->first), it->second);
            if (!looks_new && file.alike.size() < plumb_messages_kept) {
                const std::string& other = file.stations[first->second].label;
                file.alike.emplace_back(record.line, "station",
                                        "\"" + s.label + "\" is a station apart from \"" + other +
                                            "\", which differs from it only in letters that look alike: " +
                                            look_alike_letters_text(s.label, other) +
                                            "; write both alike if they are one station");
            }
        }
        Station& s = file.stations[it->second];
        // Compared exactly, as numbers: 100 and 100.0 agree, 100 and 100.1 do not. The half widths
        // kept are those of the first row.
        if (row->azimuth != s.azimuth_deg || row->distance != s.distance_ft) {
            refuse(record.line, row->azimuth != s.azimuth_deg ? "station_azimuth_deg" : "station_distance_ft",
                   "differs from the station's earlier rows: a station stands in one place", s.label);
            continue;
        }
        // The insert both tests and records the elevation. It comes after the place check, so that
        // a row refused there does not claim its elevation.
        if (!sighted[it->second].insert(row->sighting.elevation_ft).second) {
            refuse(record.line, "elevation_ft",
                   "the station sighted this elevation already: one row an elevation", s.label);
            continue;
        }
        s.sightings.push_back(row->sighting);
        ++file.rows;
    }
    // A failed read can end the loop just as the end of the file does, so the error is asked for
    // here; the stations read before it are dropped with the refusal.
    if (!reader.read_error().empty())
        return Refusal{reader.read_error()};
    return file;
}
