/*
 * Gives publish tests a source tree, the options to publish it with, and ways to read the results.
 * WriteSource puts the sample files on disk and Options names the source and output folders.
 * ReadTree, ReadZip and OpensslDecipher then read results back through the file system, libzip and
 * the openssl tool, so the checks do not lean on the publisher's own code. A TempFolder holds the
 * files of one test.
 */
#pragma once

#include "pack/Bytes.h"
#include "publish/TreePublisher.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>

namespace quarnel::publish::testing {

namespace fs = std::filesystem;

// Both strings have 16 characters, the 128 bits that AES-128-CBC needs for its key and its IV.
inline const ScriptCipherKey kCipher{"Quarnel-Key-0001", "Quarnel-Vec-0001"};

inline void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read at once. Binary mode and an explicit length keep zero bytes and line ends
    // unchanged.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened fails the test but does not stop it; the result is then an
    // empty string.
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline pack::Bytes ReadBytes(const fs::path& path) {
    const std::string text = ReadFile(path);
    return pack::Bytes(text.begin(), text.end());
}

inline std::string AsText(const pack::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every regular file below `root`, relative "/"-separated name -> bytes.
inline std::map<std::string, std::string> ReadTree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    // The directory iterator would throw on a missing root, so a missing root gives an empty map.
    if (!fs::exists(root)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) tree[fs::relative(entry.path(), root).generic_string()] = ReadFile(entry.path());
    }
    return tree;
}

// The entries of a ZIP held in memory, name -> bytes, in archive order.
inline std::vector<std::pair<std::string, std::string>> ReadZip(const pack::Bytes& zipBytes) {
    std::vector<std::pair<std::string, std::string>> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller, so `zipBytes` must stay alive until the archive is
    // closed.
    zip_source_t* source = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &error);
    // ZIP_CHECKCONS asks libzip for stricter consistency checks, so a damaged archive fails here.
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        // A failed open leaves the source with the caller. After a successful one the archive owns
        // it, and zip_close releases it.
        if (source) zip_source_free(source);
        ADD_FAILURE() << "not a ZIP archive";
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        std::string contents(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        EXPECT_EQ(zip_fread(file, contents.data(), stat.size), static_cast<zip_int64_t>(stat.size));
        zip_fclose(file);
        entries.emplace_back(stat.name, contents);
    }
    zip_close(archive);
    return entries;
}

// A temporary folder per test.
class TempFolder {
public:
    TempFolder() {
        // There is a current test only while one runs, so a TempFolder has to be created inside a
        // test.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep parallel runs apart. A second TempFolder in the same
        // test would get the same path and empty it.
        path = fs::temp_directory_path() /
               ("quarnel-publish-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(path, ignored);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    fs::path path;
};

// Bytes that LZ4 codes but not to nothing: a pseudo-random walk over a small
// alphabet.
inline std::string SemiRandomBytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned state = seed;
    for (char& b : bytes) {
        // Unsigned arithmetic wraps in a defined way, so the same size and seed give the same
        // bytes on each call, and a test can call again to get the expected contents.
        state = state * 1103515245u + 12345u;
        // Takes three higher bits, a number from 0 to 7 that picks one of eight letters. The
        // lowest bits of such a generator repeat after a few steps.
        b = static_cast<char>("abcdefgh"[(state >> 16) & 7]);
    }
    return bytes;
}

// A source folder with every kind of content, relative path -> bytes.
inline std::map<std::string, std::string> SampleSource() {
    return {
        {"lua/Logic/Game.lua", "Game = {}\nfunction Game.Start() print('start') end\n"},
        {"lua/Logic/Network.lua", "Network = {}\nfunction Network.Start() end\n"},
        {"lua/Common/Text.lua", "return { loading = \"\xE8\xBC\x89\xE5\x85\xA5\xE9\x81\x8A\xE6\x88\xB2\" }\n"},
        {"data/Data/item.txt", "1,sword\n2,shield\n"},
        {"data/Data/sub/skill.txt", "fire|ice"},
        {"data/Data/empty.bin", ""},
        {"data/Sty/style.json", "{\"font\": 12}"},
        // More than one LZ4 chunk.
        {"images/Jma/JMA_00001.jmxa", SemiRandomBytes(1048576 + 4321, 7)},
        {"images/ETCJmg/ui.jmg", "JMG-bytes"},
        {"archives/ui_main/icon.png", SemiRandomBytes(5000, 3)},
        {"archives/ui_main/atlas/main.atlas.json", "{\"frames\": []}"},
        {"archives/sound/click.wav", "RIFF....WAVE"},
        {"packages/Base/role_1/body.prefab.json", "{\"name\": \"body\"}"},
        {"packages/Base/role_2/a/face.txt", "face"},
        {"packages/Extra/effect/fx.txt", "fx"},
    };
}

inline void WriteSource(const fs::path& root, const std::map<std::string, std::string>& files) {
    for (const auto& [path, bytes] : files) WriteFile(root / path, bytes);
}

inline PublishOptions Options(const fs::path& source, const fs::path& out, const std::string& resourceVersion) {
    PublishOptions options;
    options.source = source;
    options.out = out;
    options.appVersion = "2.4";
    options.resourceVersion = resourceVersion;
    options.cipher = kCipher;
    // Read from the source tree, so the build has to define QUARNEL_SOURCE_DIR.
    options.runtimeScript = fs::path(QUARNEL_SOURCE_DIR) / "src/script/lua/QuarnelRuntime.lua";
    return options;
}

inline std::string Hex(std::string_view text) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    // Unsigned, because a negative char would give a negative index. "Q" is 0x51 and becomes "51".
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Deciphers with the openssl command line tool; nullopt when it fails.
inline std::optional<std::string> OpensslDecipher(const fs::path& file, const fs::path& scratch) {
    const fs::path plain = scratch / "openssl-plain";
    // openssl takes the key and IV as hex digits. The quotes keep a path with spaces in one piece.
    const std::string command = "openssl enc -d -aes-128-cbc -K " + Hex(kCipher.key) + " -iv " + Hex(kCipher.iv) +
                                " -in '" + file.string() + "' -out '" + plain.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    return ReadFile(plain);
}

}  // namespace quarnel::publish::testing
