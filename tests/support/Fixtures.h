// The files under tests/fixtures/: good and deliberately broken samples of every file form.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef XRA_FIXTURES
#error "XRA_FIXTURES names the fixture folder (set for every test program by cmake/XraTargets.cmake)"
#endif

inline std::filesystem::path FixturePath(const std::string& name)
{
    return std::filesystem::path(XRA_FIXTURES) / name;
}

// The whole fixture; empty when it is missing (the test then fails on its contents).
inline std::vector<std::uint8_t> ReadFixture(const std::string& name)
{
    std::ifstream f(FixturePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
