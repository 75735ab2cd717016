// Runs the worksheet on the scripted console for a key script of the browser
// tests and prints, as JSON, what it showed at each check and the files its
// saves wrote: what the page must show and download for the same keys.
//
//   scripted_screens SCRIPT DIR
//
// SCRIPT has one step a line: "press NAME" (a key as KeyboardEvent.key names
// it, with "Shift+", "Ctrl+" or "Alt+" before it as needed), "type TEXT"
// (each character a key), "tap NAME" (an on-screen key: here, as pressed),
// "input TEXT" (typed on a phone's own keyboard: here, as typed) and
// "check"; blank lines and lines from "#" are left out. The worksheet
// runs with DIR as its working directory, where its saves land.
#include "../../console/script.h"
#include "../../worksheet/worksheet.h"
#include "cp437.h"
#include "dom_keys.h"
#include "pc_keys.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Step {
    std::vector<std::uint8_t> codes;  // empty: a check
};

std::vector<std::uint8_t> codes_of(const std::string& key)
{
    unsigned modifiers = 0;
    std::string name = key;
    for (const auto& [prefix, bit] : {std::pair{"Shift+", pc_mod::shift}, std::pair{"Ctrl+", pc_mod::ctrl},
                                      std::pair{"Alt+", pc_mod::alt}}) {
        const std::string p = prefix;
        if (name.size() > p.size() && name.starts_with(p)) {
            modifiers |= bit;
            name = name.substr(p.size());
        }
    }
    return dom_key_codes(name, modifiers);
}

std::vector<Step> read_script(const char* path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    std::vector<Step> steps;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t space = line.find(' ');
        const std::string verb = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (verb == "check") {
            steps.push_back({});
        } else if (verb == "press" || verb == "tap") {
            std::vector<std::uint8_t> codes = codes_of(rest);
            if (codes.empty())
                throw std::runtime_error("line " + std::to_string(number) + ": no PC key " + rest);
            steps.push_back({codes});
        } else if (verb == "type" || verb == "input") {
            for (const char ch : rest)
                steps.push_back({codes_of(std::string(1, ch))});
        } else {
            throw std::runtime_error("line " + std::to_string(number) + ": unknown step " + verb);
        }
    }
    return steps;
}

std::string json_string(const std::string& text)
{
    std::string out = "\"";
    for (const char ch : text) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + "\"";
}

std::string screen_json(const CellBuffer& cells, CursorView cursor, int bells)
{
    std::ostringstream out;
    out << "{\"rows\":[";
    for (int r = 0; r < console_rows; ++r) {
        std::string row;
        for (int c = 0; c < console_cols; ++c)
            append_utf8(cp437_glyph(cells[r * console_cols + c].ch), row);
        out << (r ? "," : "") << json_string(row);
    }
    out << "],\"attrs\":[";
    for (int i = 0; i < console_cols * console_rows; ++i)
        out << (i ? "," : "") << int(cells[i].attr);
    out << "],\"cursor\":{\"col\":" << cursor.col << ",\"row\":" << cursor.row
        << ",\"visible\":" << (cursor.visible ? "true" : "false") << "},\"bells\":" << bells << "}";
    return out.str();
}

std::string files_json(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::ostringstream out;
    out << "[";
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(files[i], std::ios::binary);
        std::string hex;
        char byte;
        while (in.get(byte)) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(byte));
            hex += two;
        }
        out << (i ? "," : "") << "{\"name\":" << json_string(files[i].filename().string()) << ",\"hex\":\""
            << hex << "\"}";
    }
    return out.str() + "]";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: scripted_screens SCRIPT DIR\n");
        return 2;
    }
    try {
        const std::vector<Step> steps = read_script(argv[1]);
        std::filesystem::current_path(argv[2]);

        ScriptDevice keys;
        Console con(keys);
        auto ws = std::make_unique<Worksheet>(con);
        std::vector<std::string> checks;
        std::size_t next = 0;
        // Each check is the screen the worksheet shows when it next waits for
        // a key after the keys before it.
        auto take_checks = [&] {
            while (next < steps.size() && steps[next].codes.empty()) {
                checks.push_back(screen_json(keys.shown(), keys.shown_cursor(), keys.bells()));
                ++next;
            }
        };
        keys.before_each_key = [&] {
            take_checks();
            ++next;
        };
        for (const Step& step : steps)
            if (!step.codes.empty())
                keys.key(step.codes);
        bool quit = false;
        try {
            start_up(*ws);
            command_loop(*ws);
            con.refresh();
            quit = true;
        } catch (const ConsoleClosed&) {
        }
        take_checks();
        std::cout << "{\"checks\":[";
        for (std::size_t i = 0; i < checks.size(); ++i)
            std::cout << (i ? "," : "") << checks[i];
        std::cout << "],\"quit\":" << (quit ? "true" : "false") << ",\"files\":" << files_json(".") << "}\n";
    } catch (const std::exception& error) {
        std::fprintf(stderr, "scripted_screens: %s\n", error.what());
        return 1;
    }
    return 0;
}
