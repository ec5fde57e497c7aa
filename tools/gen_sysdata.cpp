// Build tool: writes the system data file that ships beside the program, and checks it reads back.
#include <cstdio>
#include <filesystem>

#include "dsp/SysData.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_sysdata <output path>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const SysData data = SysData::builtIn();
    if (!SysDataFile::write(out, data)) {
        std::fprintf(stderr, "gen_sysdata: cannot write %s\n", out.string().c_str());
        return 1;
    }
    SysData check;
    const SysDataFile::Result r = SysDataFile::load(out, check);
    if (r != SysDataFile::Result::Loaded) {
        std::fprintf(stderr, "gen_sysdata: %s does not read back: %s\n", out.string().c_str(),
                     std::string(SysDataFile::describe(r)).c_str());
        return 1;
    }
    return 0;
}
