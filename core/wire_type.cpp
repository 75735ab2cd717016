#include "wire_type.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int first_type_line = 3;   // type n stands on text line n + 2
constexpr int description_col = 10;  // 0-based columns
constexpr int description_len = 20;
constexpr int strength_col = 30;
constexpr int weight_col = 61;

}  // namespace

WireValues read_wire_type(const char (*text)[wire_cols + 1], int n)
{
    const char* line = text[first_type_line + n - 1];
    WireValues w{};
    std::memcpy(w.guy_type, line + description_col, description_len);
    w.guy_type[description_len] = '\0';
    w.guy_brk = std::strtod(line + strength_col, nullptr);
    w.guy_wght = std::strtod(line + weight_col, nullptr);
    return w;
}
