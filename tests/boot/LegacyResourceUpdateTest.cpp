/*
 * Runs the legacy resource update against temporary directories and the fixture's HTTPS server.
 * The readonly directory is the source of the first copy, and the data directory is the target of
 * both copy and download. Update steps the engine until the routine ends and collects its
 * messages; the tests then compare files, messages and server requests. The rule behind most cases
 * is that files.txt is stored last: a run that fails on a listed file leaves the stored list as it
 * was, so a later run still sees the work as undone.
 */
#include "boot/LegacyResourceUpdate.h"
#include "framework/ThreadManager.h"
#include "platform/HttpsFixture.h"
#include "platform/core/FileReplacement.h"
#include "platform/core/Log.h"
#include "platform/core/Md5.h"
#include "platform/core/WholeFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// Builds one list entry, name, bar, MD5 and newline. Giving content that differs from the stored
// file produces an entry that does not match it.
std::string Line(const std::string& name, const std::string& content) {
    return name + "|" + platform::Md5Hex(content) + "\n";
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    platform::FileReplacement::Write(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

class LegacyResourceUpdateTest : public platform::testing::HttpsFixture {
protected:
    void SetUp() override {
        // The base goes first because it provides `dir`, from which both directories are made.
        HttpsFixture::SetUp();
        readonly = dir / "readonly";
        data = dir / "data";
        fs::create_directories(readonly);
        fs::create_directories(data);
        platform::Application::Configure(readonly, data);
        threads = engine.scene().CreateObject("GameManager").AddComponent<ThreadManager>();
    }

    // Runs the update to its end; false when it stops without finishing.
    bool Update(bool updateMode) {
        // Ending and finishing are different things: a failed update also ends its routine, but
        // does not call the callback that sets this flag.
        bool finished = false;
        auto handle = engine.StartRoutine(LegacyResourceUpdate::Run(
            platform::Ref<ThreadManager>(threads), Address(""), updateMode,
            [this](const std::string& text) { messages.push_back(text); }, [&finished] { finished = true; }));
        for (int frame = 0; frame < 3000 && !handle->isDone(); ++frame) {
            engine.Step(0.016f);
            // Engine steps advance only the game's clock. The sleep gives worker threads and the
            // server real time, and 3000 frames bound the wait to a little over three seconds at
            // the least.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(handle->isDone()) << "the update never ended";
        return finished;
    }
    bool Said(const std::string& text) const {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }
    std::vector<std::string> Requested() const {
        std::vector<std::string> paths;
        for (const auto& request : server->requests()) paths.push_back(request.path);
        return paths;
    }

    fs::path readonly;
    fs::path data;
    platform::Engine engine;
    // Owned by the scene object; the update receives it as a Ref.
    ThreadManager* threads = nullptr;
    std::vector<std::string> messages;
};

TEST_F(LegacyResourceUpdateTest, AFirstRunCopiesTheListedFilesAndTheListLast) {
    Write(readonly / "a.txt", "alpha");
    Write(readonly / "Lua/b.lua", "return 1");
    // The data directory has no files.txt yet, which is what makes this a first run.
    Write(readonly / "files.txt", Line("a.txt", "alpha") + Line("Lua/b.lua", "return 1"));
    EXPECT_TRUE(Update(false));
    EXPECT_EQ(platform::ReadFileText(data / "a.txt"), "alpha");
    EXPECT_EQ(platform::ReadFileText(data / "Lua/b.lua"), "return 1");
    EXPECT_EQ(platform::ReadFileText(data / "files.txt"), platform::ReadFileText(readonly / "files.txt"));
    EXPECT_TRUE(Said("Extracting: Lua/b.lua"));
    EXPECT_TRUE(Requested().empty()) << "outside update mode nothing is fetched";
}

TEST_F(LegacyResourceUpdateTest, AFailedCopyLeavesTheListOutSoTheNextRunCopiesAgain) {
    Write(readonly / "files.txt", Line("gone.txt", "x"));
    EXPECT_FALSE(Update(false));
    // The missing list is what makes the next run copy again; had it been stored, the absent file
    // would go unnoticed.
    EXPECT_FALSE(fs::exists(data / "files.txt"));
    EXPECT_TRUE(Said("Extraction failed: 1 files"));
}

TEST_F(LegacyResourceUpdateTest, TheUpdateFetchesOnlyChangedSafeNamesAndThenKeepsTheServersList) {
    // same.txt already matches the server's digest, old.txt differs and Lua/new.lua is absent, so
    // only the last two need fetching.
    Write(data / "same.txt", "kept");
    Write(data / "old.txt", "before");
    Write(data / "files.txt", Line("same.txt", "kept"));
    WriteFile("same.txt", "kept");
    WriteFile("old.txt", "after");
    WriteFile("Lua/new.lua", "print(1)");
    const std::string list = Line("same.txt", "kept") + Line("old.txt", "after") + Line("Lua/new.lua", "print(1)") +
                             Line("../escape.txt", "x") + Line("a?b.txt", "x");
    WriteFile("files.txt", list);
    platform::LogCapture log;

    EXPECT_TRUE(Update(true));
    EXPECT_EQ(platform::ReadFileText(data / "old.txt"), "after");
    EXPECT_EQ(platform::ReadFileText(data / "Lua/new.lua"), "print(1)");
    EXPECT_EQ(platform::ReadFileText(data / "files.txt"), list);
    // This is where data/../escape.txt would have landed.
    EXPECT_FALSE(fs::exists(dir / "escape.txt"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "skipped the unsafe name \"../escape.txt\""));
    std::vector<std::string> requested = Requested();
    std::sort(requested.begin(), requested.end());
    // Sorted because the order of the downloads does not matter here; capitals sort before small
    // letters, so /Lua comes first. The server also has same.txt, and its absence here shows that
    // it was not requested.
    EXPECT_EQ(requested, (std::vector<std::string>{"/Lua/new.lua", "/files.txt", "/old.txt"}));
    EXPECT_TRUE(Said("Update complete"));
}

TEST_F(LegacyResourceUpdateTest, AFileMissingOnTheServerFailsTheUpdateAndKeepsTheOldList) {
    Write(data / "files.txt", "old list\n");
    // The server offers the list but not the file it names.
    WriteFile("files.txt", Line("missing.txt", "x"));
    EXPECT_FALSE(Update(true));
    EXPECT_EQ(platform::ReadFileText(data / "files.txt"), "old list\n");
    EXPECT_TRUE(Said("Update failed: 1 files"));
}

TEST(LegacyResourceList, OnlyNamesThatStayInsideAndKeepTheirAddressAreKept) {
    platform::LogCapture log;
    // A carriage return is stripped, empty lines are skipped, and a line without a bar is kept
    // with an empty digest. Names that climb out or start at the root are dropped, and so are
    // those an address would read differently: `?` starts a query, `#` a fragment, and `%41`
    // decodes to `A`.
    const auto entries = LegacyResourceUpdate::ParseList(
        "a.txt|AA\r\nsub/b.lua|bb\n\n../up|x\n/abs|x\nq?x|x\nhash#x|x\npct%41|x\nsp ace|x\nback\\slash|x\n"
        "ctl\x01|x\nno-digest\n");
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub/b.lua", "no-digest"}));
    EXPECT_EQ(entries[0].md5, "AA");
    EXPECT_EQ(entries[2].md5, "");
}

}  // namespace
}  // namespace quarnel
