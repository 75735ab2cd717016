// The report as JSON: the settings, every guy with every result, the levels
// and the previous inspection.
#include "formats.h"
#include "plumb_report.h"

#include <span>

namespace {

// A JSON object written member by member, at one indent.
class JsonObject {
public:
    JsonObject(std::ostream& out, int indent) : out_(out), indent_(indent) { out_ << "{"; }
    void raw(const char* name, const std::string& value) { begin(name) << value; }
    // The name of a member whose value the caller writes.
    std::ostream& begin(const std::string& name)
    {
        out_ << (first_ ? "\n" : ",\n") << std::string(static_cast<std::size_t>(indent_ + 2), ' ')
             << json_string(name) << ": ";
        first_ = false;
        return out_;
    }
    void close() { out_ << "\n" << std::string(static_cast<std::size_t>(indent_), ' ') << "}"; }

private:
    std::ostream& out_;
    int indent_;
    bool first_ = true;
};

// The guy's members in the order of the columns; the columns of one group,
// which stand together, make one object on one line.
void write_guy(std::ostream& out, const Document& d, const GuyView& view)
{
    JsonObject o(out, 4);
    std::string group;
    const char* group_name = nullptr;
    const auto end_group = [&] {
        if (group_name != nullptr)
            o.raw(group_name, group + "}");
        group_name = nullptr;
    };
    for (const OutputColumn& c : d.columns()) {
        if (!(c.shown & in_json))
            continue;
        if (c.group == nullptr || group_name == nullptr || std::string_view(c.group) != group_name)
            end_group();
        if (c.json != nullptr) {
            c.json(o.begin(c.key()), view);
        } else if (c.group == nullptr) {
            o.raw(c.key(), json_text(c, value_of(c, view)));
        } else {
            if (group_name == nullptr)
                group.assign(1, '{');
            else
                group += ", ";
            group_name = c.group;
            group += json_string(c.key()) + ": " + json_text(c, value_of(c, view));
        }
    }
    end_group();
    o.close();
}

// The members written null for a result too large, with the reason, as one
// object: {"pounds": "too big for the worksheet's field, ..."}.
class WhyNull {
public:
    void add(const std::string& member, const Value& v)
    {
        const std::string why = null_reason(v);
        if (!why.empty())
            members_ += (members_.empty() ? "" : ", ") + json_string(member) + ": " + json_string(why);
    }
    std::string json() const { return "{" + members_ + "}"; }

private:
    std::string members_;
};

// The balance of a level by one method as one object, null when it has none.
std::string balance_json(const Document& d, const BalanceView& v)
{
    if (!v.balance.known)
        return "null";
    std::string s = "{";
    for (const BalanceColumn& c : balance_columns_in(d.site.units))
        if (c.shown & in_json)
            s += (s.size() == 1 ? "\"" : ", \"") + std::string(c.name) +
                 "\": " + json_text(c.decimals, value_of(c, v));
    return s + "}";
}

void write_level(std::ostream& out, const Document& d, const Level& l)
{
    const LevelView v{d.site, l};
    out << "{";
    bool first = true;
    WhyNull why_null;
    for (const LevelColumn& c : level_columns_in(d.site.units)) {
        out << (first ? "" : ", ") << json_string(c.name) << ": ";
        first = false;
        if (c.json != nullptr) {
            c.json(out, v);
        } else {
            const Value value = value_of(c, v);
            why_null.add(c.name, value);
            out << json_text(c.decimals, value);
        }
    }
    out << ", \"intercept_balance\": " << balance_json(d, {d.site, l, l.intercept_balance, "intercept"})
        << ", \"pulse_balance\": " << balance_json(d, {d.site, l, l.pulse_balance, "pulse"})
        << ", \"why_null\": " << why_null.json() << "}";
}

// The earlier inspection: its file, the tolerance, and the guys that are
// new, moved or gone (with their tensions then, in percent of their design).
void write_since(std::ostream& out, const Site& site, const Since& since)
{
    JsonObject o(out, 2);
    o.raw("source", json_string(since.source));
    o.raw("tolerance_percent_of_design", fixed(since.tolerance, decimals::percent));
    const auto labels = [&](const char* what) {
        std::ostream& list = o.begin(what);
        list << "[";
        bool first = true;
        for (std::size_t i = 0; i < site.guys.size(); ++i)
            if (since_text(since.changes[i]) == std::string_view(what)) {
                list << (first ? "" : ", ") << json_string(site.guys[i].label);
                first = false;
            }
        list << "]";
    };
    labels("new");
    labels("moved");
    std::ostream& gone = o.begin("gone");
    gone << "[";
    for (std::size_t k = 0; k < since.gone.size(); ++k) {
        const Guy& e = since.earlier.guys[since.gone[k]];
        const GuyResults then = results_of(since.earlier, e, false);
        const Field intercept = percent_of_design(then, then.intercept_tension),
                    pulse = percent_of_design(then, then.pulse_tension);
        WhyNull why_null;
        why_null.add("intercept_percent", Value::of(intercept));
        why_null.add("pulse_percent", Value::of(pulse));
        gone << (k == 0 ? "\n    " : ",\n    ") << "{\"guy\": " << json_string(e.label)
             << ", \"intercept_percent\": " << json_value(intercept)
             << ", \"pulse_percent\": " << json_value(pulse) << ", \"why_null\": " << why_null.json() << "}";
    }
    gone << (since.gone.empty() ? "]" : "\n  ]");
    o.close();
}

// A list written an item at a time, one item a line.
template <class F>
void write_list(std::ostream& out, std::size_t count, F item)
{
    out << "[";
    for (std::size_t i = 0; i < count; ++i) {
        out << (i == 0 ? "\n    " : ",\n    ");
        item(i);
    }
    out << (count == 0 ? "]" : "\n  ]");
}

}  // namespace

Result<> write_json(std::ostream& out, const Document& d)
{
    const Site& site = d.site;
    const ReportHeading& h = d.heading;
    const Settings& s = site.settings;
    JsonObject top(out, 0);
    top.raw("source", json_string(h.source));
    std::string band = "[";
    band += fixed(s.band_low, decimals::percent);
    band += ", ";
    band += fixed(s.band_high, decimals::percent);
    top.raw("band_percent", band + "]");
    top.raw("target_percent", fixed(s.target, decimals::percent));
    top.raw("verdict", json_string(s.band ? "band" : "design tension"));
    top.raw("tolerance_percent", fixed(s.tolerance, decimals::percent));
    top.raw("check_limit_percent", fixed(s.check_limit, decimals::percent));
    top.raw("units", json_string(site.units == Units::si ? "si" : "us"));
    top.raw("readings", std::to_string(site.readings));
    top.raw("rows_left_out", std::to_string(h.refused));
    // Every refused row's messages, as many as are kept, and how many more.
    write_list(top.begin("refused_rows"), h.messages.size(), [&](std::size_t i) {
        const Problem& p = h.messages[i];
        out << "{\"line\": " << p.line
            << ", \"column\": " << (p.column.empty() ? std::string("null") : json_string(p.column))
            << ", \"reason\": " << json_string(p.reason)
            << ", \"guy\": " << (p.guy.empty() ? std::string("null") : json_string(p.guy)) << "}";
    });
    top.raw("refused_rows_not_listed", std::to_string(h.messages_not_kept));
    // The warnings about rows that were used, as many as are kept.
    write_list(top.begin("warnings"), h.warnings.size(), [&](std::size_t i) {
        const Problem& p = h.warnings[i];
        out << "{\"line\": " << p.line
            << ", \"column\": " << (p.column.empty() ? std::string("null") : json_string(p.column))
            << ", \"reason\": " << json_string(p.reason)
            << ", \"guy\": " << (p.guy.empty() ? std::string("null") : json_string(p.guy)) << "}";
    });
    write_list(top.begin("guys"), site.guys.size(),
               [&](std::size_t i) { write_guy(out, d, d.view_of(site.guys[i])); });
    write_list(top.begin("levels"), site.levels.size(),
               [&](std::size_t i) { write_level(out, d, site.levels[i]); });
    if (h.since != nullptr)
        write_since(top.begin("previous"), site, *h.since);
    if (h.plumb != nullptr) {
        write_plumb_json(top.begin("plumb"), d, *h.plumb);
        write_plumb_json_notes(top.begin("plumb_file"), d, *h.plumb);
    }
    top.close();
    out << '\n';
    return {};
}
