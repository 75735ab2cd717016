#include "key_decoder.h"

#include "console.h"
#include "cp437.h"

#include <optional>

namespace {

constexpr std::size_t longest_sequence = 32;
// The marks around a bracketed paste.
constexpr std::string_view paste_begin = "200";
constexpr std::string_view paste_end = "\x1b[201~";

// clang-format off
// The keys of "Esc [ n ~".
std::optional<PcKey> tilde_key(int n)
{
    switch (n) {
    case 1: case 7: return PcKey::home;
    case 2: return PcKey::insert;
    case 3: return PcKey::del;
    case 4: case 8: return PcKey::end;
    case 5: return PcKey::page_up;
    case 6: return PcKey::page_down;
    case 11: return PcKey::f1;
    case 12: return PcKey::f2;
    case 13: return PcKey::f3;
    case 14: return PcKey::f4;
    case 15: return PcKey::f5;
    case 17: return PcKey::f6;
    case 18: return PcKey::f7;
    case 19: return PcKey::f8;
    case 20: return PcKey::f9;
    case 21: return PcKey::f10;
    case 23: return PcKey::f11;
    case 24: return PcKey::f12;
    default: return std::nullopt;
    }
}

// Cursor and function keys shared by "Esc [ x" and "Esc O x".
std::optional<PcKey> letter_key(std::uint8_t final_byte)
{
    switch (final_byte) {
    case 'A': return PcKey::up;
    case 'B': return PcKey::down;
    case 'C': return PcKey::right;
    case 'D': return PcKey::left;
    case 'H': return PcKey::home;
    case 'F': return PcKey::end;
    case 'P': return PcKey::f1;
    case 'Q': return PcKey::f2;
    case 'R': return PcKey::f3;
    case 'S': return PcKey::f4;
    default: return std::nullopt;
    }
}
// clang-format on

// The numbers of a sequence's parameters, "15;5": the key and its modifiers.
struct Params {
    int first = 0;
    int second = 0;
};

Params params_of(const std::string& seq)
{
    Params p;
    int* at = &p.first;
    for (const char ch : seq) {
        if (ch == ';') {
            if (at == &p.second)
                break;
            at = &p.second;
        } else if (ch >= '0' && ch <= '9' && *at < 1000) {
            *at = *at * 10 + (ch - '0');
        }
    }
    return p;
}

// xterm counts Shift 1, Alt 2, Ctrl 4 and Meta 8, plus one; Meta is Alt here.
unsigned modifiers_of(int param)
{
    if (param < 2)
        return 0;
    const unsigned bits = static_cast<unsigned>(param - 1);
    return (bits & 7) | ((bits & 8) ? pc_mod::alt : 0);
}

// A typed character. NUL (Ctrl-@, Ctrl-Space) comes as the PC gives Ctrl-2,
// 0 and then 3: a lone 0 would take the next key's code for a scan code.
void character(std::uint8_t code, std::deque<std::uint8_t>& out)
{
    if (code == 0)
        put_code(pc_code(PcKey::digit_2, pc_mod::ctrl), out);
    else
        out.push_back(code);
}

// Alt and a typed character or control key, when the terminal sends it as
// Esc and the key: the PC's Alt code, or else the Esc and then the key.
std::optional<PcCode> alt_code(std::uint8_t byte)
{
    std::optional<PcKey> key;
    if (byte == 0x7F || byte == 0x08)
        key = PcKey::backspace;
    else if (byte == '\r')
        key = PcKey::enter;
    else if (byte == '\t')
        key = PcKey::tab;
    else if (byte > 0x20 && byte < 0x7F)
        key = pc_key_typing(byte);
    if (!key)
        return std::nullopt;
    const PcCode code = pc_code(*key, pc_mod::alt);
    return code != 0 ? std::optional<PcCode>(code) : std::nullopt;
}

}  // namespace

std::string paste_text(const std::string& bytes, bool utf8, std::size_t limit)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && text.size() < limit;) {
        const auto byte = static_cast<std::uint8_t>(bytes[i++]);
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else if (!utf8) {
            text += static_cast<char>(cp437_code(byte));
        } else {
            const int more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
            char32_t cp = byte & (0x3F >> (more > 0 ? more : 0));
            int got = 0;
            while (more > 0 && got < more && i < bytes.size() &&
                   (static_cast<std::uint8_t>(bytes[i]) & 0xC0) == 0x80) {
                cp = (cp << 6) | (static_cast<std::uint8_t>(bytes[i++]) & 0x3F);
                ++got;
            }
            text += static_cast<char>(more > 0 && got == more ? cp437_code(cp) : unknown_char_code);
        }
    }
    return text;
}

void KeyDecoder::key(PcKey named, unsigned modifiers, std::deque<std::uint8_t>& out)
{
    const PcCode code = pc_code(named, modifiers);
    if (code != 0)
        put_code(code, out);
}

void KeyDecoder::feed(std::uint8_t byte, std::deque<std::uint8_t>& out)
{
    switch (state_) {
    case State::ground:
        ground(byte, out);
        return;
    case State::esc:
        after_esc(byte, out);
        return;
    case State::csi:
        if (seq_.empty() && byte == '[') {
            state_ = State::csi_bracket;  // the Linux console's F1-F5
        } else if (seq_.empty() && byte == 'M') {
            state_ = State::mouse;  // an old-style mouse report
            mouse_left_ = 3;
        } else if ((byte >= 0x40 && byte <= 0x7E) ||
                   (byte == '$' && !seq_.empty() &&
                    seq_.find_first_not_of("0123456789") == std::string::npos)) {
            finish_csi(byte, out);  // rxvt ends Shift and a key with '$'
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
            key(static_cast<PcKey>(static_cast<int>(PcKey::f1) + (byte - 'A')), 0, out);
        state_ = State::ground;
        return;
    case State::ss3:
        if (byte >= '0' && byte <= '9' && seq_.size() < longest_sequence)
            seq_ += static_cast<char>(byte);  // "Esc O 5 A": with modifiers
        else
            finish_ss3(byte, out);
        return;
    case State::mouse:
        // Its three bytes (button, column, row) are taken whole, whatever they are.
        if (--mouse_left_ == 0)
            state_ = State::ground;
        return;
    case State::paste:
        paste_byte(byte, out);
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
    } else if (byte == '\r') {
        out.push_back(key::enter);
    } else if (byte < 0x80) {
        character(byte, out);  // Ctrl-J, a line feed, is the PC's code 10
    } else if (!utf8_) {
        out.push_back(cp437_code(byte));  // an 8-bit terminal sends Latin-1
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        utf8_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        code_point_ = byte & (0x3F >> utf8_left_);
        state_ = State::utf8;
    } else {
        out.push_back(unknown_char_code);
    }
}

void KeyDecoder::after_esc(std::uint8_t byte, std::deque<std::uint8_t>& out)
{
    if (byte == '[') {
        state_ = State::csi;
    } else if (byte == 'O') {
        state_ = State::ss3;
    } else if (byte == 0x1B) {
        out.push_back(key::esc);  // Esc twice: the first stands alone
    } else if (const std::optional<PcCode> code = alt_code(byte)) {
        put_code(*code, out);  // Alt and a key
        state_ = State::ground;
    } else {
        out.push_back(key::esc);  // no Alt code: the Esc, then the key
        state_ = State::ground;
        ground(byte, out);
    }
}

void KeyDecoder::finish_csi(std::uint8_t final_byte, std::deque<std::uint8_t>& out)
{
    const std::string seq = seq_;
    seq_.clear();
    state_ = State::ground;
    if (seq.find_first_of("<>?=") != std::string::npos)
        return;  // private replies and reports, not keys
    const Params p = params_of(seq);
    std::optional<PcKey> named;
    unsigned modifiers = 0;
    switch (final_byte) {
    case '~':
        if (seq == paste_begin) {
            state_ = State::paste;
            paste_.clear();
            paste_bytes_ = 0;
            return;
        }
        named = tilde_key(p.first);
        modifiers = modifiers_of(p.second);
        break;
    case '^':
    case '$':
    case '@':
        // rxvt: Ctrl, Shift, or both, in the last byte.
        named = tilde_key(p.first);
        modifiers = final_byte == '^'   ? pc_mod::ctrl
                    : final_byte == '$' ? pc_mod::shift
                                        : pc_mod::ctrl | pc_mod::shift;
        break;
    case 'Z':
        named = PcKey::tab;
        modifiers = pc_mod::shift;
        break;
    case 'a':
    case 'b':
    case 'c':
    case 'd':
        // rxvt's Shift and an arrow.
        named = letter_key(static_cast<std::uint8_t>(final_byte - 'a' + 'A'));
        modifiers = pc_mod::shift;
        break;
    default:
        named = letter_key(final_byte);  // also "Esc [ 1 ; 5 A"
        modifiers = modifiers_of(p.second);
    }
    if (named)
        key(*named, modifiers, out);
}

void KeyDecoder::finish_ss3(std::uint8_t byte, std::deque<std::uint8_t>& out)
{
    const unsigned modifiers = modifiers_of(params_of(seq_).first);
    seq_.clear();
    state_ = State::ground;
    if (const std::optional<PcKey> named = letter_key(byte)) {
        key(*named, modifiers, out);
    } else if (byte >= 'a' && byte <= 'd') {
        // rxvt's Ctrl and an arrow.
        key(*letter_key(static_cast<std::uint8_t>(byte - 'a' + 'A')), pc_mod::ctrl, out);
    } else if (byte == 'M') {
        out.push_back(key::enter);  // keypad Enter
    } else if (byte >= 'p' && byte <= 'y') {
        out.push_back(static_cast<std::uint8_t>('0' + (byte - 'p')));  // keypad digits
    } else {
        static constexpr char from[] = "jklmnoX";
        static constexpr char to[] = "*+,-./=";
        for (int i = 0; from[i]; ++i)
            if (byte == static_cast<std::uint8_t>(from[i]))
                out.push_back(static_cast<std::uint8_t>(to[i]));
    }
}

// The paste is taken byte by byte until its end mark; the bytes of a mark
// begun are held back until it is plainly not one.
void KeyDecoder::paste_byte(std::uint8_t byte, std::deque<std::uint8_t>& out)
{
    constexpr std::size_t byte_limit = paste_limit * 4;  // UTF-8 takes up to four
    if (byte == static_cast<std::uint8_t>(paste_end[paste_bytes_])) {
        if (++paste_bytes_ == paste_end.size())
            end_paste(out);
        return;
    }
    if (paste_bytes_ > 0 && paste_.size() < byte_limit)
        paste_.append(paste_end.substr(0, paste_bytes_));
    paste_bytes_ = byte == static_cast<std::uint8_t>(paste_end[0]) ? 1 : 0;
    if (paste_bytes_ == 0 && paste_.size() < byte_limit)
        paste_ += static_cast<char>(byte);
}

void KeyDecoder::end_paste(std::deque<std::uint8_t>& out)
{
    pastes_.push_back(paste_text(paste_, utf8_, paste_limit));
    paste_.clear();
    paste_bytes_ = 0;
    state_ = State::ground;
    out.push_back(0);
    out.push_back(key::paste_mark);
}

bool KeyDecoder::take_paste(std::string& text)
{
    if (pastes_.empty())
        return false;
    text = std::move(pastes_.front());
    pastes_.pop_front();
    return true;
}

void KeyDecoder::time_out(std::deque<std::uint8_t>& out)
{
    const State was = state_;
    const bool bare = seq_.empty();
    state_ = State::ground;
    seq_.clear();
    switch (was) {
    case State::ground:
    case State::mouse:
        return;
    case State::utf8:
        out.push_back(unknown_char_code);
        return;
    case State::esc:
        out.push_back(key::esc);
        return;
    case State::csi:
    case State::ss3:
        // Esc and [ or O alone is Alt and that key; a sequence begun and cut
        // short is no key at all.
        if (bare)
            put_code(pc_code(was == State::csi ? PcKey::bracket_left : PcKey::key_o, pc_mod::alt), out);
        return;
    case State::csi_bracket:
        return;
    case State::paste:
        end_paste(out);
        return;
    }
}
