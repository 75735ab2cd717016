// Turns the bytes a terminal sends for its keys into PC key codes: ordinary
// characters as one code (code page 437), extended keys as 0 and the scan
// code, Backspace as 8, Enter as 13 and a lone Esc as 27. Keys with Shift,
// Ctrl or Alt give the PC's codes for them (pc_keys.h). Text pasted in the
// terminal's bracketed paste comes out as one mark, 0 and key::paste_mark,
// with the text kept apart for take_paste.
#pragma once

#include "pc_keys.h"

#include <cstdint>
#include <deque>
#include <string>

class KeyDecoder {
public:
    explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

    void feed(std::uint8_t byte, std::deque<std::uint8_t>& out);
    // No more bytes came in time: what is pending was typed on its own (an
    // Esc, or Alt and the key that began a sequence), or is dropped (a
    // sequence cut short); a paste ends with what it has.
    void time_out(std::deque<std::uint8_t>& out);
    // A key is begun and its end is still to come.
    bool pending() const { return state_ != State::ground; }
    // A paste is coming in; its end may take longer than a key's.
    bool in_paste() const { return state_ == State::paste; }
    // The text of the oldest paste whose mark has been given out, in code
    // page 437; false when there is none.
    bool take_paste(std::string& text);

    // The most characters one paste keeps: more than any field takes.
    static constexpr std::size_t paste_limit = 1024;

private:
    enum class State { ground, esc, csi, csi_bracket, ss3, mouse, paste, utf8 };
    void ground(std::uint8_t byte, std::deque<std::uint8_t>& out);
    void after_esc(std::uint8_t byte, std::deque<std::uint8_t>& out);
    void finish_csi(std::uint8_t final_byte, std::deque<std::uint8_t>& out);
    void finish_ss3(std::uint8_t byte, std::deque<std::uint8_t>& out);
    void paste_byte(std::uint8_t byte, std::deque<std::uint8_t>& out);
    void end_paste(std::deque<std::uint8_t>& out);
    void key(PcKey key, unsigned modifiers, std::deque<std::uint8_t>& out);

    bool utf8_;
    State state_ = State::ground;
    std::string seq_;  // bytes of the escape sequence after Esc
    char32_t code_point_ = 0;
    int utf8_left_ = 0;
    int mouse_left_ = 0;  // bytes of an old-style mouse report still to come
    std::string paste_;   // the bytes of the paste coming in
    std::size_t paste_bytes_ = 0;
    std::deque<std::string> pastes_;
};

// Pasted bytes (UTF-8, or else of the terminal's 8-bit set) as code page
// 437, at most `limit` characters; the control characters stay as they are.
std::string paste_text(const std::string& bytes, bool utf8, std::size_t limit);
