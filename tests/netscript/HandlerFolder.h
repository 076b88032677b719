/*
 * Gives a test a real directory tree on disk, with a `handlers` folder to load from and a parent
 * that counts as outside it.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace quarnel::netscript::testing {

// A fresh folder of handler files for one test, removed afterwards.
class HandlerFolder {
public:
    HandlerFolder() {
        // Null when no test is running, so build the folder inside a test body.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("quarnel-handlers-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
        // The name depends only on process and test, so a test that builds folders in a loop gets
        // the same path each time and needs it emptied.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "handlers");
    }
    ~HandlerFolder() { std::filesystem::remove_all(path_); }

    // The handler folder itself; its parent is outside it.
    std::filesystem::path handlers() const { return path_ / "handlers"; }
    std::filesystem::path outside() const { return path_; }

    void Write(const std::filesystem::path& file, const std::string& text) const {
        std::ofstream(file, std::ios::binary) << text;
    }
    void Handler(const std::string& name, const std::string& text) const { Write(handlers() / name, text); }

private:
    std::filesystem::path path_;
};

}  // namespace quarnel::netscript::testing
