// KALVORIN in a web page: the same worksheet as in the terminal, on the
// page's device.
#include "web_device.h"
#include "worksheet_state.h"
#include "worksheet.h"

#include <memory>

int main()
{
    WebDevice page;
    Console con(page);
    auto ws = std::make_unique<Worksheet>(con);
    serve_worksheet(ws.get());
    start_up(*ws);
    command_loop(*ws);
    serve_worksheet(nullptr);
    con.refresh();
    page.ended();
    return 0;
}
