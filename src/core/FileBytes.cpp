// Whole-file reads, and writes through a temporary file and a rename.
#include "core/FileBytes.h"

#include <fstream>
#include <system_error>

namespace FileBytes {

bool WriteAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     std::string* error)
{
    namespace fs = std::filesystem;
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
    fs::rename(temp, path, ec);
    if (ec)
        return fail(temp, "cannot replace " + path.string() + ": " + ec.message());
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadWhole(const std::filesystem::path& path, std::size_t maxSize)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maxSize)
        return std::nullopt;
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::size_t>(f.gcount()) != bytes.size())
        return std::nullopt;
    return bytes;
}

} // namespace FileBytes
