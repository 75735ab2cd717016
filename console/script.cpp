#include "script.h"

#include "console.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>

ScriptDevice& ScriptDevice::type(std::string_view keys)
{
    for (const char ch : keys)
        pending_.push_back(Event{{static_cast<std::uint8_t>(ch)}});
    return *this;
}

ScriptDevice& ScriptDevice::press(std::uint8_t scan_code) { return key({0, scan_code}); }

ScriptDevice& ScriptDevice::key(std::vector<std::uint8_t> codes)
{
    pending_.push_back(Event{std::move(codes)});
    return *this;
}

ScriptDevice& ScriptDevice::burst(std::string_view codes)
{
    for (const char ch : codes)
        pending_.push_back(Event{{static_cast<std::uint8_t>(ch)}, -1, true});
    if (!pending_.empty())
        pending_.back().with_next = false;
    return *this;
}

ScriptDevice& ScriptDevice::paste(std::string text)
{
    pending_.push_back(Event{{0, key::paste_mark}, -1, false, std::move(text)});
    return *this;
}

std::string ScriptDevice::take_paste()
{
    if (pastes_.empty())
        return {};
    std::string text = std::move(pastes_.front());
    pastes_.pop_front();
    return text;
}

void ScriptDevice::deliver(Event& event, std::deque<std::uint8_t>& keys)
{
    keys.insert(keys.end(), event.codes.begin(), event.codes.end());
    if (event.pasted)
        pastes_.push_back(std::move(*event.pasted));
}

ScriptDevice& ScriptDevice::at(std::int64_t ms, std::vector<std::uint8_t> codes)
{
    pending_.push_back(Event{std::move(codes), ms});
    return *this;
}

ScriptDevice& ScriptDevice::then_generate(std::function<std::vector<std::uint8_t>()> next_key)
{
    generator_ = std::move(next_key);
    return *this;
}

bool ScriptDevice::next_event_ready()
{
    if (pending_.empty() && generator_) {
        std::vector<std::uint8_t> codes = generator_();
        if (codes.empty())
            generator_ = nullptr;
        else
            pending_.push_back(Event{std::move(codes)});
    }
    return !pending_.empty();
}

void ScriptDevice::show(const CellBuffer& cells, CursorView cursor)
{
    ++frames_;
    shown_ = cells;
    shown_cursor_ = cursor;
}

void ScriptDevice::release_due(std::deque<std::uint8_t>& keys)
{
    while (!pending_.empty() && pending_.front().at_ms >= 0 && pending_.front().at_ms <= now_ms_) {
        deliver(pending_.front(), keys);
        pending_.pop_front();
    }
}

void ScriptDevice::release_next(std::deque<std::uint8_t>& keys)
{
    bool more = true;
    while (more && !pending_.empty()) {
        Event& next = pending_.front();
        if (next.at_ms > now_ms_)
            now_ms_ = next.at_ms;  // nothing to do but wait for it
        deliver(next, keys);
        more = next.with_next;
        pending_.pop_front();
    }
}

void ScriptDevice::take_keys(std::deque<std::uint8_t>& keys, bool wait)
{
    keys.insert(keys.end(), held_.begin(), held_.end());
    held_.clear();
    release_due(keys);
    if (!wait || !keys.empty())
        return;
    if (!next_event_ready())
        throw ConsoleClosed("end of key script");
    if (before_each_key)
        before_each_key();
    release_next(keys);
}

void ScriptDevice::pause(int ms)
{
    if (record_pauses)
        pauses_.push_back(Pause{ms, shown_});
    now_ms_ += ms;
    release_due(held_);
}

int ScriptDevice::open_capture(const char* name)
{
    int fd = -1;
    if (save_dir.empty()) {
        fd = Device::open_capture(name);
    } else if (std::strchr(name, '/') != nullptr) {
        errno = EACCES;
    } else if (std::strncmp(name, "FULL", 4) == 0) {
        // A device that is always full, for the save's write error.
        fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else {
        fd = Device::open_capture((save_dir + "/" + name).c_str());
    }
    if (fd >= 0)
        ++saves_;
    return fd;
}
