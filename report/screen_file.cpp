#include "screen_file.h"

#include "csv.h"
#include "readings.h"
#include "saved_screen.h"
#include "text.h"
#include "trim.h"
#include "wire_type.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;

namespace {

constexpr const char* program = "kalvorin-report";

// The bytes of a file, or nothing when it cannot be read.
std::optional<std::string> contents(const fs::path& path, std::string& why)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        why = "read error";
        return std::nullopt;
    }
    return bytes;
}

bool laid_out_as_screen(const std::string& bytes)
{
    if (bytes.size() != static_cast<std::size_t>(screen_file_size))
        return false;
    for (int r = 0; r < saved_screen_rows; ++r)
        if (bytes.compare(static_cast<std::size_t>(r * 82 + 80), 2, "\r\n") != 0)
            return false;
    return true;
}

// The site file's columns a screen gives, each with the row it is read from
// (none for the guy's label and the type's number).
struct ScreenColumn {
    Column column;
    std::optional<Item> item;
};
constexpr ScreenColumn screen_columns[] = {
    {Column::guy, std::nullopt},
    {Column::anchor_distance_ft, Item::guy_dist},
    {Column::guy_height_ft, Item::guy_hght},
    {Column::wire, std::nullopt},
    {Column::breaking_strength_lb, Item::guy_brk},
    {Column::weight_lb_per_ft, Item::guy_wght},
    {Column::intercept_angle_deg, Item::intr_angl},
    {Column::intercept_distance_ft, Item::intr_dist},
    {Column::pulse_period_s, Item::pulse_tx},
    {Column::pulses, Item::pulses},
};

// The number of the guy line table's type shown, "" for another type.
std::string table_type(const std::string& type)
{
    for (int n = 1; n <= wire_type_count && !type.empty(); ++n) {
        if (trimmed(wire_types[n - 1].description) == type)
            return std::to_string(n);
    }
    return "";
}

// The CSV row of one screen's bytes, or the reason it is not a worksheet's.
std::optional<std::string> screen_row(const std::string& bytes, const std::string& guy, std::string& why)
{
    std::array<std::string, saved_screen_rows> rows;
    for (int r = 0; r < saved_screen_rows; ++r)
        rows[static_cast<std::size_t>(r)] = bytes.substr(static_cast<std::size_t>(r * 82), saved_screen_cols);
    const std::optional<SavedScreen> screen = read_saved_screen(rows, why);
    if (!screen) {
        why = escaped(why);
        return std::nullopt;
    }
    std::string csv;
    for (const ScreenColumn& c : screen_columns) {
        std::string value;
        if (c.column == Column::guy) {
            value = guy;
        } else if (c.column == Column::wire) {
            value = table_type(screen->type);
        } else {
            const ShownEntry& shown = screen->entries[static_cast<std::size_t>(*c.item)];
            double v = 0;
            if (!shown.word.empty() && !parse_decimal(shown.word, v)) {
                why = "row " + std::to_string(shown.row) + " shows " + escaped(shown.word) + ", not a number";
                return std::nullopt;
            }
            value = shown.word;
        }
        if (c.column != Column::guy)
            csv += ',';
        csv += csv_field(value);
    }
    return csv + "\n";
}

// The files of a folder laid out as saved screens, by name, without the
// hidden ones: the folder may hold other files beside them.
std::vector<fs::path> folder_screens(const fs::path& folder, std::error_code& ec)
{
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (!it->path().filename().string().starts_with(".") && is_screen_file(it->path().string()))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

bool is_screen_file(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) ||
        fs::file_size(path, ec) != static_cast<std::uintmax_t>(screen_file_size))
        return false;
    std::string why;
    const std::optional<std::string> bytes = contents(path, why);
    return bytes && laid_out_as_screen(*bytes);
}

Result<bool> read_screens(const std::vector<std::string>& names, ScreenSite& site, std::ostream& err)
{
    std::error_code ec;
    std::vector<fs::path> files;
    const bool folder = names.size() == 1 && fs::is_directory(names.front(), ec);
    if (folder) {
        files = folder_screens(names.front(), ec);
        if (ec) {
            return Refusal{"cannot read " + escaped(names.front()) + ": " + ec.message()};
        }
        // A folder without saved screens is refused as a directory.
        if (files.empty())
            return false;
    } else if (names.size() > 1 ||
               (names.size() == 1 && names.front() != "-" && is_screen_file(names.front()))) {
        files.assign(names.begin(), names.end());
    } else {
        return false;
    }
    site.csv.clear();
    for (const ScreenColumn& c : screen_columns) {
        if (c.column != Column::guy)
            site.csv += ',';
        site.csv += column_name(c.column);
    }
    site.csv += '\n';
    site.source = folder              ? escaped(names.front())
                  : files.size() == 1 ? escaped(names.front())
                                      : std::to_string(files.size()) + " saved screens";
    int read = 0;
    for (const fs::path& path : files) {
        std::string why;
        const std::optional<std::string> bytes = contents(path, why);
        std::optional<std::string> row;
        if (!bytes) {
            why = "cannot read it: " + why;
        } else if (!laid_out_as_screen(*bytes)) {
            why = "not a saved screen: " + std::to_string(bytes->size()) +
                  " bytes, not 24 rows of 80 characters each ended by CR LF";
        } else {
            row = screen_row(*bytes, path.stem().string(), why);
        }
        if (!why.empty()) {
            err << program << ": " << escaped(path.string()) << ": " << why << "; screen left out\n";
            ++site.refused;
            continue;
        }
        site.csv += *row;
        ++read;
    }
    if (read == 0) {
        return Refusal{site.source + ": no screen could be read"};
    }
    return true;
}
