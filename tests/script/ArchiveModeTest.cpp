/*
 * Runs the script host with scripts served from archive files, and checks which archives are
 * opened, which entry a module name asks for, and what happens when an archive, an entry or the
 * archive reader is absent. The fixture installs an opener that notes the path in opened and hands
 * out a fake archive that notes its lookups in asked. Bytes on disk decide whether an archive
 * opens, while its entries come from the archives map, so a test fills both before
 * host->Initialize(). Bundle mode and the opener are static settings shared with other tests, so
 * TearDown resets them.
 */
#include "ScriptFixture.h"

#include "platform/core/Error.h"
#include "script/AppConst.h"
#include "script/LuaFileUtils.h"
#include "script/Util.h"

#include <fstream>
#include <iterator>
#include <map>

namespace quarnel::test {
namespace {

using Entries = std::map<std::string, std::string>;

// An archive whose entries the test gives; it records "<file>:<entry>" for
// every entry asked of it.
class TestArchive final : public ScriptArchive {
public:
    // The entries are copied, so a change to the map after opening is not seen here. The list of
    // lookups is held by reference and must outlive the archive.
    TestArchive(std::string file, Entries entries, std::vector<std::string>& asked)
        : file_(std::move(file)), entries_(std::move(entries)), asked_(asked) {}
    std::optional<std::vector<std::uint8_t>> ReadEntry(const std::string& entryName) override {
        // Noted before the search, so a miss is recorded as well as a hit.
        asked_.push_back(file_ + ":" + entryName);
        auto it = entries_.find(entryName);
        if (it == entries_.end()) return std::nullopt;
        return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
    }

private:
    std::string file_;
    Entries entries_;
    std::vector<std::string>& asked_;
};

// Script archives on disk under Util.DataPath, opened by a test opener that
// records the files it opens. A file whose contents is "unreadable" fails to open.
class ArchiveModeTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        LuaFileUtils::SetArchiveOpener([this](const std::filesystem::path& path) -> std::unique_ptr<ScriptArchive> {
            // The expected names hold when the data path ends in a separator: parent_path() then
            // strips just that, and <data>/lua/lua.bndl is noted as "lua/lua.bndl".
            opened.push_back(path.lexically_relative(std::filesystem::path(Util::DataPath()).parent_path()).generic_string());
            std::ifstream in(path, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // The path is already in opened by now, so a file that fails to open still shows up
            // there.
            if (text == "unreadable") return nullptr;
            const std::string file = path.filename().string();
            // archives[file] creates an empty entry set for a file the test gave no entries: such
            // an archive opens, but finds nothing.
            return std::make_unique<TestArchive>(file, archives[file], asked);
        });
        // The runtime script is taken from the source tree and offered as an entry of lua.bndl,
        // because loose script files are not read in this mode.
        std::ifstream base(std::string(QUARNEL_SOURCE_DIR) + "/src/script/lua/QuarnelRuntime.lua");
        archives["lua.bndl"]["QuarnelRuntime.lua.bytes"] = std::string(std::istreambuf_iterator<char>(base), {});
        // The host is not initialised here: the tests first write the archives that it will look
        // for.
        AppConst::LuaBundleMode = true;
    }

    void TearDown() override {
        AppConst::LuaBundleMode = false;
        // The opener captures this fixture, so it must be dropped before the fixture goes away.
        LuaFileUtils::SetArchiveOpener({});
        ScriptFixture::TearDown();
    }

    // Writes the archive file "lua/<file>" under Util.DataPath.
    void WriteArchive(const std::string& file, const std::string& contents = "archive") {
        const std::filesystem::path path = std::filesystem::path(Util::DataPath()) / "lua" / file;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // an opener reads it.
        std::ofstream(path, std::ios::binary) << contents;
    }

    // Keyed by bare file name such as "lua_logic.bndl", then by entry name such as
    // "Game.lua.bytes".
    std::map<std::string, Entries> archives;
    std::vector<std::string> opened;
    std::vector<std::string> asked;
};

// The full list the host must open, in order. It is compared as a whole, so an archive added,
// dropped or moved in the host needs the same change here.
const std::vector<std::string> kArchiveOrder = {
    "lua/lua.bndl",          "lua/lua_math.bndl",         "lua/lua_system.bndl",     "lua/lua_system_reflection.bndl",
    "lua/lua_binding.bndl",  "lua/lua_common.bndl",       "lua/lua_logic.bndl",      "lua/lua_view.bndl",
    "lua/lua_controller.bndl", "lua/lua_misc.bndl",       "lua/lua_protobuf.bndl",   "lua/lua_3rd_cjson.bndl",
    "lua/lua_3rd_luabitop.bndl", "lua/lua_3rd_pbc.bndl",  "lua/lua_3rd_pblua.bndl",  "lua/lua_3rd_sproto.bndl"};

TEST_F(ArchiveModeTest, ScriptsComeFromTheFolderArchivesInTheirOrder) {
    // substr(4) cuts "lua/", which WriteArchive adds again: "lua/lua_math.bndl" becomes
    // "lua_math.bndl".
    for (const std::string& name : kArchiveOrder) WriteArchive(name.substr(4));
    archives["lua_logic.bndl"]["Game.lua.bytes"] = "source = 'archive'\nGame = { name = 'game' }\nreturn Game";
    // The same script also exists as a loose file with another value for source, so that global
    // tells which copy ran.
    WriteScript("Logic/Game.lua", "source = 'store'");
    host->Initialize();
    EXPECT_EQ(opened, kArchiveOrder);
    host->DoFile("Logic/Game");
    EXPECT_EQ(Eval("source"), "archive") << "archive mode reads no store file";
    Run("assert(require('Logic.Game').name == 'game')");
    EXPECT_EQ(Eval("Quarnel.AppConst.LuaBundleMode"), "true");
}

TEST_F(ArchiveModeTest, MissingAndUnreadableArchivesAreSkipped) {
    WriteArchive("lua.bndl");
    WriteArchive("lua_view.bndl", "unreadable");
    host->Initialize();
    // A file that does not exist never reaches the opener, while an unreadable one does and is
    // dropped afterwards. Hence two opened paths but one registered bundle.
    EXPECT_EQ(opened, (std::vector<std::string>{"lua/lua.bndl", "lua/lua_view.bndl"}));
    LuaFileUtils* files = LuaFileUtils::Instance();
    EXPECT_TRUE(files->HasBundle("lua"));
    EXPECT_FALSE(files->HasBundle("lua_view"));
    EXPECT_FALSE(files->HasBundle("lua_logic"));
}

TEST_F(ArchiveModeTest, AMissingScriptIsNotFound) {
    WriteArchive("lua.bndl");
    WriteArchive("lua_logic.bndl");
    host->Initialize();
    try {
        host->DoFile("Logic/Nope");
        FAIL() << "a missing entry loaded";
    } catch (const platform::IoError& error) {
        EXPECT_NE(std::string(error.what()).find("cannot find script file 'Logic/Nope'"), std::string::npos)
            << error.what();
    }
    // lua_view.bndl was not written, so here the archive is absent, whereas above just the entry
    // was. Both end in the same error type.
    EXPECT_THROW(host->DoFile("View/Panel"), platform::IoError) << "no archive for the folder";
    EXPECT_EQ(Eval("pcall(require, 'Logic.Nope')"), "false");
}

// Archive and entry names: the folder part is lower-cased with "/" as "_",
// the file part keeps its case and gains ".lua.bytes".
TEST_F(ArchiveModeTest, ModuleNamesMapToArchiveAndEntry) {
    for (const char* file : {"lua.bndl", "lua_logic.bndl", "lua_view_sub.bndl", "lua_3rd_cjson.bndl"}) WriteArchive(file);
    archives["lua_logic.bndl"]["Game.lua.bytes"] = "game";
    // A separate instance, with the host left uninitialised, so the four bundles added below are
    // the ones it can search.
    LuaFileUtils files;
    files.beZip = true;
    // Mixed-case bundle names register under their lower-case stem: "lua/Lua_Logic.bndl" is found
    // as "lua_logic".
    for (const char* bundle : {"lua/lua.bndl", "lua/Lua_Logic.bndl", "LUA/lua_view_sub.bndl", "lua/lua_3rd_cjson.bndl"}) {
        files.AddBundle(bundle, Util::DataPath());
    }
    for (const char* name : {"lua", "lua_logic", "lua_view_sub", "lua_3rd_cjson"}) EXPECT_TRUE(files.HasBundle(name)) << name;
    struct Case {
        const char* module;
        const char* asked;  // "" when no archive is asked
        bool found;
    };
    // For "View/Sub/MainPanel" the folder becomes "view_sub", giving lua_view_sub.bndl and the
    // entry MainPanel.lua.bytes. A name with no folder goes to lua.bndl, and a ".lua" already
    // present is not doubled. "Logic/game" misses because entry names are case-sensitive.
    const Case cases[] = {
        {"Game", "lua.bndl:Game.lua.bytes", false},
        {"Logic/Game", "lua_logic.bndl:Game.lua.bytes", true},
        {"LOGIC/Game.lua", "lua_logic.bndl:Game.lua.bytes", true},
        {"Logic/game", "lua_logic.bndl:game.lua.bytes", false},
        {"View/Sub/MainPanel", "lua_view_sub.bndl:MainPanel.lua.bytes", false},
        {"3rd/cjson/json", "lua_3rd_cjson.bndl:json.lua.bytes", false},
        {"Misc/Game", "", false},
    };
    for (const Case& c : cases) {
        asked.clear();
        auto bytes = files.ReadFile(c.module);
        // Comparing the whole list also rules out a second lookup, such as a fallback to lua.bndl
        // after a miss.
        EXPECT_EQ(asked, c.asked[0] ? std::vector<std::string>{c.asked} : std::vector<std::string>{}) << c.module;
        ASSERT_EQ(bytes.has_value(), c.found) << c.module;
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "game") << "entries are read as they are";
        }
    }
}

TEST_F(ArchiveModeTest, WithoutAnArchiveReaderTheHostRefusesToStart) {
    // SetUp left bundle mode on, so an empty opener means archives are wanted but nothing can read
    // them.
    LuaFileUtils::SetArchiveOpener({});
    try {
        AppConst::CheckLuaBundleMode();
        FAIL() << "archive mode without a reader passed the check";
    } catch (const platform::ConfigError& error) {
        EXPECT_NE(std::string(error.what()).find("app_const.LuaBundleMode"), std::string::npos) << error.what();
    }
    EXPECT_THROW(host->Initialize(), platform::ConfigError);
    EXPECT_FALSE(host->isOpen());
    // With the mode off the check passes, although there is still no opener.
    AppConst::LuaBundleMode = false;
    EXPECT_NO_THROW(AppConst::CheckLuaBundleMode());
}

}  // namespace
}  // namespace quarnel::test
