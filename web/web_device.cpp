#include "web_device.h"

#include "console.h"
#include "cp437.h"
#include "dom_keys.h"
#include "download_name.h"
#include "key_decoder.h"

#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>

namespace {

// Only one console runs in a page; its key events reach it through here.
WebDevice* page_device = nullptr;
std::deque<std::uint8_t> arrived_codes;

// The page's script (shell.html) draws, rings, waits and downloads.
// clang-format off
EM_JS(void, page_show, (const std::uint8_t* cells, int col, int row, int visible, int start_line, int end_line), {
    kalvorinPage.show(HEAPU8.subarray(cells, cells + 4000), col, row, visible, start_line, end_line);
});
EM_JS(void, page_glyphs, (const char32_t* table), {
    const glyphs = [];
    for (let code = 0; code < 256; ++code)
        glyphs.push(String.fromCodePoint(HEAPU32[(table >> 2) + code]));
    kalvorinPage.glyphs(glyphs);
});
// The most characters of a paste the program keeps: the page hands it no
// more, however long the text it took in.
EM_JS(void, page_paste_limit, (int characters), { kalvorinPage.pasteLimit(characters); });
EM_JS(void, page_bell, (), { kalvorinPage.bell(); });
EM_JS(void, page_ended, (), { kalvorinPage.ended(); });
EM_JS(void, page_download, (const char* name, const std::uint8_t* bytes, int size), {
    kalvorinPage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
// Hands the browser back until the page has a key for the program; nothing
// runs meanwhile.
EM_ASYNC_JS(void, page_wait_for_key, (), {
    await kalvorinPage.keyArrival();
});
// clang-format on

// Where a capture is written before it becomes a download: a file of the
// page's memory, never of the user's machine.
constexpr const char* capture_path = "/capture";

}  // namespace

WebDevice::WebDevice()
{
    page_device = this;
    page_paste_limit(static_cast<int>(KeyDecoder::paste_limit));
    // The page draws each code as the terminal does.
    static char32_t glyphs[256];
    for (int code = 0; code < 256; ++code)
        glyphs[code] = cp437_glyph(static_cast<std::uint8_t>(code));
    page_glyphs(glyphs);
}

WebDevice::~WebDevice() { page_device = nullptr; }

void WebDevice::show(const CellBuffer& cells, CursorView cursor)
{
    page_show(&cells[0].ch, cursor.col, cursor.row, cursor.visible ? 1 : 0, cursor.start_line,
              cursor.end_line);
}

void WebDevice::bell() { page_bell(); }

void WebDevice::take_keys(std::deque<std::uint8_t>& keys, bool wait)
{
    while (wait && arrived_codes.empty())
        page_wait_for_key();
    keys.insert(keys.end(), arrived_codes.begin(), arrived_codes.end());
    arrived_codes.clear();
}

// Keys typed meanwhile wait in `arrived_codes` for the next take.
void WebDevice::pause(int ms) { emscripten_sleep(static_cast<unsigned>(ms)); }

int WebDevice::open_capture(const char* name)
{
    if (!download_name(name, download_name_)) {
        errno = EINVAL;
        return -1;
    }
    return open(capture_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

bool WebDevice::capture_closed(bool complete)
{
    std::vector<std::uint8_t> bytes;
    if (std::FILE* file = std::fopen(capture_path, "rb")) {
        for (int byte; (byte = std::fgetc(file)) != EOF;)
            bytes.push_back(static_cast<std::uint8_t>(byte));
        std::fclose(file);
    }
    std::remove(capture_path);
    // What could not all be written is not offered as the screen.
    if (complete)
        page_download(download_name_.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    return complete;
}

void WebDevice::arrived(const std::vector<std::uint8_t>& codes)
{
    arrived_codes.insert(arrived_codes.end(), codes.begin(), codes.end());
}

std::string WebDevice::take_paste()
{
    if (pastes_.empty())
        return {};
    std::string text = std::move(pastes_.front());
    pastes_.pop_front();
    return text;
}

void WebDevice::pasted(std::string text)
{
    pastes_.push_back(std::move(text));
    arrived({0, key::paste_mark});
}

void WebDevice::ended() { page_ended(); }

// A key event of the page: the DOM's name of the key (KeyboardEvent.key) and
// its modifiers. Returns 1 when the key means something to the PC, so that
// the page keeps the browser from acting on it too.
extern "C" EMSCRIPTEN_KEEPALIVE int kalvorin_key(const char* dom_key, int modifiers)
{
    const std::vector<std::uint8_t> codes = dom_key_codes(dom_key, static_cast<unsigned>(modifiers));
    if (codes.empty() || !page_device)
        return 0;
    page_device->arrived(codes);
    return 1;
}

// Text the page's field took in at once, in UTF-8: a phone keyboard's paste
// or autocorrection. It is text, never keys, as a paste in the terminal is.
extern "C" EMSCRIPTEN_KEEPALIVE int kalvorin_text(const char* text)
{
    if (!page_device)
        return 0;
    page_device->pasted(paste_text(text, true, KeyDecoder::paste_limit));
    return 1;
}
