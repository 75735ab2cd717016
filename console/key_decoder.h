// Turns the bytes a terminal sends for its keys into PC key codes: ordinary
// characters as one code (code page 437), extended keys as 0 and the scan
// code, Backspace as 8, Enter as 13 and a lone Esc as 27.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

class KeyDecoder {
public:
    explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

    void feed(std::uint8_t byte, std::deque<std::uint8_t>& out);
    // No more bytes came in time: what is pending was typed on its own
    // (an Esc, or an Esc and the next keys).
    void time_out(std::deque<std::uint8_t>& out);
    // A sequence is begun and its end is still to come.
    bool pending() const { return state_ != State::ground; }

private:
    enum class State { ground, esc, csi, csi_bracket, ss3, utf8 };
    void ground(std::uint8_t byte, std::deque<std::uint8_t>& out);
    void finish_csi(std::uint8_t final_byte, std::deque<std::uint8_t>& out);
    void finish_ss3(std::uint8_t byte, std::deque<std::uint8_t>& out);

    bool utf8_;
    State state_ = State::ground;
    std::string seq_;       // bytes of the escape sequence after Esc
    char32_t code_point_ = 0;
    int utf8_left_ = 0;
};
