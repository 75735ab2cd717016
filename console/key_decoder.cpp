#include "key_decoder.h"

#include "console.h"
#include "cp437.h"

#include <cstdlib>

namespace {

constexpr std::size_t longest_sequence = 32;

void extended(std::uint8_t scan, std::deque<std::uint8_t>& out)
{
    out.push_back(0);
    out.push_back(scan);
}

// The keys of "Esc [ n ~".
int tilde_key(int n)
{
    switch (n) {
    case 1: case 7: return key::home;
    case 2: return key::insert;
    case 3: return key::del;
    case 4: case 8: return key::end;
    case 5: return key::page_up;
    case 6: return key::page_down;
    case 11: case 12: case 13: case 14: case 15: return key::f1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return key::f1 + 5 + (n - 17);
    case 23: return 0x85;   // F11
    case 24: return 0x86;   // F12
    default: return -1;
    }
}

// Cursor and function keys shared by "Esc [ x" and "Esc O x".
int letter_key(std::uint8_t final_byte)
{
    switch (final_byte) {
    case 'A': return key::up;
    case 'B': return key::down;
    case 'C': return key::right;
    case 'D': return key::left;
    case 'H': return key::home;
    case 'F': return key::end;
    case 'P': case 'Q': case 'R': case 'S': return key::f1 + (final_byte - 'P');
    default: return -1;
    }
}

// A typed character. NUL (Ctrl-@, Ctrl-Space) comes as the PC gives Ctrl-2,
// 0 and then 3: a lone 0 would take the next key's code for a scan code.
void character(std::uint8_t code, std::deque<std::uint8_t>& out)
{
    if (code == 0)
        extended(3, out);
    else
        out.push_back(code);
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte, std::deque<std::uint8_t>& out)
{
    switch (state_) {
    case State::ground:
        ground(byte, out);
        return;
    case State::esc:
        if (byte == '[') {
            state_ = State::csi;
        } else if (byte == 'O') {
            state_ = State::ss3;
        } else if (byte == 0x1B) {
            out.push_back(key::esc);   // Esc twice: the first stands alone
        } else {
            // Alt and a key: the Esc, then the key.
            out.push_back(key::esc);
            state_ = State::ground;
            ground(byte, out);
        }
        return;
    case State::csi:
        if (seq_.empty() && byte == '[') {
            state_ = State::csi_bracket;   // the Linux console's F1-F5
        } else if (byte >= 0x40 && byte <= 0x7E) {
            finish_csi(byte, out);
        } else if (byte >= 0x20 && byte <= 0x3F && seq_.size() < longest_sequence) {
            seq_ += static_cast<char>(byte);
        } else {
            // Not a key sequence after all: drop it and take the byte afresh.
            seq_.clear();
            state_ = State::ground;
            if (byte < 0x20 || byte >= 0x80)
                ground(byte, out);
        }
        return;
    case State::csi_bracket:
        if (byte >= 'A' && byte <= 'E')
            extended(static_cast<std::uint8_t>(key::f1 + (byte - 'A')), out);
        state_ = State::ground;
        return;
    case State::ss3:
        finish_ss3(byte, out);
        return;
    case State::utf8:
        if ((byte & 0xC0) != 0x80) {
            out.push_back(unknown_char_code);
            state_ = State::ground;
            ground(byte, out);
            return;
        }
        code_point_ = (code_point_ << 6) | (byte & 0x3F);
        if (--utf8_left_ == 0) {
            character(cp437_code(code_point_), out);
            state_ = State::ground;
        }
        return;
    }
}

void KeyDecoder::ground(std::uint8_t byte, std::deque<std::uint8_t>& out)
{
    if (byte == 0x1B) {
        state_ = State::esc;
        seq_.clear();
    } else if (byte == 0x7F || byte == 0x08) {
        out.push_back(key::backspace);
    } else if (byte == '\r' || byte == '\n') {
        out.push_back(key::enter);
    } else if (byte < 0x80) {
        character(byte, out);
    } else if (!utf8_) {
        out.push_back(cp437_code(byte));   // an 8-bit terminal sends Latin-1
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        utf8_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        code_point_ = byte & (0x3F >> utf8_left_);
        state_ = State::utf8;
    } else {
        out.push_back(unknown_char_code);
    }
}

void KeyDecoder::finish_csi(std::uint8_t final_byte, std::deque<std::uint8_t>& out)
{
    int scan = -1;
    if (final_byte == '~')
        scan = tilde_key(std::atoi(seq_.c_str()));
    else if (seq_.find_first_of("<>?=") == std::string::npos)
        scan = letter_key(final_byte);   // also with modifiers, "Esc [ 1 ; 5 A"
    if (scan >= 0)
        extended(static_cast<std::uint8_t>(scan), out);
    seq_.clear();
    state_ = State::ground;
}

void KeyDecoder::finish_ss3(std::uint8_t byte, std::deque<std::uint8_t>& out)
{
    state_ = State::ground;
    const int scan = letter_key(byte);
    if (scan >= 0) {
        extended(static_cast<std::uint8_t>(scan), out);
    } else if (byte == 'M') {
        out.push_back(key::enter);   // keypad Enter
    } else if (byte >= 'p' && byte <= 'y') {
        out.push_back(static_cast<std::uint8_t>('0' + (byte - 'p')));   // keypad digits
    } else {
        static constexpr char from[] = "jklmnoX";
        static constexpr char to[] = "*+,-./=";
        for (int i = 0; from[i]; ++i)
            if (byte == static_cast<std::uint8_t>(from[i]))
                out.push_back(static_cast<std::uint8_t>(to[i]));
    }
}

void KeyDecoder::time_out(std::deque<std::uint8_t>& out)
{
    const State was = state_;
    const std::string typed = seq_;
    state_ = State::ground;
    seq_.clear();
    switch (was) {
    case State::ground:
        return;
    case State::utf8:
        out.push_back(unknown_char_code);
        return;
    case State::esc:
        out.push_back(key::esc);
        return;
    case State::csi:
    case State::csi_bracket:
    case State::ss3:
        // Esc and then keys of its own, typed slowly.
        out.push_back(key::esc);
        out.push_back(was == State::ss3 ? 'O' : '[');
        if (was == State::csi_bracket)
            out.push_back('[');
        for (const char ch : typed)
            out.push_back(static_cast<std::uint8_t>(ch));
        return;
    }
}
