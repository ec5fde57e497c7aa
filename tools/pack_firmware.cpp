// Packs a firmware image into the container the program's firmware loader takes ("*.bxl").
//
//   pack_firmware <image.bin> <model type> <major.minor> <out.bxl>
#include "core/FirmwareImage.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    // Usage and argument errors exit with 2; read, size and write failures exit with 1.
    if (argc != 5) {
        std::cerr << "usage: pack_firmware <image.bin> <model type 0..254> <major.minor> <out.bxl>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    FirmwareImage::Image image;
    // Reads the whole file byte for byte, with no text-mode translation.
    image.payload.assign(std::istreambuf_iterator<char>(in), {});
    // An empty image and one over MaxPayload are both refused before anything is written.
    if (image.payload.empty() || image.payload.size() > FirmwareImage::MaxPayload) {
        std::cerr << "the image must hold 1 to " << FirmwareImage::MaxPayload << " bytes\n";
        return 1;
    }
    char* end = nullptr;
    const long model = std::strtol(argv[2], &end, 10);
    // end must reach the terminating null, so trailing text such as "9x" is refused. 255 is
    // outside the accepted range.
    if (*end != '\0' || model < 0 || model > 254) {
        std::cerr << "model type must be 0..254\n";
        return 2;
    }
    unsigned major = 0, minor = 0;
    // Both numbers must parse; "1.2" gives major 1 and minor 2, and each must fit in one byte.
    if (std::sscanf(argv[3], "%u.%u", &major, &minor) != 2 || major > 255 || minor > 255) {
        std::cerr << "version must be major.minor, each 0..255\n";
        return 2;
    }
    image.targetModel = static_cast<std::uint8_t>(model);
    image.versionMajor = static_cast<std::uint8_t>(major);
    image.versionMinor = static_cast<std::uint8_t>(minor);
    const auto bytes = FirmwareImage::Pack(image);
    const std::string target = argv[4];
    // The bytes go to <out>.part first and are renamed into place, so a failed write never leaves
    // a half-written target.
    const std::string temp = target + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed write shows up at the flush. The partial .part file is removed before the tool
        // exits.
        if (!out.flush()) {
            std::cerr << "cannot write " << temp << "\n";
            std::remove(temp.c_str());
            return 1;
        }
    }
    // If the rename fails, the finished .part file is removed too, so nothing is left behind.
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::cerr << "cannot write " << target << "\n";
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
