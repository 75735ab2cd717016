// The worksheet's input items, one record each, indexed by the item: its
// name and the values it accepts. Data entry, the site report's range checks
// and the checks of the fuzzer all read an item's limits here, so that a
// value one accepts the others accept too. Where each item stands on the
// worksheet's screen is the worksheet's own (worksheet/input_layout.h).
//
// To add an input item: add it to Item, in the order of the worksheet's rows
// from the top; add its record to input_items at the same place (the
// static_assert below checks the order); then give it its row on the screen
// (input_rows in worksheet/input_layout.h), its data item in the Worksheet
// (number_item in worksheet.h) and its pop-up (data_info_text).
#pragma once

#include <iterator>
#include <optional>

enum class Item { guy_dist, guy_hght, guy_type, guy_brk, guy_wght, intr_angl, intr_dist, pulse_tx, pulses };

struct InputItem {
    Item item;
    const char* name;                 // the data item, as the worksheet names it
    double low, high;                 // the accepted values, both inclusive (numbers)
    bool text;                        // kept as typed, unchecked
    std::optional<Item> counterpart;  // cleared when a value is accepted
    bool up_to_height;                // not above the guy line height either
};

// clang-format off
constexpr InputItem input_items[] = {
    // item            name         low    high       text   counterpart      height
    {Item::guy_dist,  "guy_dist",   0.99, 9999.99,  false, std::nullopt,    false},
    {Item::guy_hght,  "guy_hght",   0.99, 9999.99,  false, std::nullopt,    false},
    {Item::guy_type,  "guy_type",   0,    0,        true,  std::nullopt,    false},
    {Item::guy_brk,   "guy_brk",    0.99, 999999.9, false, std::nullopt,    false},
    {Item::guy_wght,  "guy_wght",   0.01, 999.999,  false, std::nullopt,    false},
    {Item::intr_angl, "intr_angl",  0.99, 89.99,    false, Item::intr_dist, false},
    {Item::intr_dist, "intr_dist",  0.99, 9999.99,  false, Item::intr_angl, true},
    {Item::pulse_tx,  "pulse_tx",   0.99, 99.9,     false, std::nullopt,    false},
    {Item::pulses,    "pulses",     0.99, 999.9,    false, std::nullopt,    false},
};
// clang-format on
constexpr int item_count = static_cast<int>(std::size(input_items));

constexpr bool items_in_order()
{
    for (int i = 0; i < item_count; ++i)
        if (static_cast<int>(input_items[i].item) != i)
            return false;
    // A record for every item: the last is the last item's.
    return input_items[item_count - 1].item == Item::pulses;
}
static_assert(items_in_order(), "input_items holds each item at its place");

constexpr const InputItem& input_item(Item item) { return input_items[static_cast<int>(item)]; }

// Written so that a NaN, which compares false with everything, is outside.
constexpr bool within(const InputItem& item, double value) { return value >= item.low && value <= item.high; }
