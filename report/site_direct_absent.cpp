// The site report in the page runs on the page's log, whose rows hold no
// dynamometer's reading: none is kept, moved or held to its place.
#include "site.h"

void direct_moved_with_readings(std::vector<std::pair<std::uint32_t, KeptDirect>>&,
                                const std::vector<std::uint32_t>&)
{}

void SiteBuilder::keep_direct(const Reading&, std::uint32_t) {}

void SiteBuilder::drop_direct_elsewhere(const Guy&) {}
