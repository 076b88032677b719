/*
 * Gives the pack tests reproducible input, plain file access, a scratch folder and a frame loop.
 * The generators depend only on size and seed, so a test can call them again to get the same
 * bytes, for example to work out an offset in a pack.
 */
#pragma once

#include "pack/Bytes.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace quarnel::pack::testing {

namespace fs = std::filesystem;

inline Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives empty bytes and no error, so a test that expects an empty
    // file has to check its existence separately.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Runs of text, zeros and noise: chunks that code well and chunks that do not.
inline Bytes MixedData(std::size_t size, std::uint32_t seed = 7) {
    std::mt19937 random(seed);
    Bytes data;
    data.reserve(size);
    const std::string_view words = "the quick brown fox jumps over the lazy dog ";
    while (data.size() < size) {
        // The run is at least 1, so the loop advances, and is capped at what is missing, so the
        // result has exactly the requested size. For size 10 a drawn run of 150000 becomes 10.
        const std::size_t run = std::min<std::size_t>(size - data.size(), 1 + random() % 200000);
        switch (random() % 3) {
        case 0:
            for (std::size_t i = 0; i < run; ++i) data.push_back(static_cast<std::uint8_t>(words[i % words.size()]));
            break;
        case 1: data.insert(data.end(), run, 0); break;
        default:
            for (std::size_t i = 0; i < run; ++i) data.push_back(static_cast<std::uint8_t>(random()));
        }
    }
    return data;
}

inline Bytes Noise(std::size_t size, std::uint32_t seed = 11) {
    std::mt19937 random(seed);
    Bytes data(size);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    return data;
}

// A fresh folder per test (tests run as separate processes in parallel).
class TempDirTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Names of parameterised tests contain slashes, so this can be a nested path, which
        // create_directories below handles.
        dir = fs::temp_directory_path() /
              ("quarnel-pack-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

// Steps the engine until the handle completes; returns the frames it took.
inline int RunToEnd(platform::Engine& engine, const platform::RoutineHandlePtr& handle, int maxFrames = 10000) {
    int frames = 0;
    // The limit ends the loop for a routine that never completes. Callers who care must check
    // isDone() afterwards.
    while (!handle->isDone() && frames < maxFrames) {
        engine.Step(0.016f);
        ++frames;
    }
    return frames;
}

}  // namespace quarnel::pack::testing
