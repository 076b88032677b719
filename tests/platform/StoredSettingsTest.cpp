/*
 * Tests key-value settings kept in one JSON file. StoredSettings is static, so the fixture gives
 * each test an empty directory through Application::Configure and calls Reload to drop values held
 * from before. Within a test, Reload plays the part of a new run of the program: what is read
 * after it must come from the file. The setters write the file themselves, with no separate save
 * call in the tests.
 */
#include "platform/config/StoredSettings.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/WholeFile.h"
#include "platform/engine/Application.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace quarnel::platform {
namespace {

class StoredSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("quarnel-settings-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Application::Configure(dir / "readonly", dir);
        StoredSettings::Reload();
    }
    void TearDown() override {
        StoredSettings::Reload();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(StoredSettingsTest, ValuesOutliveTheRunAndAbsentOnesGiveTheDefault) {
    EXPECT_EQ(StoredSettings::GetInt("Quarnel_BackSound", 1), 1);
    StoredSettings::SetInt("Quarnel_BackSound", 0);
    StoredSettings::SetString("name", "勇者");
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("Quarnel_BackSound", 1), 0);
    EXPECT_EQ(StoredSettings::GetString("name", ""), "勇者");
    EXPECT_EQ(StoredSettings::GetInt("name", 7), 7) << "a value of another type reads as the default";
    StoredSettings::DeleteKey("name");
    StoredSettings::Reload();
    EXPECT_FALSE(StoredSettings::HasKey("name"));
    EXPECT_TRUE(StoredSettings::HasKey("Quarnel_BackSound"));
}

TEST_F(StoredSettingsTest, AnUnreadableFileStartsEmptyAndIsReplacedWhole) {
    // JSON cut short, valid JSON that is not an object, and bytes that are not UTF-8.
    for (const char* text : {"{\"cut\": ", "[1, 2]", "\xff\xfe"}) {
        std::ofstream(StoredSettings::file(), std::ios::binary) << text;
        StoredSettings::Reload();
        // Created after Reload and still sees the warning: the file is read at the first Get, not
        // in Reload.
        LogCapture log;
        EXPECT_EQ(StoredSettings::GetInt("a", 5), 5) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "unreadable, starting empty")) << text;
    }
    StoredSettings::SetInt("a", 2);
    EXPECT_EQ(ReadFileText(StoredSettings::file()), "{\n \"a\": 2\n}");
}

TEST_F(StoredSettingsTest, TextThatIsNotUtf8IsRefusedAndNothingChanges) {
    // 0xC3 opens a two-byte sequence whose second byte is missing. Keys are checked as well as
    // values.
    EXPECT_THROW(StoredSettings::SetString("k", "\xc3"), ArgumentError);
    EXPECT_THROW(StoredSettings::SetInt("\xff", 1), ArgumentError);
    EXPECT_FALSE(std::filesystem::exists(StoredSettings::file()));
}

}  // namespace
}  // namespace quarnel::platform
