#include "toolkit.h"

#include <cstdio>
#include <string>

#include <unistd.h>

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

// The device opens the file, so that the tests can keep saves in one place.
std::FILE* open_for_capture(Console& con, const std::string& name)
{
    const int fd = con.open_capture(name.c_str());
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (!file)
        close(fd);
    return file;
}

// Writes screen rows 1-24; false once any write has failed.
bool capture(Console& con, std::FILE* file)
{
    bool written = true;
    for (int row = 1; row <= captured_rows; ++row) {
        for (int col = 1; col <= console_cols; ++col) {
            con.gotoxy(col, row);
            if (std::fputc(con.cell_under_cursor().ch, file) == EOF) {
                show_write_error(con);
                written = false;
                break;
            }
        }
        if (std::fputc('\r', file) == EOF || std::fputc('\n', file) == EOF) {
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

    std::FILE* file = open_for_capture(con, file_name(answer));
    if (!file) {
        con.printf("!! CANNOT SAVE TO: %s !!", answer);
        beep(con);
        con.delay(error_ms);
        return;
    }
    bool written = capture(con, file);
    // A buffered write fails only when the data reaches the file, here, and
    // a file takes the old one's place only when closed; a failure already
    // shown is not shown twice.
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    const bool placed = con.capture_closed(written && flushed && closed);
    if (written && !(flushed && closed && placed)) {
        con.gotoxy(1, prompt_row);
        show_write_error(con);
        written = false;
    }
    if (!written)
        con.delay(error_ms);
}
