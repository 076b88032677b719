/*
 * Gives a test its own scratch folder on disk for the lifetime of one object. The constructor
 * joins two random numbers into a name and creates the folder, Write fills files below it, and the
 * destructor removes the whole tree.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace quarnel::sprite::test {

// A fresh folder under the system's temporary directory, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("quarnel-sprite-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    static void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
        // An ofstream does not create missing folders, so they have to exist before the file is
        // opened.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << file;
    }

private:
    std::filesystem::path path_;
};

}  // namespace quarnel::sprite::test
