#include "toolkit.h"

#include <memory>
#include <string>

namespace {

constexpr std::int16_t name_limit = 24;
constexpr int captured_rows = 24;
// A failure message on the command line would vanish as soon as the command
// line is redrawn; this long it stays in sight.
constexpr int error_ms = 2000;

const char* const write_error = "!! FILE/DEVICE ERROR !! ";

void blank_row(Console& con, int row)
{
    con.gotoxy(1, row);
    con.clreol();
}

void show_write_error(Console& con)
{
    con.printf("%s", write_error);
    beep(con);
}

// The name is the answer without its trailing blanks.
std::string file_name(const char* answer)
{
    std::string name(answer);
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

// Writes screen rows 1-24; false once any write has failed.
bool capture(Console& con, CaptureFile& file)
{
    bool written = true;
    for (int row = 1; row <= captured_rows; ++row) {
        for (int col = 1; col <= console_cols; ++col) {
            con.gotoxy(col, row);
            if (!file.put(con.cell_under_cursor().ch)) {
                show_write_error(con);
                written = false;
                break;
            }
        }
        if (!file.put('\r') || !file.put('\n')) {
            show_write_error(con);
            return false;
        }
    }
    return written;
}

}  // namespace

void save_scrn_to_disk(Console& con)
{
    const int prompt_row = con.wherey();
    blank_row(con, prompt_row);
    con.printf("SAVE TO <DR:FILENAME.EXT>: ");
    char answer[name_limit + 1];
    get_kybrd(con, answer, name_limit);
    if (answer[0] == ' ')
        return;
    blank_row(con, prompt_row);

    const std::unique_ptr<CaptureFile> file = con.device().open_capture(file_name(answer));
    if (!file) {
        con.printf("!! CANNOT SAVE TO: %s !!", answer);
        beep(con);
        con.delay(error_ms);
        return;
    }
    bool written = capture(con, *file);
    // A failure already shown is not shown twice.
    const bool closed = file->close();
    if (written && !closed) {
        con.gotoxy(1, prompt_row);
        show_write_error(con);
        written = false;
    }
    if (!written)
        con.delay(error_ms);
}
