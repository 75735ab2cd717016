#include "worksheet.h"

#include <cctype>

namespace {

constexpr int bar_cells = 15;

// The built-in images hold attribute 0x20 in every cell until start-up.
template <std::size_t N>
void image_from_rows(const char (*rows)[screen_cols + 1], std::size_t row_count, std::array<Cell, N>& image)
{
    for (std::size_t r = 0; r < row_count; ++r)
        for (int c = 0; c < screen_cols; ++c)
            image[r * screen_cols + c] = Cell{static_cast<std::uint8_t>(rows[r][c]), 0x20};
}

void set_attr(CellBuffer& image, int row, int first_col, int last_col, std::uint8_t attr)
{
    for (int c = first_col; c <= last_col; ++c)
        image[(row - 1) * screen_cols + (c - 1)].attr = attr;
}

// Value fields of the input rows in reverse video, the command line in
// reverse video with PRESS blinking.
void patch_page_1(CellBuffer& page_1)
{
    for (const InputRow& row : input_rows)
        set_attr(page_1, row.line + 1, value_col, value_col + row.width - 1, 0x70);
    set_attr(page_1, 25, 1, 80, 0x70);
    set_attr(page_1, 25, 1, 5, 0xF0);
}

// Up and Down step over the computed and empty rows from the Function Menu
// row to the last input row, and wrap at both ends.
std::int16_t next_line(std::int16_t line, std::uint8_t direction)
{
    constexpr int last_line = input_rows[item_count - 1].line;
    const int step = direction == key::up ? -1 : 1;
    int next = line;
    do {
        next += step;
        if (next < function_menu_line)
            next = last_line;
        if (next > last_line)
            next = function_menu_line;
    } while (next != function_menu_line && input_row_at(next) == nullptr);
    return static_cast<std::int16_t>(next);
}

void navigate(Worksheet& ws)
{
    const int scan = ws.con.getch();
    if (scan != key::up && scan != key::down)
        return;
    unmark_data(ws, ws.line);
    ws.line = next_line(ws.line, static_cast<std::uint8_t>(scan));
    mark_data(ws, ws.line);
    if (ws.line == function_menu_line) {
        cmd_prompt(ws);
        beep(ws.con);
    } else {
        ws.line = data_prompt(ws, ws.line);
    }
}

void show_information(Worksheet& ws)
{
    push_scrn(ws.con, ws.scrn_buff);
    help(ws.con, info_txt, info_page_count - 1, page);
    pop_scrn(ws.con, ws.scrn_buff);
    cmd_prompt(ws);
}

void choose_guy_type(Worksheet& ws)
{
    if (guy_table(ws)) {
        for (const Item item : {Item::guy_type, Item::guy_brk, Item::guy_wght})
            show_item(ws, item);
        ws.re_calc = 1;
        calc_data(ws);
    }
    cmd_prompt(ws);
}

void show_version(Worksheet& ws)
{
    clr_cmd_line(ws.con);
    beep(ws.con);
    rev_printf(ws.con, "KALVORIN.C01  Edit DATE: 9/26/93");
    ws.con.delay(3000);
    cmd_prompt(ws);
}

// Returns true when the user answers Yes; the screen is then cleared.
bool confirm_quit(Worksheet& ws)
{
    Console& con = ws.con;
    clr_cmd_line(con);
    beep(con);
    rev_printf(con, "DO YOU REALLY WANT TO QUIT <Y>es or <N>o? < >\b\b");
    // Only a character is echoed: a control code would act on the console,
    // and a line feed on row 25 would scroll the whole worksheet up.
    const int answer = getch_no_paste(con);
    if (answer >= 0x20)
        con.cprintf("%c", answer);
    else if (answer == 0)
        con.getch();  // an extended key answers No, whole
    if (std::toupper(answer) == 'Y') {
        con.clrscr();
        con.gotoxy(1, console_rows);
        return true;
    }
    cmd_prompt(ws);
    beep(con);
    return false;
}

}  // namespace

Worksheet::Worksheet(Console& console) : con(console)
{
    image_from_rows(page_1_text, screen_rows, page_1);
    image_from_rows(&data_info_text[0][0], data_info_count * data_info_rows, data_info);
    wire_menu.fill(Cell{0, 0});
}

void start_up(Worksheet& ws)
{
    ws.vid_base = dv_base(ws.con);
    make_scrn(wire, ws.wire_menu);
    patch_page_1(ws.page_1);
    for (Cell& cell : ws.data_info)
        cell.attr = 0x70;
    initialize(ws);
}

void initialize(Worksheet& ws)
{
    Console& con = ws.con;
    con.window(1, 1, console_cols, console_rows);
    beep(con);
    con.puttext(1, 1, console_cols, console_rows, ws.page_1.data());
    ws.line = function_menu_line;
    mark_data(ws, function_menu_line);
    cmd_prompt(ws);
    ws.re_calc = 0;
    ws.guy_type[0] = '\0';
    ws.guy_dist = ws.guy_hght = ws.guy_chord = ws.guy_angl = 0;
    ws.guy_brk = ws.guy_wght = ws.tguy_wght = 0;
    ws.intr_angl = ws.intr_dist = 0;
    ws.pulse_tx = ws.pulses = 0;
    ws.intr_tens = ws.pulse_tens = 0;
    ws.spilled_to = {};
}

void cmd_prompt(Worksheet& ws)
{
    Console& con = ws.con;
    con.window(1, console_rows, console_cols, console_rows);
    con.puttext(1, console_rows, console_cols, console_rows, &ws.page_1[(console_rows - 1) * console_cols]);
    con.window(1, 1, console_cols, console_rows);
    con.gotoxy(78, console_rows);
}

void mark_data(Worksheet& ws, std::int16_t line)
{
    for (int c = 0; c < bar_cells; ++c)
        ws.vid_base[line * console_cols + c].attr = 0xF0;
}

void unmark_data(Worksheet& ws, std::int16_t line)
{
    for (int c = 0; c < bar_cells; ++c)
        ws.vid_base[line * console_cols + c].attr = 0x07;
}

void command_loop(Worksheet& ws)
{
    for (;;) {
        switch (ws.con.getch()) {
        case 0:
            navigate(ws);
            break;
        case key::enter:
        case key::esc:
        case 'Q':
        case 'q':
            if (confirm_quit(ws))
                return;
            break;
        case '/':
        case '?':
        case 'I':
        case 'i':
            show_information(ws);
            break;
        case 'C':
        case 'c':
            initialize(ws);
            cmd_prompt(ws);
            break;
        case 'G':
        case 'g':
            choose_guy_type(ws);
            break;
        case 'S':
        case 's':
            save_scrn_to_disk(ws.con);
            cmd_prompt(ws);
            break;
        case 'V':
        case 'v':
            show_version(ws);
            break;
        default:
            beep(ws.con);
        }
    }
}
