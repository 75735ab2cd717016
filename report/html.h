// The site report as one HTML page to hand to a tower's owner: a chart of
// every level, its table, and what changed since the previous inspection;
// self-contained (inline style and SVG, nothing loaded) and printable.
#pragma once

#include "render.h"

#include <ostream>
#include <string>
#include <string_view>

// Text from the input as HTML text or an attribute's value: its control
// characters written visibly as everywhere else, then & < > " ' as
// character references.
std::string html_text(std::string_view text);

void write_html(std::ostream& out, const Site& site, const ReportHeading& heading);
