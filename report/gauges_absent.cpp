// The site report in the page reads the page's log alone, which has no gauge
// readings, and takes no file of charts: the charts' reader, their curves
// and the chart made on site stay out of the page, which holds its size.
// A gauge reading that reaches it all the same is told, never dropped
// without a word.
#include "gauges.h"

Result<> check_gauge_readings(const std::string& charts_file, const std::string& source, const Site& site,
                              std::ostream& err, long long& left_out, bool)
{
    if (!charts_file.empty())
        return Refusal{"gauge charts are not in the page"};
    if (!site.gauge_readings.empty())
        err << source << ": gauge readings not used\n";
    left_out += static_cast<long long>(site.gauge_readings.size());
    return {};
}

Result<> write_gauge_chart_file(const std::string&, const std::string&, const Site&, std::ostream&)
{
    return Refusal{"gauge charts are not in the page"};
}
