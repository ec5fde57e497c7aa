// The impulse-response file (version 2): three value arrays of one length and the response's name.
#include "correction/files/IrFile.h"

#include "core/ByteStream.h"
#include "core/FileBytes.h"

namespace IrFiles {

std::vector<std::uint8_t> EncodeIrFile(const IrResponse& ir)
{
    const std::size_t count = ir.freqAxis.size();
    ByteWriter w;
    w.reserve(8 + 24 * count + 2 * ir.name.size());
    w.int16(IrFileVersion);
    w.int32(static_cast<std::int32_t>(count) - 1);
    for (const auto* a : {&ir.freqAxis, &ir.valuesA, &ir.valuesB})
        for (std::size_t i = 0; i < count; ++i)
            w.float64(i < a->size() ? (*a)[i] : 0.0);
    const std::size_t length = ir.name.size() > 32767 ? 32767 : ir.name.size();
    w.int16(static_cast<std::int16_t>(length));
    for (std::size_t i = 0; i < length; ++i)
        w.int16(static_cast<std::int16_t>(static_cast<unsigned char>(ir.name[i])));
    return w.take();
}

std::optional<IrResponse> DecodeIrFile(std::span<const std::uint8_t> bytes, VersionCheck check)
{
    ByteReader r(bytes.data(), bytes.size());
    const std::int16_t version = r.int16();
    const std::int32_t last = r.int32();
    if (!r.ok() || (check == VersionCheck::Required && version != IrFileVersion) || last < 0)
        return std::nullopt;
    // Three arrays of N + 1 values and the name length must fit in what is left.
    const std::uint64_t count = static_cast<std::uint64_t>(last) + 1;
    if (count * 24 + 2 > r.remaining())
        return std::nullopt;
    IrResponse ir;
    for (auto* a : {&ir.freqAxis, &ir.valuesA, &ir.valuesB}) {
        a->resize(count);
        for (double& v : *a)
            v = r.float64();
    }
    const std::int16_t length = r.int16();
    if (length < 0 || static_cast<std::size_t>(length) * 2 > r.remaining())
        return std::nullopt;
    ir.name.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        ir.name.push_back(static_cast<char>(static_cast<std::uint8_t>(r.int16())));
    if (!r.ok())
        return std::nullopt;
    return ir;
}

bool WriteIrFile(const std::filesystem::path& path, const IrResponse& ir, std::string* error)
{
    if (ir.freqAxis.empty() || ir.valuesA.size() != ir.freqAxis.size() ||
        ir.valuesB.size() != ir.freqAxis.size()) {
        if (error)
            *error = "The response's arrays differ in length";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return FileBytes::WriteAtomically(path, EncodeIrFile(ir), error);
}

std::optional<IrResponse> ReadIrFile(const std::filesystem::path& path, VersionCheck check)
{
    const auto bytes = FileBytes::ReadWhole(path);
    if (!bytes)
        return std::nullopt;
    return DecodeIrFile(*bytes, check);
}

std::filesystem::path IrTmpPath(const std::filesystem::path& aeqFolder)
{
    return aeqFolder / "Tmp" / "Ir.tmp";
}

std::filesystem::path IrVerifyTmpPath(const std::filesystem::path& aeqFolder)
{
    return aeqFolder / "Tmp" / "IrVerify.tmp";
}

IrResponse DefaultIr()
{
    IrResponse ir;
    ir.freqAxis.resize(6001);
    for (std::size_t i = 0; i < ir.freqAxis.size(); ++i)
        ir.freqAxis[i] = 24000.0 * static_cast<double>(i) / 6000.0;
    ir.valuesA.assign(6001, 0.0);
    ir.valuesB.assign(6001, 0.0);
    ir.name = "Default";
    return ir;
}

} // namespace IrFiles
