#include "scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

ScratchDir::ScratchDir()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/kalvorin-keys-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch directory");
    path_ = templ;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::clear() const
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}
