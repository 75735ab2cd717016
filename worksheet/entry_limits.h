// The accepted values of each numeric entry row of the worksheet, both bounds
// inclusive. Data entry and the site report check against this one table, so
// that a value one accepts the other accepts too. An intercept distance must
// in addition not be above the guy line height.
#pragma once

#include <string_view>

struct EntryLimit {
    int line;          // the 0-based row of the worksheet
    const char* item;  // the data item the row fills
    double low;
    double high;
};

constexpr EntryLimit entry_limits[] = {
    {3, "guy_dist", 0.99, 9999.99},
    {4, "guy_hght", 0.99, 9999.99},
    {8, "guy_brk", 0.99, 999999.9},
    {9, "guy_wght", 0.01, 999.999},
    {12, "intr_angl", 0.99, 89.99},
    {13, "intr_dist", 0.99, 9999.99},
    {16, "pulse_tx", 0.99, 99.9},
    {17, "pulses", 0.99, 999.9},
};

constexpr const EntryLimit* find_entry_limit(std::string_view item)
{
    for (const EntryLimit& limit : entry_limits)
        if (item == limit.item)
            return &limit;
    return nullptr;
}

constexpr bool within(const EntryLimit& limit, double value)
{
    return value >= limit.low && value <= limit.high;
}
