// A worksheet on the scripted console, for the tests.
#pragma once

#include "../console/script.h"
#include "../worksheet/worksheet.h"

#include <memory>
#include <string>

struct Rig {
    ScriptDevice keys;
    Console con{keys};
    std::unique_ptr<Worksheet> ws = std::make_unique<Worksheet>(con);

    // Starts the worksheet as the program does, without running the loop.
    Rig& started()
    {
        start_up(*ws);
        return *this;
    }

    // Runs the command loop until the user quits (true) or the script is
    // used up (false).
    bool run()
    {
        try {
            command_loop(*ws);
            return true;
        } catch (const ConsoleClosed&) {
            return false;
        }
    }

    std::string row(int r) const { return con.row_text(r); }
    std::uint8_t attr(int col, int r) const { return con.attr_at(col, r); }
    std::string text(int col, int r, int width) const
    {
        return con.row_text(r).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(width));
    }
};
