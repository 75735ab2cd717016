#include "makeups.h"

#include "characters.h"
#include "csv.h"
#include "numbers.h"
#include "text.h"
#include "wire_type.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

const MakeupColumnInfo& info(MakeupColumn c) { return makeup_columns[static_cast<int>(c)]; }

struct MakeupHeader {
    std::array<int, makeup_column_count> position{};
    Units units = Units::none;
    int at(MakeupColumn c) const { return position[static_cast<int>(c)]; }
    std::string name(MakeupColumn c) const { return name_in(info(c).name, info(c).quantity, units); }
};

Result<MakeupHeader> read_makeup_header(const CsvRecord& record, std::vector<std::string>& warnings)
{
    MakeupHeader h;
    h.position.fill(-1);
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const std::string name = folded_case(record.fields[i]);
        if (name.empty())
            continue;
        bool known = false;
        for (const MakeupColumnInfo& c : makeup_columns) {
            for (const Units u : {Units::us, Units::si}) {
                if (name != name_in(c.name, c.quantity, u) ||
                    (u == Units::si && c.quantity == Quantity::none))
                    continue;
                if (h.position[static_cast<int>(c.column)] >= 0)
                    return Refusal{"the header names " + quoted(name) + " twice"};
                if (c.quantity != Quantity::none) {
                    if (h.units != Units::none && h.units != u)
                        return Refusal{"the header mixes US and metric units (" + quoted(name) +
                                       "): give every quantity in one of them"};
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
            warnings.push_back("column " + quoted(name) +
                               " is not a column of a makeups file: it is not used");
    }
    if (h.units == Units::none)
        h.units = Units::us;
    std::string missing;
    for (const MakeupColumn c : {MakeupColumn::makeup, MakeupColumn::piece})
        if (h.at(c) < 0)
            missing += (missing.empty() ? "" : ", ") + h.name(c);
    if (h.at(MakeupColumn::wire) < 0 && h.at(MakeupColumn::weight_lb_per_ft) < 0)
        missing += (missing.empty() ? "" : ", ") + std::string("wire (or ") +
                   h.name(MakeupColumn::weight_lb_per_ft) + ")";
    if (!missing.empty())
        return Refusal{"the header lacks " + missing};
    return h;
}

bool taken(const MakeupColumnInfo& c, double v)
{
    return (c.low_taken ? v >= c.low : v > c.low) && v <= c.high;
}

// Why a value outside a column's values is refused, after the value: its
// limits in the file's units, a metric one rounded inward to four decimals
// so that every value the message shows as taken is taken.
std::string outside_text(const MakeupColumnInfo& c, Units units)
{
    const auto shown = [&](double kept, bool low) {
        if (c.quantity == Quantity::none || units != Units::si)
            return plain_number(kept);
        double v = (low ? std::ceil(to_si(c.quantity, kept) * 1e4)
                        : std::floor(to_si(c.quantity, kept) * 1e4)) /
                   1e4;
        if (low ? from_si(c.quantity, v) < kept : from_si(c.quantity, v) > kept)
            v += (low ? 1 : -1) * 1e-4;
        return plain_number(v);
    };
    std::string text = std::string(" is outside ") + (c.low_taken ? "" : "above ") + shown(c.low, true) +
                       " to " + shown(c.high, false);
    if (*c.why != '\0')
        text += std::string(", ") + c.why;
    return text;
}

// One row, its numbers in feet and pounds.
struct PieceRow {
    std::string makeup;
    int piece = 0;
    MakeupPiece::Kind kind = MakeupPiece::Kind::wire;
    std::optional<int> wire;
    double weight = 0;
    std::optional<double> length_ft, breaking_strength_lb;
    int line = 0;
};

// The makeup's name alone, so that a row refused for another field can
// still leave its makeup out.
std::optional<std::string> makeup_name(const MakeupHeader& h, const CsvRecord& r)
{
    const auto at = static_cast<std::size_t>(h.at(MakeupColumn::makeup));
    if (at >= r.fields.size() || r.fields[at].empty())
        return std::nullopt;
    const std::string& name = r.fields[at];
    if (!valid_utf8(name) || has_control_character(name) || !look_alikes(name).empty())
        return std::nullopt;
    return name;
}

Result<PieceRow> read_piece_row(const MakeupHeader& h, const CsvRecord& r, DecimalMarks& marks,
                                std::string& column)
{
    std::array<std::optional<double>, makeup_column_count> value;
    for (const MakeupColumnInfo& c : makeup_columns) {
        const int at = h.at(c.column);
        if (c.column == MakeupColumn::makeup || at < 0 || static_cast<std::size_t>(at) >= r.fields.size())
            continue;
        const std::string& text = r.fields[static_cast<std::size_t>(at)];
        if (text.empty())
            continue;
        column = h.name(c.column);
        marks.observe(text, r.line);
        const Result<double> number = parse_field_number(text, marks);
        if (!number)
            return Refusal{quoted(text) + number.reason()};
        if (!std::isfinite(*number))
            return Refusal{quoted(text) + " is not a number"};
        const double v = c.quantity == Quantity::none || h.units == Units::us ? *number
                                                                              : from_si(c.quantity, *number);
        if (!taken(c, v))
            return Refusal{quoted(text) + outside_text(c, h.units)};
        if ((c.column == MakeupColumn::piece || c.column == MakeupColumn::wire) && v != std::floor(v))
            return Refusal{quoted(text) + " is not a whole number"};
        value[static_cast<int>(c.column)] = v;
    }
    const auto given = [&](MakeupColumn c) { return value[static_cast<int>(c)]; };
    PieceRow row;
    row.line = r.line;
    column = h.name(MakeupColumn::makeup);
    const auto at = static_cast<std::size_t>(h.at(MakeupColumn::makeup));
    row.makeup = at < r.fields.size() ? r.fields[at] : std::string();
    if (row.makeup.empty())
        return Refusal{"the makeup's name is empty"};
    if (!valid_utf8(row.makeup))
        return Refusal{"the makeup's name is not valid UTF-8"};
    if (has_control_character(row.makeup))
        return Refusal{"the makeup's name holds a control character"};
    if (const std::vector<LookAlike> found = look_alikes(row.makeup); !found.empty())
        return Refusal{"the makeup's name \"" + visible_text(row.makeup, false, true) + "\" holds " +
                       look_alikes_text(found) +
                       "; write it with plain blanks and hyphens, and nothing unseen"};
    column = h.name(MakeupColumn::piece);
    if (!given(MakeupColumn::piece))
        return Refusal{"empty: every row gives its piece's number"};
    row.piece = static_cast<int>(*given(MakeupColumn::piece));

    const bool wire_piece = given(MakeupColumn::wire) || given(MakeupColumn::weight_lb_per_ft);
    const bool point_piece = given(MakeupColumn::weight_lb).has_value();
    column.clear();
    if (wire_piece && point_piece)
        return Refusal{"a row is a wire piece (wire, " + h.name(MakeupColumn::weight_lb_per_ft) +
                       ") or a point piece (" + h.name(MakeupColumn::weight_lb) + "), not both"};
    if (!wire_piece && !point_piece)
        return Refusal{"no piece: give wire or " + h.name(MakeupColumn::weight_lb_per_ft) +
                       " for a wire piece, " + h.name(MakeupColumn::weight_lb) + " for a point piece"};
    row.breaking_strength_lb = given(MakeupColumn::breaking_strength_lb);
    row.length_ft = given(MakeupColumn::length_ft);
    if (point_piece) {
        column = h.name(MakeupColumn::length_ft);
        if (row.length_ft)
            return Refusal{"a point piece has no length: leave it empty"};
        row.kind = MakeupPiece::Kind::point;
        row.weight = *given(MakeupColumn::weight_lb);
        column.clear();
        return row;
    }
    if (given(MakeupColumn::wire)) {
        row.wire = static_cast<int>(*given(MakeupColumn::wire));
        const WireType& type = wire_type(*row.wire);
        row.weight = type.weight_lb_per_ft;
        if (!row.breaking_strength_lb)
            row.breaking_strength_lb = type.breaking_strength_lb;
    }
    if (given(MakeupColumn::weight_lb_per_ft))
        row.weight = *given(MakeupColumn::weight_lb_per_ft);
    column.clear();
    return row;
}

// What gathers a makeup's rows, in the order they come.
struct Gathered {
    NamedMakeup makeup;
    std::vector<PieceRow> rows;
    int refused_rows = 0;
};

std::string named(const std::string& name) { return "makeup \"" + escaped(name) + "\""; }

// The makeup of its rows, or why its pieces make no guy, with the line and
// column of the row that says so.
Result<NamedMakeup> makeup_of(Gathered& g, const MakeupHeader& h, int& line, std::string& column)
{
    const std::string name = named(g.makeup.name);
    line = g.makeup.line;
    column.clear();
    if (g.refused_rows > 0)
        return Refusal{name + " left out: " + std::to_string(g.refused_rows) + " of its rows " +
                       (g.refused_rows == 1 ? "was" : "were") + " refused"};
    std::vector<PieceRow>& rows = g.rows;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PieceRow& a, const PieceRow& b) { return a.piece < b.piece; });
    column = h.name(MakeupColumn::piece);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int wanted = static_cast<int>(i) + 1;
        if (rows[i].piece == wanted)
            continue;
        if (rows[i].piece < wanted) {
            line = rows[i].line;
            return Refusal{name + ": piece " + std::to_string(rows[i].piece) +
                           " is given again (first at line " + std::to_string(rows[i - 1].line) +
                           "); one row a piece"};
        }
        return Refusal{name + " lacks piece " + std::to_string(wanted) + " (its pieces run to " +
                       std::to_string(rows.back().piece) + "): number them 1, 2, ... from the anchor"};
    }
    std::size_t last_wire = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == MakeupPiece::Kind::wire)
            last_wire = i;
    if (last_wire == rows.size())
        return Refusal{name + " has no wire piece: a guy runs from its anchor to the tower on wire"};
    if (rows.front().kind == MakeupPiece::Kind::point) {
        line = rows.front().line;
        return Refusal{name +
                       ": piece 1 is a point piece, which at the anchor hangs on the anchor, not on the "
                       "guy; begin with the wire piece below it"};
    }
    if (last_wire + 1 < rows.size()) {
        line = rows[last_wire + 1].line;
        return Refusal{name + ": piece " + std::to_string(rows[last_wire + 1].piece) +
                       ", a point piece, comes after the last wire piece (piece " +
                       std::to_string(rows[last_wire].piece) +
                       "), where it would hang on the tower; end with the wire piece above it"};
    }
    column = h.name(MakeupColumn::length_ft);
    for (std::size_t i = 0; i < last_wire; ++i)
        if (rows[i].kind == MakeupPiece::Kind::wire && !rows[i].length_ft) {
            line = rows[i].line;
            return Refusal{
                name + ": piece " + std::to_string(rows[i].piece) +
                ", a wire piece below the last, has no length; only the last wire piece runs on to the "
                "attachment"};
        }
    if (rows[last_wire].length_ft) {
        line = rows[last_wire].line;
        return Refusal{
            name + ": piece " + std::to_string(rows[last_wire].piece) +
            ", the last wire piece, has a length; it runs on to the attachment, so leave it empty"};
    }
    column.clear();
    NamedMakeup m = std::move(g.makeup);
    for (const PieceRow& r : rows) {
        m.makeup.pieces.push_back(r.kind == MakeupPiece::Kind::point
                                      ? MakeupPiece::point(r.weight)
                                      : MakeupPiece::wire(r.weight, r.length_ft.value_or(0)));
        m.wire.push_back(r.wire);
        m.breaking_strength_lb.push_back(r.breaking_strength_lb);
        m.lines.push_back(r.line);
    }
    return m;
}

}  // namespace

std::optional<double> NamedMakeup::weakest_lb() const
{
    std::optional<double> least;
    for (const std::optional<double>& b : breaking_strength_lb)
        if (b && (!least || *b < *least))
            least = b;
    return least;
}

Result<MakeupsFile> read_makeups_file(std::istream& in)
{
    MakeupsFile file;
    CsvStreamReader reader(in);
    Result<CsvRecord> first = header_record(reader, "each piece");
    if (!first)
        return Refusal{first.reason()};
    CsvRecord record = std::move(*first);
    Result<MakeupHeader> header = read_makeup_header(record, file.warnings);
    if (!header)
        return Refusal{header.reason()};
    file.units = header->units;
    std::map<std::string, std::size_t, std::less<>> by_name;
    std::vector<Gathered> gathered;
    const auto gather = [&](const std::string& name, int line) -> Gathered& {
        auto [it, added] = by_name.emplace(name, gathered.size());
        if (added) {
            gathered.emplace_back();
            gathered.back().makeup.name = name;
            gathered.back().makeup.line = line;
        }
        return gathered[it->second];
    };
    DecimalMarks marks(reader.separator());
    while (reader.next(record)) {
        if (!record.error.empty()) {
            file.refused.emplace_back(record.line, "", record.error);
            if (const std::optional<std::string> name = makeup_name(*header, record))
                ++gather(*name, record.line).refused_rows;
            continue;
        }
        std::string column;
        Result<PieceRow> row = read_piece_row(*header, record, marks, column);
        if (!row) {
            const std::optional<std::string> name = makeup_name(*header, record);
            file.refused.emplace_back(record.line, column, row.reason(), name.value_or(""));
            if (name)
                ++gather(*name, record.line).refused_rows;
            continue;
        }
        gather(row->makeup, record.line).rows.push_back(std::move(*row));
    }
    if (!reader.read_error().empty())
        return Refusal{reader.read_error()};
    for (Gathered& g : gathered) {
        int line = 0;
        std::string column;
        const auto rows = static_cast<long long>(g.rows.size());
        Result<NamedMakeup> m = makeup_of(g, *header, line, column);
        if (!m) {
            file.refused.emplace_back(line, column, m.reason(), g.makeup.name);
            continue;
        }
        file.rows += rows;
        file.index.emplace(m->name, file.makeups.size());
        file.makeups.push_back(std::move(*m));
    }
    return file;
}

const NamedMakeup* find_makeup(const MakeupsFile& file, std::string_view name)
{
    const auto it = file.index.find(name);
    return it == file.index.end() ? nullptr : &file.makeups[it->second];
}
