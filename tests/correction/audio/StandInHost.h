// A stand-in audio host that behaves as its mode says, in a folder of its own, for the program's
// PortAudio back end to start in place of xra-audio-host.
#pragma once

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifndef XRA_STANDIN_HOST
#error "the stand-in audio host's path is given by the build"
#endif

class StandInHost
{
  public:
    // The modes are listed at the top of standin_host.cpp.
    explicit StandInHost(const std::string& mode) : path_(folder_.path() / mode)
    {
        std::filesystem::create_symlink(XRA_STANDIN_HOST, path_);
    }

    std::string path() const { return path_.string(); }
    // What the replay mode lists, and the steps of its run.
    void setCards(const std::string& bytes) const { write("cards", bytes); }
    void setSteps(const std::string& text) const { write("steps", text); }
    // How often it was started with `command` ("list" or "run").
    int starts(const std::string& command) const
    {
        std::ifstream in(folder_.path() / "calls");
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line == command ? 1 : 0;
        return n;
    }

    // What it wrote into the file `name` of its folder (empty when there is none).
    std::string read(const char* name) const
    {
        std::ifstream in(folder_.path() / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

  private:
    void write(const char* name, const std::string& bytes) const
    {
        std::ofstream(folder_.path() / name, std::ios::binary | std::ios::trunc) << bytes;
    }

    TempFolder folder_{"xra-standin"};
    std::filesystem::path path_;
};
