// Whole-file writes through a temporary file and a rename.
#include "core/AtomicFile.h"

#include <fstream>
#include <system_error>

namespace AtomicFile {

bool Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error)
{
    namespace fs = std::filesystem;
    // Every failure removes the temporary, ignoring any error from that removal, so a failed write
    // leaves only the old file.
    auto fail = [&](const fs::path& temp, const std::string& why) {
        std::error_code ec;
        fs::remove(temp, ec);
        if (error)
            *error = why;
        return false;
    };

    fs::path temp = path;
    temp += ".tmp-write";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f)
            return fail(temp, "cannot create " + temp.string());
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        f.flush();
        if (!f)
            return fail(temp, "cannot write " + temp.string());
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing file at path.
    fs::rename(temp, path, ec);
    if (ec)
        return fail(temp, "cannot replace " + path.string() + ": " + ec.message());
    return true;
}

} // namespace AtomicFile
