// The makeups of a site's guys of pieces (--makeups FILE): one row a piece,
// named by its makeup and numbered from the anchor up, either a wire piece
// (a wire type of the guy line table, or a weight per foot, with its length
// along the guy; the last wire piece's length empty, for it runs on to the
// attachment) or a point piece (an insulator with its fittings, a thimble,
// a damper: its weight). Read into the makeups of core/makeup.h, each piece
// with the breaking strength it is judged by where there is one.
#pragma once

#include "input_items.h"
#include "makeup.h"
#include "quantity.h"
#include "readings.h"
#include "refusal.h"
#include "wire_type.h"

#include <functional>
#include <istream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class MakeupColumn {
    makeup,
    piece,
    wire,
    weight_lb_per_ft,
    length_ft,
    weight_lb,
    breaking_strength_lb,
};

// A makeup runs to this many pieces: an AM tower's guy broken by an
// insulator every tenth of a wavelength is some fifty.
constexpr int most_pieces = 500;
// A wire piece is at most this long, ft: longer than the chord of any guy
// the worksheet takes.
constexpr double longest_piece_ft = 20000;
// A point piece weighs at most this much, lb.
constexpr double heaviest_point_lb = 99999.9;

// The columns of a makeups file, one record each, indexed by MakeupColumn.
// A column of a quantity has its metric twin by the quantity's names
// (length_m, weight_kg_per_m, weight_kn, breaking_strength_kn); the pieces
// keep feet and pounds. A number outside its column's values refuses its
// row with why it cannot be.
struct MakeupColumnInfo {
    MakeupColumn column;
    const char* name;  // in US units
    Quantity quantity;
    const char* help;
    double low = 0, high = 0;  // the values taken, in US units
    bool low_taken = true;     // false: only values above low
    const char* why = "";
};

// clang-format off
inline constexpr MakeupColumnInfo makeup_columns[] = {
    {MakeupColumn::makeup, "makeup", Quantity::none, "the makeup's name, as the site file's makeup column gives it"},
    {MakeupColumn::piece, "piece", Quantity::none, "the piece's number, 1, 2, ... from the anchor", 1, most_pieces,
     true, "a whole number"},
    {MakeupColumn::wire, "wire", Quantity::none, "a wire piece: a type of the guy line table", 1, wire_type_count,
     true, "the guy line table's types"},
    {MakeupColumn::weight_lb_per_ft, "weight_lb_per_ft", Quantity::weight_per_length,
     "a wire piece: its weight per foot, instead of its wire type's", input_item(Item::guy_wght).low,
     input_item(Item::guy_wght).high, true, "the weights the worksheet takes"},
    {MakeupColumn::length_ft, "length_ft", Quantity::length,
     "a wire piece's length along the guy; empty for the last, which runs on to the attachment", 0,
     longest_piece_ft, false, "longer than any guy"},
    {MakeupColumn::weight_lb, "weight_lb", Quantity::force, "a point piece: its weight with its fittings", 0,
     heaviest_point_lb, true, ""},
    {MakeupColumn::breaking_strength_lb, "breaking_strength_lb", Quantity::force,
     "the piece's rated strength, instead of its wire type's", input_item(Item::guy_brk).low,
     input_item(Item::guy_brk).high, true, "the strengths the worksheet takes"},
};
// clang-format on
constexpr int makeup_column_count = static_cast<int>(std::size(makeup_columns));

constexpr bool makeup_columns_in_order()
{
    for (int i = 0; i < makeup_column_count; ++i)
        if (static_cast<int>(makeup_columns[i].column) != i)
            return false;
    return makeup_columns[makeup_column_count - 1].column == MakeupColumn::breaking_strength_lb;
}
static_assert(makeup_columns_in_order(), "makeup_columns holds each column at the place of its id");

struct NamedMakeup {
    std::string name;  // as the file gives it
    int line = 0;      // of its first row
    Makeup makeup;
    // Each piece's: its wire type (a wire piece given one), the breaking
    // strength it is judged by (given, or its wire type's; none for a
    // point piece without one or a weight per foot without a wire type)
    // and the line of its row.
    std::vector<std::optional<int>> wire;
    std::vector<std::optional<double>> breaking_strength_lb;
    std::vector<int> lines;

    // The least breaking strength of its pieces, the one the guy is judged
    // by; none when no piece has one.
    std::optional<double> weakest_lb() const;
};

struct MakeupsFile {
    std::vector<NamedMakeup> makeups;  // in the order of their first rows
    Units units = Units::us;
    long long rows = 0;  // rows read into the makeups
    // Rows left out, each with its reason, and makeups left out (their
    // first row's line, the makeup as the guy) with why.
    std::vector<Problem> refused;
    std::vector<std::string> warnings;                      // columns not known
    std::map<std::string, std::size_t, std::less<>> index;  // of each makeup by its name
};

// The makeups of a file, or why the file cannot be read at all (no header,
// a column missing, units mixed). A row that cannot be read is left out
// with its problem, and its makeup with it; so is a makeup whose pieces
// make no guy (a piece missing or given twice, no wire piece, a point piece
// at the anchor or past the last wire piece, a wire piece below the last
// without a length or the last with one). Each line is read once and each
// makeup's rows sorted once by their piece numbers; memory is that of the
// rows read, never of the piece numbers they give.
Result<MakeupsFile> read_makeups_file(std::istream& in);

// The makeup of that name, or nothing.
const NamedMakeup* find_makeup(const MakeupsFile& file, std::string_view name);
