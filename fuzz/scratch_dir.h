// A fresh directory for the saves of the screen, removed with what it holds
// at the end. A scripted device keeps its saves in it (ScriptDevice::save_dir).
#pragma once

#include <string>

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    // Removes what the saves have left.
    void clear() const;

private:
    std::string path_;
};
