// The report as one HTML page to hand to a tower's owner: a chart of every
// level, its table, and what changed since the previous inspection;
// self-contained (inline style and SVG, nothing loaded) and printable.
#include "characters.h"
#include "formats.h"
#include "html.h"
#include "text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

namespace {

// Turns a Document into one HTML page, appended to a stream piece by piece. write_html, at the
// end, calls the writers in reading order; they share no state but the stream, so their order
// matters where one opens an element and another closes it: write_heading opens the body and the
// header, write_summary closes the header, write_html closes the body. The charts and mast views
// map percent or feet to SVG coordinates and repeat the figures in data attributes. Labels and
// notes pass through this function on the way: escaped runs first, then the characters HTML would
// take for markup become references, and a line break still left becomes a br element.
std::string html_of(std::string_view text, bool line_breaks)
{
    const std::string visible = escaped(text, line_breaks);
    std::string out;
    out.reserve(visible.size());
    for (const char c : visible) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '\n':
            out += "<br>";
            break;
        default:
            out += c;
        }
    }
    return out;
}

}  // namespace

// Both kinds of quote are replaced as well, so the result fits inside a quoted attribute such as
// data-guy as well as between tags.
std::string html_text(std::string_view text) { return html_of(text, false); }

// For element content only: the br elements that stand for line breaks are markup, which an
// attribute cannot hold. Table cells and guy notes use it.
std::string html_lines(std::string_view text) { return html_of(text, true); }

namespace {

// Nothing here is loaded from anywhere: the policy forbids every fetch, and
// only the page's own style applies.
constexpr const char* policy = "default-src 'none'; style-src 'unsafe-inline'; img-src data:";

// Colours for the screen and for paper; outside the band is also a shape.
// A table wider than the screen scrolls sideways, a shadow at its right edge
// while more of it is beyond (covered once it is scrolled to its end), and
// its first column, the guy, in view.
constexpr const char* style = R"(
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%}
body{font:14px/1.4 system-ui,sans-serif;color:#111;background:#fff;margin:0 auto;padding:12px;max-width:1100px}
h1{font-size:1.5em;margin:0 0 .3em}
h2{font-size:1.15em;margin:1.2em 0 .4em;border-bottom:1px solid #888}
dl.heading{display:grid;grid-template-columns:max-content 1fr;gap:.1em 1em;margin:.4em 0}
dl.heading dt{font-weight:600}
dl.heading dd{margin:0;overflow-wrap:anywhere}
h1,h2,p,li{overflow-wrap:anywhere}
.chart{display:block;width:100%;height:auto;max-height:340px}
.chart text{font:11px sans-serif;fill:#222}
.chart .axis{stroke:#444;stroke-width:1}
.chart .grid{stroke:#ddd;stroke-width:1}
.chart .band{fill:#d6ecd2}
.chart .design{stroke:#1b7a1b;stroke-width:1.5;stroke-dasharray:6 3}
.chart .ok{fill:#1f5fa8}
.chart .outside{fill:#c0392b}
.chart .unsure{fill:#d68910}
.chart .error-bar line{stroke:#333;stroke-width:1.2}
.chart .previous{fill:none;stroke:#555;stroke-width:1.5}
.chart .moved-line{stroke:#999;stroke-width:1}
.legend{display:flex;flex-wrap:wrap;gap:.2em 1.2em;font-size:.9em;margin:.2em 0 .6em;padding:0;list-style:none}
.legend svg{vertical-align:middle}
.wrap{overflow-x:auto;max-width:100%;background:linear-gradient(to left,#fff 40%,rgba(255,255,255,0)) right/3em 100% no-repeat local,radial-gradient(farthest-side at 100% 50%,rgba(0,0,0,.4),rgba(0,0,0,0)) right/1.2em 100% no-repeat scroll}
.wrap td:first-child,.wrap th:first-child{position:sticky;left:0;z-index:1}
.wrap td:first-child{background:#fff}
table{border-collapse:collapse;font-size:.92em;margin:.3em 0}
th,td{padding:.15em .45em;border-bottom:1px solid #ccc;text-align:right;white-space:nowrap}
th{background:#eee;font-weight:600}
td.words,th.words{text-align:left}
td.low,td.high,td.check,td.moved{color:#a01f12;font-weight:700}
td.unsure{color:#8a5200;font-weight:700}
.note{font-size:.9em;color:#333}
.refused li{font-family:monospace;font-size:.9em}
@page{margin:14mm 12mm 16mm;@bottom-center{content:"Page " counter(page) " of " counter(pages);font:9pt sans-serif;color:#333}}
@media print{
 body{font-size:9.5pt;max-width:none;padding:0}
 .level,.keep{break-inside:avoid}
 h2{break-after:avoid}
 .wrap{overflow:visible;background:none}
 table{font-size:8.5pt}
 th,td{padding:.1em .3em}
 .chart{max-height:75mm}
 .assumptions li{font-size:7.5pt;line-height:1.25}
 .assumptions ul{margin:.2em 0}
}
)";

// The chart's scale: percent of the design tension to the SVG's y.
struct Scale {
    // write_chart replaces these two and the step with the chart's own values. They must differ,
    // since y() divides by high - low.
    double low = 0, high = 200;  // percent at the bottom and the top of the plot
    // SVG coordinates of the plot's edges. SVG's y grows downward, so the top is the smaller
    // number. write_chart keeps these as they are, and takes the height of the drawing from
    // bottom.
    double top = 20, bottom = 230;
    // Percent between two grid lines.
    double step = 20;
    // Linear, and turned over because a higher percent needs a smaller y. With the values above,
    // 200 gives 20, 0 gives 230, and 100 gives 20 + 100 / 200 * 210 = 125. Nothing is clamped: a
    // percent beyond low or high lands outside the plot.
    double y(double percent) const { return top + (high - percent) / (high - low) * (bottom - top); }
};

// A number as it is printed in the chart's coordinates.
std::string coordinate(double v) { return fixed(v, 2); }

// The shape of a mark: a disc within the band, a triangle pointing up above
// it or down below it, a square for a tension that cannot be.
std::string shape(double x, double y, Verdict v)
{
    std::ostringstream s;
    // Half the reach of a mark in SVG units. The triangles and the diamond use it in full; the
    // disc's radius and half the square's side are 0.8 of it, 4.8.
    constexpr double r = 6;
    switch (v) {
    // The tip has the smaller y, which is upward in SVG. For a mark at (100, 50) the tip is at
    // (100, 44) and the base runs from 94 to 106 at y 54.80.
    case Verdict::high:
        s << "<path class=\"outside\" d=\"M" << coordinate(x) << ' ' << coordinate(y - r) << " L"
          << coordinate(x + r) << ' ' << coordinate(y + r * 0.8) << " L" << coordinate(x - r) << ' '
          << coordinate(y + r * 0.8) << " Z\"/>";
        break;
    // The same triangle turned over: for (100, 50) the tip is at (100, 56) and the flat side lies
    // at y 45.20.
    case Verdict::low:
        s << "<path class=\"outside\" d=\"M" << coordinate(x) << ' ' << coordinate(y + r) << " L"
          << coordinate(x + r) << ' ' << coordinate(y - r * 0.8) << " L" << coordinate(x - r) << ' '
          << coordinate(y - r * 0.8) << " Z\"/>";
        break;
    // A rect is placed by its upper left corner, so half the side, 4.8, is taken off x and y to
    // centre the 9.6 wide square on the point.
    case Verdict::check:
        s << "<rect class=\"outside\" x=\"" << coordinate(x - r * 0.8) << "\" y=\"" << coordinate(y - r * 0.8)
          << "\" width=\"" << coordinate(r * 1.6) << "\" height=\"" << coordinate(r * 1.6) << "\"/>";
        break;
    // A diamond with its four corners 6 from the point, in a class of its own, so that it differs
    // from the outside marks in colour and in shape.
    case Verdict::unsure:
        s << "<path class=\"unsure\" d=\"M" << coordinate(x) << ' ' << coordinate(y - r) << " L"
          << coordinate(x + r) << ' ' << coordinate(y) << " L" << coordinate(x) << ' ' << coordinate(y + r)
          << " L" << coordinate(x - r) << ' ' << coordinate(y) << " Z\"/>";
        break;
    // A tension with no verdict is drawn like one within the band. The switch has no default, so a
    // new Verdict needs its own case here, or its mark would be an empty string.
    case Verdict::ok:
    case Verdict::none:
        s << "<circle class=\"ok\" cx=\"" << coordinate(x) << "\" cy=\"" << coordinate(y) << "\" r=\""
          << coordinate(r * 0.8) << "\"/>";
        break;
    }
    return s.str();
}

// A verdict as a class of the page's style: its word in lower case.
std::string verdict_class(Verdict v)
{
    // The style's cell rules, such as td.low and td.unsure, are matched by these words, so a
    // change to the text of a verdict has to be made in the style too. An empty word becomes
    // "none", for which the style has no rule, and the cell keeps its plain look.
    const std::string name = folded_case(verdict_text(v));
    return name.empty() ? "none" : name;
}

// Widths in SVG units: one guy's share of the chart, the room on the left for the percent labels,
// and the strip on the right. Slot k begins at left + slot * k, so the second guy's begins at 136.
constexpr double slot = 84, left = 52, right_margin = 10;

void write_chart(std::ostream& out, const Chart& chart)
{
    // Tensions that have a text but no number to place; they are gathered while the marks are
    // drawn and listed under the chart. The entries are already escaped when they are added.
    std::vector<std::string> not_charted;
    Scale s;
    s.step = chart.step;
    s.low = chart.low;
    s.high = chart.high;
    // The drawing grows with the number of guys: three give 52 + 252 + 10 = 314. The style scales
    // it to the width of the page through the viewBox.
    const double width = left + slot * static_cast<double>(chart.guys.size()) + right_margin;
    // The 40 below the plot holds two lines of text, the methods at 14 and the guy's label at 30.
    const double height = s.bottom + 40;
    out << "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << coordinate(width)
        << ' ' << coordinate(height) << "\" role=\"img\" aria-label=\"Tensions of the level in percent of "
        << "their design tension\" data-percent-top=\"" << coordinate(s.high) << "\" data-percent-bottom=\""
        << coordinate(s.low) << "\" data-y-top=\"" << coordinate(s.top) << "\" data-y-bottom=\""
        << coordinate(s.bottom) << "\">\n";
    // The grid and its labels.
    for (double p = s.low; p <= s.high + s.step / 2; p += s.step) {
        // The loop's bound has half a step added because p is a running sum and rounding could
        // carry it just past high, which would lose the top line. From 0 to 200 by 20 this draws
        // 11 lines. The step has to be above zero for the loop to end.
        const double y = s.y(p);
        out << "<line class=\"grid\" x1=\"" << coordinate(left) << "\" x2=\""
            << coordinate(width - right_margin) << "\" y1=\"" << coordinate(y) << "\" y2=\"" << coordinate(y)
            << "\"/><text x=\"" << coordinate(left - 4) << "\" y=\"" << coordinate(y + 4)
            << "\" text-anchor=\"end\">" << plain_number(p) << " %</text>\n";
    }
    // Each guy's band, with the design line over the bands and under the marks.
    for (std::size_t k = 0; k < chart.guys.size(); ++k) {
        const ChartGuy& g = chart.guys[k];
        const double x0 = left + slot * static_cast<double>(k);
        // A guy needs both edges for a band; with either one absent its slot stays white. The rect
        // starts at the upper edge, which has the smaller y, so the height comes out positive: 85
        // to 115 on a scale of 0 to 200 runs from y 109.25 to 140.75, 31.50 high. The 4 left free
        // at each side keeps neighbouring bands apart.
        if (g.band_low && g.band_high) {
            const double band_low = *g.band_low, band_high = *g.band_high;
            out << "<rect class=\"band\" data-guy=\"" << html_text(g.label) << "\" data-low=\""
                << fixed(band_low, 1) << "\" data-high=\"" << fixed(band_high, 1) << "\" x=\""
                << coordinate(x0 + 4) << "\" width=\"" << coordinate(slot - 8) << "\" y=\""
                << coordinate(s.y(band_high)) << "\" height=\"" << coordinate(s.y(band_low) - s.y(band_high))
                << "\"/>\n";
        }
    }
    // The line is drawn at 100 whatever the scale, so the chart's range has to take in 100 for it
    // to lie within the plot.
    const double y100 = s.y(100);
    out << "<line class=\"design\" data-percent=\"100\" x1=\"" << coordinate(left) << "\" x2=\""
        << coordinate(width - right_margin) << "\" y1=\"" << coordinate(y100) << "\" y2=\""
        << coordinate(y100) << "\"/>\n";
    // Each guy's two tensions and what they were.
    for (std::size_t k = 0; k < chart.guys.size(); ++k) {
        const ChartGuy& g = chart.guys[k];
        const double x0 = left + slot * static_cast<double>(k);
        // Escaped once here and then used as it is in attributes, titles and text below; escaping
        // it again would show the references themselves.
        const std::string label = html_text(g.label);
        const std::size_t methods = std::size(g.marks);
        for (std::size_t n = 0; n < methods; ++n) {
            const ChartMark& m = g.marks[n];
            // The methods side by side across the guy's slot, the first and
            // the last a third of it from its middle.
            const bool first = n == 0, last = n + 1 == methods;
            // Of two methods in the first slot the marks stand at 78.88 and 109.12; a middle one
            // of three would stand at half the slot, 94. The test for the first comes before the
            // division, so a single method does not divide by methods - 1, which is then zero.
            const double x = x0 + slot * (first  ? 0.32
                                          : last ? 0.68
                                                 : 0.32 + 0.36 * static_cast<double>(n) /
                                                              static_cast<double>(methods - 1));
            const std::string& now = m.percent_text;
            const std::string& before = m.before_text;
            const bool has_now = m.percent.has_value(), has_before = m.before.has_value();
            // The zeros only fill the gap: p is used where has_now holds and q where has_before
            // holds, so an absent tension is not drawn at 0 %.
            const double p = m.percent.value_or(0), q = m.before.value_or(0);
            // SVG paints in the order written, so this line, the earlier ring and the error bar
            // come before the mark, which then lies on top of them.
            if (has_now && has_before)
                out << "<line class=\"moved-line\" x1=\"" << coordinate(x) << "\" x2=\"" << coordinate(x)
                    << "\" y1=\"" << coordinate(s.y(q)) << "\" y2=\"" << coordinate(s.y(p)) << "\"/>\n";
            // The ring is drawn even when there is no tension now, so a guy measured only last
            // time still shows where it stood.
            if (has_before)
                out << "<circle class=\"previous\" data-guy=\"" << label << "\" data-method=\"" << m.method
                    << "\" data-percent=\"" << before << "\" data-x=\"" << coordinate(x) << "\" data-y=\""
                    << coordinate(s.y(q)) << "\" cx=\"" << coordinate(x) << "\" cy=\"" << coordinate(s.y(q))
                    << "\" r=\"6\"><title>" << label << ' ' << m.method << " then " << before
                    << " % of design</title></circle>\n";
            // The interval belongs to the present tension and is left out when that has no number
            // to plot.
            if (has_now)
                if (const auto& bar = m.bar) {
                    // An open upper end runs to the top of the chart.
                    const double y_low = s.y(bar->first), y_high = s.y(std::min(bar->second, s.high));
                    // data-high keeps the true upper end, or "inf" when it is open, while the y
                    // beside it may have been cut to the top of the chart: an interval of 90 to
                    // infinity on a scale up to 200 is drawn to y 20.00. The cut also keeps an
                    // infinite number out of the coordinates.
                    out << "<g class=\"error-bar\" data-guy=\"" << label << "\" data-method=\"" << m.method
                        << "\" data-low=\"" << fixed(bar->first, 1) << "\" data-high=\""
                        << (std::isfinite(bar->second) ? fixed(bar->second, 1) : std::string("inf"))
                        << "\" data-y-low=\"" << coordinate(y_low) << "\" data-y-high=\""
                        << coordinate(y_high) << "\"><line x1=\"" << coordinate(x) << "\" x2=\""
                        << coordinate(x) << "\" y1=\"" << coordinate(y_low) << "\" y2=\""
                        << coordinate(y_high) << "\"/>";
                    // The short strokes across the two ends of the bar, 8 wide.
                    for (const double y : {y_low, y_high})
                        out << "<line x1=\"" << coordinate(x - 4) << "\" x2=\"" << coordinate(x + 4)
                            << "\" y1=\"" << coordinate(y) << "\" y2=\"" << coordinate(y) << "\"/>";
                    out << "</g>\n";
                }
            if (has_now) {
                const std::string verdict = verdict_class(m.verdict);
                out << "<g class=\"mark " << verdict << "\" data-guy=\"" << label << "\" data-method=\""
                    << m.method << "\" data-percent=\"" << now << "\" data-verdict=\"" << verdict
                    << "\" data-x=\"" << coordinate(x) << "\" data-y=\"" << coordinate(s.y(p)) << "\"><title>"
                    << label << ' ' << m.method << ' ' << now << " % of design</title>"
                    << shape(x, s.y(p), m.verdict) << "</g>\n";
            } else if (!now.empty()) {
                // A text without a number means the tension was there but could not be placed.
                // When both are absent nothing is said, as the method simply has no tension for
                // this guy.
                not_charted.push_back(label + " " + m.method + " " + html_text(now));
            }
            // The method's name in words: the first ends left of the guy's
            // middle, the last begins right of it, so the two stay apart;
            // any between stands under its mark.
            const double name_x = first ? x0 + slot / 2 - 2 : last ? x0 + slot / 2 + 2 : x;
            // In the first slot, whose middle is 94, the first name ends at 92 and the last begins
            // at 96. The names hang from the middle and not from their marks, so longer names grow
            // outward and do not meet.
            out << "<text x=\"" << coordinate(name_x) << "\" y=\"" << coordinate(s.bottom + 14)
                << "\" text-anchor=\""
                << (first  ? "end"
                    : last ? "start"
                           : "middle")
                << "\" font-size=\"7\">" << m.method << "</text>\n";
        }
        out << "<text x=\"" << coordinate(x0 + slot / 2) << "\" y=\"" << coordinate(s.bottom + 30)
            << "\" text-anchor=\"middle\" font-weight=\"600\">" << label << "</text>\n";
    }
    // Drawn last so that the bands and grid lines do not cover the axis.
    out << "<line class=\"axis\" x1=\"" << coordinate(left) << "\" x2=\"" << coordinate(left) << "\" y1=\""
        << coordinate(s.top) << "\" y2=\"" << coordinate(s.bottom) << "\"/>\n</svg>\n";
    if (!not_charted.empty()) {
        out << "<p class=\"note\">Not charted (too large to print):";
        for (const std::string& n : not_charted)
            out << ' ' << n << ';';
        out << "</p>\n";
    }
}

constexpr const char* legend = R"(<ul class="legend">
<li><svg width="14" height="14" viewBox="0 0 14 14"><circle cx="7" cy="7" r="5" fill="#1f5fa8"/></svg> within the band</li>
<li><svg width="14" height="14" viewBox="0 0 14 14"><path d="M7 1 L13 12 L1 12 Z" fill="#c0392b"/></svg> above the band</li>
<li><svg width="14" height="14" viewBox="0 0 14 14"><path d="M7 13 L13 2 L1 2 Z" fill="#c0392b"/></svg> below the band</li>
<li><svg width="14" height="14" viewBox="0 0 14 14"><path d="M7 1 L13 7 L7 13 L1 7 Z" fill="#d68910"/></svg> UNSURE: the interval reaches across an edge of the band</li>
<li><svg width="14" height="14" viewBox="0 0 14 14"><line x1="7" x2="7" y1="1" y2="13" stroke="#333" stroke-width="1.2"/><line x1="4" x2="10" y1="1" y2="1" stroke="#333" stroke-width="1.2"/><line x1="4" x2="10" y1="13" y2="13" stroke="#333" stroke-width="1.2"/></svg> the tension's interval</li>
<li><svg width="14" height="14" viewBox="0 0 14 14"><rect x="2" y="2" width="10" height="10" fill="#c0392b"/></svg> CHECK: a negative tension</li>
<li><svg width="14" height="14" viewBox="0 0 14 14"><circle cx="7" cy="7" r="5" fill="none" stroke="#555" stroke-width="1.5"/></svg> previous inspection</li>
<li><svg width="22" height="14" viewBox="0 0 22 14"><rect x="0" y="2" width="22" height="10" fill="#d6ecd2"/><line x1="0" x2="22" y1="7" y2="7" stroke="#1b7a1b" stroke-width="1.5" stroke-dasharray="6 3"/></svg> band, and the design tension (100 %)</li>
</ul>
)";

// A table of the guys of a section: every cell the text of its column, as
// in the other formats, a verdict in its colour.
void write_guy_table(std::ostream& out, const Section& t, const char* kind)
{
    // kind is the table's class; the wrapping div is what scrolls when the table is wider than the
    // screen.
    out << "<div class=\"wrap\"><table class=\"" << kind << "\">\n<thead><tr>";
    for (const DocColumn& c : t.columns)
        out << "<th" << (c.words ? " class=\"words\"" : "") << " scope=\"col\">" << html_text(c.title)
            << "</th>";
    out << "</tr></thead>\n<tbody>\n";
    // The section hands over its rows one at a time. A row must have a cell for each column, in
    // the same order, because both are read with the same index; the first cell must hold its
    // label in words.
    t.rows([&](const CellRow& row) {
        // The first column is the guy's label.
        out << "<tr data-guy=\"" << html_text(row.front().value.words) << "\">";
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            const DocColumn& c = t.columns[i];
            const Cell& cell = row[i];
            // The class list is built up from the column, the verdict and the move. For a column
            // of numbers it begins with a space, as in " low", which HTML ignores between class
            // names; with nothing to add the attribute is left out.
            std::string cls = c.words ? "words" : "";
            if (cell.verdict) {
                cls += ' ';
                cls += verdict_class(*cell.verdict);
            }
            if (cell.moved)
                cls += " moved";
            out << "<td data-column=\"" << c.name << "\"" << (cls.empty() ? "" : " class=\"" + cls + "\"")
                << ">" << html_lines(cell_text(c, cell.value)) << "</td>";
        }
        out << "</tr>\n";
    });
    out << "</tbody></table></div>\n";
}

// The level's tables: what was judged and how, then what changed since.
void write_level_tables(std::ostream& out, const LevelPart& part)
{
    for (const Section& t : part.tables)
        write_guy_table(out, t, t.name.c_str());
}

void write_heading(std::ostream& out, const Document& d)
{
    const Heading& h = d.heading;
    const std::string& title = d.title;
    // The policy and the style go in as they are: a browser does not decode references inside a
    // style element, so escaping the quotes in it would break its rules. The policy has to go on
    // allowing inline style, for this element and for the one write_mast adds.
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta http-equiv=\"Content-Security-Policy\" content=\"" << policy << "\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        << "<title>Site report: " << html_text(title) << "</title>\n<style>" << style << "</style>\n</head>\n"
        << "<body>\n<header class=\"keep\">\n<h1>Site report: " << html_text(title) << "</h1>\n"
        << "<dl class=\"heading\">\n";
    // An empty value leaves out the whole row, so the list has no name without a value.
    const auto item = [&](const char* name, const std::string& value, const char* id) {
        if (!value.empty())
            out << "<dt>" << name << "</dt><dd id=\"" << id << "\">" << html_text(value) << "</dd>\n";
    };
    item("Site", h.site_name, "site");
    item("Date", h.date, "date");
    item("Inspector", h.inspector, "inspector");
    item("Readings", h.source, "source");
    if (d.previous)
        item("Previous inspection", d.previous->source, "previous");
    out << "</dl>\n<p>" << d.guy_count << (d.guy_count == 1 ? " guy" : " guys") << " from " << d.readings
        << (d.readings == 1 ? " reading" : " readings");
    // Sends the reader to the section that write_refused adds at the end; that section appears
    // whether or not rows were refused.
    if (h.refused > 0)
        out << "; " << h.refused << (h.refused == 1 ? " row" : " rows") << " left out, see Refused rows";
    out << ".</p>\n";
}

// Which guys are outside the tolerance, by which method, before the
// details: the verdicts of the text report.
void write_summary(std::ostream& out, const Document& d)
{
    out << "<p id=\"verdict\">" << d.verdicts_title() << "</p>\n";
    // The list is opened only when there is something to put in it; otherwise the title above
    // stands alone.
    if (d.any_outside()) {
        out << "<ul class=\"outside-list\">\n";
        d.each_to_do([&](const ToDo& item) {
            out << "<li><b>" << html_text(item.label) << "</b>: " << html_text(item.found);
            if (!item.action.empty())
                out << "<br><span class=\"do\">" << html_text(item.action) << "</span>";
            out << "</li>\n";
        });
        out << "</ul>\n";
    }
    // Closes the header that write_heading left open, so the summary stays on one printed page
    // with the title.
    out << "</header>\n";
}

// The notes of the guys' readings, and why a guy could not be judged.
void write_guy_notes(std::ostream& out, const LevelPart& part)
{
    if (part.notes.empty())
        return;
    out << "<ul class=\"notes\">\n";
    for (const GuyNote& n : part.notes)
        out << "<li data-guy=\"" << html_text(n.label) << "\"" << (n.check ? " class=\"check\"" : "")
            << "><b>" << html_text(n.label) << "</b>: " << html_lines(n.text) << "</li>\n";
    out << "</ul>\n";
}

// The net horizontal pull of the level on the tower by each method, as the
// CSV report gives it; without azimuths, the spread of the pulls.
void write_balance(std::ostream& out, const LevelPart& part)
{
    // Both sentences are gathered over all methods before either is written, because the spread is
    // given only when no method has a net pull.
    std::string net, spread;
    for (const LevelPull& m : part.pulls) {
        // One part for each method that has a pull, joined by semicolons since the parts have
        // commas inside them. The direction is added only when there is one.
        if (!m.pull.empty())
            net += std::string(net.empty() ? "" : "; ") + m.method + " <span data-column=\"" + m.column +
                   "\">" + html_text(m.pull) + "</span> " + m.unit + " (" + html_text(m.percent) +
                   " % of the mean horizontal pull)" +
                   (m.toward.empty() ? "" : ", toward " + html_text(m.toward) + " deg");
        if (!m.spread.empty())
            spread += std::string(spread.empty() ? "" : ", ") + m.method + " " + html_text(m.spread) + " %";
    }
    // One net pull is enough to leave the spreads out, even those of other methods; with neither,
    // no paragraph is written.
    if (!net.empty())
        out << "<p class=\"balance\">Net horizontal pull on the tower: " << net << ".</p>\n";
    else if (!spread.empty())
        out << "<p class=\"balance\">Without the azimuths of the anchors, the spread of the horizontal "
               "pulls: "
            << spread << " of their mean.</p>\n";
}

std::string spread_text(const Field& f)
{
    // A blank field would print as nothing, so the word stands in for it. The percent sign follows
    // numbers only: a field that holds words keeps them without a unit.
    if (f.kind == Field::blank)
        return "none";
    return html_text(f.text()) + (f.is_number() ? " %" : "");
}

void write_levels(std::ostream& out, const Document& d)
{
    for (std::size_t n = 0; n < d.level_count(); ++n) {
        // Levels count from zero in the document and from one on the page, so index 0 becomes
        // "Level 1" with the id level-1.
        const LevelPart part = d.level_part(n);
        out << "<section class=\"level\" id=\"level-" << n + 1 << "\" data-height=\"" << part.height
            << "\">\n<h2>Level " << n + 1 << ": guys at " << part.height
            << (part.name.empty() ? "" : " (" + html_text(part.name) + ")") << "</h2>\n";
        write_chart(out, part.chart);
        out << legend;
        write_level_tables(out, part);
        write_guy_notes(out, part);
        write_balance(out, part);
        out << "<p class=\"note\">%: percent of the design tension.";
        // The sentence is written if at least one method has a text for its spread; the methods
        // without one then read "none" within it.
        if (std::any_of(std::begin(part.spreads), std::end(part.spreads),
                        [](const LevelPart::MethodSpread& m) { return !m.spread.text().empty(); })) {
            out << " Spread between the guys, in percent of their mean tension:";
            // The first entry is known by its address in the array, which works only because m is
            // a reference; a copy would have an address of its own and every entry would get a
            // comma.
            for (const LevelPart::MethodSpread& m : part.spreads)
                out << (&m == part.spreads ? " " : ", ") << m.method << " " << spread_text(m.spread);
            out << ".";
        }
        out << "</p>\n</section>\n";
    }
    // Guys that belong to no level get their tables and notes but no chart, legend or balance,
    // which are made for a level.
    if (const std::optional<LevelPart> part = d.no_level_part()) {
        out << "<section class=\"level\" id=\"no-level\">\n<h2>Guys at no level</h2>\n";
        write_level_tables(out, *part);
        write_guy_notes(out, *part);
        out << "</section>\n";
    }
}

// The labels of these guys, one after another.
std::string joined_labels(const std::vector<std::string>& labels)
{
    std::string s;
    for (const std::string& label : labels)
        s += (s.empty() ? "" : ", ") + html_text(label);
    return s;
}

void write_since(std::ostream& out, const Document& d, const Previous& since)
{
    out << "<section class=\"since keep\" id=\"since\">\n<h2>Since the previous inspection</h2>\n"
        << "<p>Compared with " << html_text(since.source)
        << ": a guy has moved when either tension changed by more than " << percent_text(since.tolerance)
        << " of its design tension.</p>\n<ul>\n"
        << "<li id=\"moved\">Moved: " << (d.moved_guys.empty() ? "none" : joined_labels(d.moved_guys))
        << "</li>\n"
        << "<li id=\"new\">New: " << (d.new_guys.empty() ? "none" : joined_labels(d.new_guys)) << "</li>\n"
        << "<li id=\"gone\">Gone: ";
    // The rows come through a callback without a count beforehand, so this flag does two jobs: it
    // places the commas and, still true afterwards, shows that no guy is gone.
    bool first = true;
    const Section& gone = d.gone_records;
    // The columns of this section are read by position: the label, then the intercept and the
    // pulse tension in percent of design. Changing their order in gone_records would put the
    // figures under the wrong words here.
    gone.rows([&](const CellRow& row) {
        const std::string label = html_text(row[0].value.words);
        out << (first ? "" : ", ") << "<span data-guy=\"" << label << "\">" << label << " (then intercept "
            << html_text(cell_text(gone.columns[1], row[1].value)) << " %, pulse "
            << html_text(cell_text(gone.columns[2], row[2].value)) << " % of design)</span>";
        first = false;
    });
    if (first)
        out << "none";
    out << "</li>\n</ul>\n</section>\n";
}

void write_refused(std::ostream& out, const Heading& h)
{
    out << "<section class=\"refused\" id=\"refused\">\n<h2>Refused rows</h2>\n";
    // The section is written even when nothing was refused, so the reader is told so and does not
    // have to infer it from a gap.
    if (h.refused == 0) {
        out << "<p>None: every row was used.</p>\n</section>\n";
        return;
    }
    out << "<p>" << h.refused << (h.refused == 1 ? " row was" : " rows were")
        << " left out of the report and are not judged:</p>\n<ul>\n";
    for (const Problem& p : h.messages)
        out << "<li>" << html_text(message_of(h.source, p)) << "</li>\n";
    out << "</ul>\n";
    // The messages kept may be fewer than were raised; the count of the others is given so that
    // the list is not taken for complete.
    if (h.messages_not_kept > 0)
        out << "<p>" << h.messages_not_kept << " more messages are not shown.</p>\n";
    out << "</section>\n";
}

// Declared here because write_warnings uses it before its definition.
std::string page_words(const std::string& words);

// The warnings about rows that were used, when there are any.
void write_warnings(std::ostream& out, const Document& d)
{
    if (d.warning_lines.empty())
        return;
    out << "<section class=\"refused\" id=\"warnings\">\n<h2>Warnings</h2>\n<p>"
        << page_words(Document::warnings_title) << "</p>\n<ul>\n";
    for (const std::string& w : d.warning_lines)
        out << "<li>" << html_text(w) << "</li>\n";
    out << "</ul>\n</section>\n";
}

// Words of the page's own, which hold no text from the input: only what
// HTML would take for markup is written as a character reference, and a
// square as the one every editor of the page shows.
std::string page_words(const std::string& words)
{
    std::string text;
    // Quotes stay as they are, so the result is fit for element content but not for an attribute.
    // The last arm is a std::string, which makes the whole expression one and lets a single
    // character and a reference share it.
    for (const char c : words)
        text += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return text;
}

// The assumptions, those of the charts among them.
void write_assumptions(std::ostream& out, const Document& d)
{
    out << "<section class=\"assumptions keep\" id=\"assumptions\">\n<h2>Assumptions</h2>\n<ul>\n";
    for (const Assumption& a : d.assumptions) {
        // Text marked charts_only is the page's own wording and takes the lighter escape; the
        // other assumptions are treated like input.
        std::string text = a.charts_only ? page_words(a.text) : html_text(a.text);
        // Done after the escaping, or the ampersand of the new reference would itself be escaped.
        // The search goes on from the place just replaced, and the reference has no square sign in
        // it, so the loop ends. The length is taken from the literal because the sign is more than
        // one byte in UTF-8.
        for (std::size_t at = text.find("\u00b2"); at != std::string::npos; at = text.find("\u00b2", at))
            text.replace(at, std::string_view("\u00b2").size(), "&#178;");
        out << "<li>" << text << "</li>\n";
    }
    out << "</ul>\n</section>\n";
}

// What the report's words mean, and the standards behind them.
void write_glossary(std::ostream& out, const Document& d)
{
    if (d.glossary.empty())
        return;
    out << "<section class=\"assumptions keep\" id=\"glossary\">\n<h2>Words used in this report</h2>\n<dl>\n";
    // Terms that matter only to the tables of other formats are passed over.
    for (const auto& [term, meaning, tables_only] : d.glossary)
        if (!tables_only)
            out << "<dt>" << html_text(term) << "</dt><dd>" << html_text(meaning) << "</dd>\n";
    out << "</dl>\n</section>\n";
}

std::string svg_number(double v) { return fixed(v, 2); }

// One view of the mast: the offset across the view (east in the view from
// the south, north in the view from the east) against the elevation, the
// envelope of 1/400 from the base, each elevation's interval as a bar, and
// at each guy level the net pull's part across the view as an arrow.
void write_view(std::ostream& out, const Profile& view, Units units)
{
    // Used for printed figures only. Positions are ratios of feet to feet and the data attributes
    // stay in feet, so the drawing is the same in either system.
    const auto unit = [&](double ft) { return units == Units::si ? to_si(Quantity::length, ft) : ft; };
    const bool east = view.east;
    const double top = view.top_ft, extent = view.extent_ft;
    // y_of divides by the top elevation, so a view without height is left out whole, before
    // anything of its figure is written.
    if (top <= 0)
        return;
    const double width = 300, height = 360, left = 50, right = 20, upper = 20, lower = 36;
    // From -extent to +extent across the 230 between the margins: zero offset lies at 165, the
    // edges at 50 and 280. With an extent of 2 ft, an offset of 1 ft lands at 222.50. The extent
    // must be above zero.
    const auto x_of = [&](double ft) { return left + (ft + extent) / (2 * extent) * (width - left - right); };
    // The base is at 324 and the top at 20, with 304 between them. The two scales are independent,
    // so a lean looks far larger than it is.
    const auto y_of = [&](double ft) { return upper + (1 - ft / top) * (height - upper - lower); };
    const char* axis = east ? "east" : "north";
    out << "<figure class=\"keep profile\"><svg class=\"mast-profile\" xmlns=\"http://www.w3.org/2000/svg\" "
           "viewBox=\"0 0 "
        << svg_number(width) << " " << svg_number(height) << "\" role=\"img\" aria-label=\"the mast's offset "
        << axis << " against its elevation\" data-axis=\"" << axis << "\" data-extent-ft=\""
        << fixed(extent, 6) << "\" data-top-ft=\"" << svg_number(top) << "\" data-x-left=\""
        << svg_number(left) << "\" data-x-right=\"" << svg_number(width - right) << "\" data-y-top=\""
        << svg_number(upper) << "\" data-y-bottom=\"" << svg_number(height - lower) << "\">\n";
    // The envelope: 1/400 of the elevation either way.
    out << "<path class=\"band\" d=\"M" << svg_number(x_of(0)) << " " << svg_number(y_of(0)) << " L"
        << svg_number(x_of(top * view.envelope)) << " " << svg_number(y_of(top)) << " L"
        << svg_number(x_of(-top * view.envelope)) << " " << svg_number(y_of(top)) << " Z\"/>\n";
    // The upright axis stands at zero offset, where a plumb mast would be, and not at the edge of
    // the plot.
    out << "<line class=\"axis\" x1=\"" << svg_number(x_of(0)) << "\" x2=\"" << svg_number(x_of(0))
        << "\" y1=\"" << svg_number(y_of(0)) << "\" y2=\"" << svg_number(y_of(top)) << "\"/>\n";
    out << "<line class=\"axis\" x1=\"" << svg_number(left) << "\" x2=\"" << svg_number(width - right)
        << "\" y1=\"" << svg_number(y_of(0)) << "\" y2=\"" << svg_number(y_of(0)) << "\"/>\n";
    out << "<text x=\"" << svg_number(width / 2) << "\" y=\"" << svg_number(height - 8)
        << "\" text-anchor=\"middle\">offset " << axis << ", " << (units == Units::si ? "m" : "ft")
        << ": edges at " << fixed(unit(extent), 3) << " either way</text>\n";
    // The mast's path grows with the points in the order they come, "M" for the first and "L" for
    // the rest, so they have to be sorted along the mast for the line not to double back.
    std::string line;
    for (const ProfilePoint& e : view.points) {
        const double off = e.offset_ft;
        const double x = x_of(off), y = y_of(e.elevation_ft);
        line += (line.empty() ? "M" : " L") + svg_number(x) + " " + svg_number(y);
        const std::optional<ShapeVerdict> v = e.plumb;
        // An elevation without a verdict looks like one within the envelope; whatever is neither
        // within nor outside is drawn as unsure.
        const char* cls = !v || *v == ShapeVerdict::within ? "ok"
                          : *v == ShapeVerdict::outside    ? "outside"
                                                           : "unsure";
        out << "<line class=\"error-bar\" x1=\"" << svg_number(x_of(off - e.uncertainty_ft)) << "\" x2=\""
            << svg_number(x_of(off + e.uncertainty_ft)) << "\" y1=\"" << svg_number(y) << "\" y2=\""
            << svg_number(y) << "\"/>\n";
        out << "<circle class=\"" << cls << "\" cx=\"" << svg_number(x) << "\" cy=\"" << svg_number(y)
            << "\" r=\"3.5\" data-elevation-ft=\"" << fixed(e.elevation_ft, 1) << "\" data-offset-ft=\""
            << fixed(off, 4) << "\"/>\n";
        out << "<text x=\"" << svg_number(left - 4) << "\" y=\"" << svg_number(y + 4)
            << "\" text-anchor=\"end\">" << fixed(unit(e.elevation_ft), 0) << "</text>\n";
        // Only an elevation with a net pull gets an arrow; the sign of the pull gives its side.
        if (e.pull_lb) {
            const double across = *e.pull_lb;
            // Scaled to the largest pull, which takes 0.3 of the 230, so 69; half of it toward the
            // negative side gives -34.5. most_pull_lb must not be zero when a point has a pull.
            const double length = across / view.most_pull_lb * (width - left - right) * 0.3;
            out << "<line class=\"pull\" x1=\"" << svg_number(x) << "\" x2=\"" << svg_number(x + length)
                << "\" y1=\"" << svg_number(y) << "\" y2=\"" << svg_number(y) << "\" data-pull-lb=\""
                << fixed(across, 1) << "\"/>\n";
            // The label starts 3 beyond the arrow's tip and runs away from the mast, to the left
            // for a negative pull. The figure is printed without its sign because the arrow
            // already shows the side.
            out << "<text x=\"" << svg_number(x + length + (length < 0 ? -3 : 3)) << "\" y=\""
                << svg_number(y - 5) << "\" text-anchor=\"" << (length < 0 ? "end" : "start") << "\">pull "
                << quantity_text(std::fabs(across), Quantity::force, 0, units) << "</text>\n";
        }
    }
    // Written after the loop, when the path is complete, so it lies over the points. Without
    // points there is no path, since an empty one would draw nothing.
    if (!line.empty())
        out << "<path class=\"mast\" d=\"" << line << "\"/>\n";
    out << "</svg><figcaption>Seen from the " << (east ? "south" : "east") << ": offset " << axis
        << " against elevation; shaded, 1/400 of the elevation from the base; arrows, each guy level's net "
           "pull across the view</figcaption></figure>\n";
}

// The mast's part: the profile of the mast in two views at right angles
// with the H/400 envelope, each guy level's net pull beside it, and the
// table of the elevations.
void write_mast(std::ostream& out, const MastPart& m, Units units)
{
    // The profile's own style, in the page only when it has a profile.
    out << "<style>\n"
           ".mast-profile{display:block;width:100%;height:auto;max-height:340px}\n"
           ".mast-profile text{font:11px sans-serif;fill:#222}\n"
           ".mast-profile .axis{stroke:#444;stroke-width:1}\n"
           ".mast-profile .band{fill:#d6ecd2}\n"
           ".mast-profile .ok{fill:#1f5fa8}\n"
           ".mast-profile .outside{fill:#c0392b}\n"
           ".mast-profile .unsure{fill:#d68910}\n"
           ".mast-profile .mast{fill:none;stroke:#1f5fa8;stroke-width:1.5}\n"
           ".mast-profile .error-bar{stroke:#333;stroke-width:1}\n"
           ".mast-profile .pull{stroke:#8e44ad;stroke-width:2}\n"
           ".profiles{display:grid;grid-template-columns:repeat(auto-fit,minmax(260px,1fr));gap:.5em}\n"
           ".profile{margin:0}\n.profile figcaption{font-size:.85em;color:#333}\n"
           "@media print{.mast-profile{max-height:75mm}}\n</style>\n";
    out << "<section class=\"plumb\">\n<h2>The mast's plumb and twist</h2>\n";
    out << "<p class=\"note\">From " << html_text(m.source) << ": " << m.elevations_sighted
        << (m.elevations_sighted == 1 ? " elevation" : " elevations") << " sighted.</p>\n";
    out << "<div class=\"profiles\">\n";
    // The two views are written with the same units and sit side by side when the page is wide
    // enough, by the grid in the style above.
    for (const Profile& view : m.views)
        write_view(out, view, units);
    out << "</div>\n";
    // One table of every column: a page scrolls it sideways.
    const Section& s = m.table;
    out << "<div class=\"wrap\"><table class=\"plumb\">\n<thead><tr>";
    for (const DocColumn& c : s.columns)
        out << "<th" << (c.words ? " class=\"words\"" : "") << " scope=\"col\">" << html_text(c.title)
            << "</th>";
    out << "</tr></thead>\n<tbody>\n";
    // Cells match columns by index, as in write_guy_table, but these rows are elevations and carry
    // no guy's label.
    s.rows([&](const CellRow& row) {
        out << "<tr>";
        for (std::size_t i = 0; i < s.columns.size(); ++i) {
            const DocColumn& c = s.columns[i];
            std::string cls = c.words ? "words" : "";
            // The verdicts other than ok and unsure share the class high, which the style colours
            // exactly as low and check, so the direction is not told apart here.
            if (row[i].verdict && *row[i].verdict != Verdict::ok)
                cls += *row[i].verdict == Verdict::unsure ? " unsure" : " high";
            out << "<td data-column=\"" << c.name << "\"" << (cls.empty() ? "" : " class=\"" + cls + "\"")
                << ">" << html_text(cell_text(c, row[i].value)) << "</td>";
        }
        out << "</tr>\n";
    });
    out << "</tbody></table></div>\n<ul class=\"note\">\n";
    for (const std::string& n : s.notes)
        out << "<li>" << html_text(n) << "</li>\n";
    out << "</ul>\n</section>\n";
}

}  // namespace

Result<> write_html(std::ostream& out, const Document& d)
{
    // These two belong together and in this order: the first leaves the header open and the second
    // closes it.
    write_heading(out, d);
    write_summary(out, d);
    write_levels(out, d);
    // The mast's section and the comparison are written only when the document has them; the
    // refused rows and the assumptions follow in any case, while the warnings and the glossary
    // leave themselves out when they are empty.
    if (d.mast)
        write_mast(out, *d.mast, d.units);
    if (d.previous)
        write_since(out, d, *d.previous);
    write_refused(out, d.heading);
    write_warnings(out, d);
    write_assumptions(out, d);
    write_glossary(out, d);
    out << "</body>\n</html>\n";
    return {};
}
