// The report as JSON: the settings, every guy with every result, the levels
// and the previous inspection.
#include "formats.h"
#include "in_order.h"

#include <sstream>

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

// A record's members in the order of its columns, each on a line of its
// own; the columns of one group, which stand together, make one object on
// one line.
void write_record(std::ostream& out, const Section& s, const CellRow& row)
{
    JsonObject o(out, 4);
    std::string group;
    const std::string* group_name = nullptr;
    const auto end_group = [&] {
        if (group_name != nullptr)
            o.raw(group_name->c_str(), group + "}");
        group_name = nullptr;
    };
    for (std::size_t i = 0; i < s.columns.size(); ++i) {
        const DocColumn& c = s.columns[i];
        const Cell& cell = row[i];
        if (c.group.empty() || group_name == nullptr || c.group != *group_name)
            end_group();
        if (!cell.json.empty()) {
            o.raw(c.key.c_str(), cell.json);
        } else if (c.group.empty()) {
            o.raw(c.key.c_str(), json_text(c, cell.value));
        } else {
            if (group_name == nullptr)
                group.assign(1, '{');
            else
                group += ", ";
            group_name = &c.group;
            group += json_string(c.key) + ": " + json_text(c, cell.value);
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

// A record on one line, and last the members it writes null for a result
// too large, with the reason.
void write_record_line(std::ostream& out, const Section& s, const CellRow& row)
{
    out << "{";
    WhyNull why_null;
    for (std::size_t i = 0; i < s.columns.size(); ++i) {
        const DocColumn& c = s.columns[i];
        out << (i == 0 ? "" : ", ") << json_string(c.key) << ": ";
        if (!row[i].json.empty()) {
            out << row[i].json;
        } else {
            why_null.add(c.key, row[i].value);
            out << json_text(c, row[i].value);
        }
    }
    out << ", \"why_null\": " << why_null.json() << "}";
}

// A record on one line, each member by its column.
void write_member_line(std::ostream& out, const Section& s, const CellRow& row)
{
    out << "{";
    for (std::size_t i = 0; i < s.columns.size(); ++i)
        out << (i == 0 ? "" : ", ") << json_string(s.columns[i].key) << ": "
            << (row[i].json.empty() ? json_text(s.columns[i], row[i].value) : row[i].json);
    out << "}";
}

// The mast's file: its name, the twist limit and what could not be worked
// out.
void write_plumb_file(std::ostream& out, const MastPart& m)
{
    out << "{\"source\": " << json_string(m.source) << ", \"twist_limit_deg\": "
        << (m.twist_limit_deg ? fixed(*m.twist_limit_deg, 2) : std::string("null")) << ", \"notes\": [";
    for (std::size_t i = 0; i < m.notes.size(); ++i)
        out << (i == 0 ? "" : ", ") << json_string(m.notes[i]);
    out << "]}";
}

// Each record of a section, one item of a list at a time, by `item`.
template <class F>
void write_records(std::ostream& out, const Section& s, F item)
{
    out << "[";
    bool first = true;
    s.rows([&](const CellRow& row) {
        out << (first ? "\n    " : ",\n    ");
        first = false;
        item(out, s, row);
    });
    out << (first ? "]" : "\n  ]");
}

#ifndef __EMSCRIPTEN__
// The same for a section of many rows (every guy), made in blocks on the
// report's threads and written in order: the same bytes. A guy's record
// is some 4 kB: blocks of 16 hold some 64 kB each.
template <class F>
void write_records_in_blocks(std::ostream& out, const Section& s, F item, unsigned workers)
{
    out << "[";
    blocks_in_order(
        workers, s.row_count, 16,
        [&](std::size_t from, std::size_t to, std::string& text) {
            std::ostringstream block;
            std::size_t k = from;
            s.rows_between(from, to, [&](const CellRow& row) {
                block << (k++ == 0 ? "\n    " : ",\n    ");
                item(block, s, row);
            });
            text = std::move(block).str();
        },
        [&](const std::string& text) { out << text; });
    out << (s.row_count == 0 ? "]" : "\n  ]");
}
#endif

// The earlier inspection: its file, the tolerance, and the guys that are
// new, moved or gone (with their tensions then, in percent of their design).
void write_since(std::ostream& out, const Document& d, const Previous& since)
{
    JsonObject o(out, 2);
    o.raw("source", json_string(since.source));
    o.raw("tolerance_percent_of_design", fixed(since.tolerance, decimals::percent));
    for (const auto& [what, labels] : {std::pair{"new", &d.new_guys}, std::pair{"moved", &d.moved_guys}}) {
        std::ostream& list = o.begin(what);
        list << "[";
        for (std::size_t i = 0; i < labels->size(); ++i)
            list << (i == 0 ? "" : ", ") << json_string((*labels)[i]);
        list << "]";
    }
    write_records(o.begin("gone"), d.gone_records, write_record_line);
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
    const Heading& h = d.heading;
    const Settings& s = d.settings;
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
    top.raw("units", json_string(d.units == Units::si ? "si" : "us"));
    top.raw("readings", std::to_string(d.readings));
    top.raw("rows_left_out", std::to_string(h.refused));
    // What needs doing, worst first, before the records it is drawn from;
    // written as it is found, since every guy of a million may be in it.
    std::ostream& list = top.begin("to_do");
    bool first = true;
    list << "[";
    d.each_to_do([&](const ToDo& t) {
        list << (first ? "\n    " : ",\n    ") << "{\"of\": " << json_string(t.label)
             << ", \"found\": " << json_string(t.found)
             << ", \"action\": " << (t.action.empty() ? std::string("null") : json_string(t.action))
             << ", \"verdict\": " << json_string(t.verdict_word) << "}";
        first = false;
    });
    list << (first ? "]" : "\n  ]");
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
#ifndef __EMSCRIPTEN__
    write_records_in_blocks(top.begin("guys"), d.guy_records, write_record, d.settings.workers);
#else
    write_records(top.begin("guys"), d.guy_records, write_record);  // no threads in the page
#endif
    write_records(top.begin("levels"), d.level_records, write_record_line);
    if (d.previous)
        write_since(top.begin("previous"), d, *d.previous);
    if (d.mast) {
        write_records(top.begin("plumb"), d.mast->elevations, write_member_line);
        write_plumb_file(top.begin("plumb_file"), *d.mast);
    }
    top.close();
    out << '\n';
    return {};
}
