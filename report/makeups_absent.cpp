// The site report in the page runs on the page's log, whose rows name no
// makeup of pieces: --makeups is refused saying so, and every guy is the
// uniform wire of its row.
#include "makeups.h"

Result<MakeupsFile> read_makeups_file(std::istream&)
{
    return Refusal{"the page reads no makeups file: give a site file with guys of pieces to kalvorin-report"};
}

const NamedMakeup* find_makeup(const MakeupsFile& file, std::string_view name)
{
    const auto it = file.index.find(name);
    return it == file.index.end() ? nullptr : &file.makeups[it->second];
}
