/*
 * Runs `quarnel-tool api` as a child process and checks what it reports about the classes open to
 * scripts. Four of the tests start from SurfaceClasses, which runs the tool afresh, parses its
 * JSON output and indexes the class entries by script name, so they share no state and can run in
 * any order. They then look up single entries and compare kinds, members, enumeration values,
 * first-use marks and constructor forms. The last test has the tool write its reference to disk
 * instead, and reads the resulting files back from a temporary folder.
 */
#include "integration/ChildProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace quarnel::integration {
namespace {

using nlohmann::json;

// `quarnel-tool api` run as a program: its classes by script name.
std::map<std::string, json> SurfaceClasses() {
    std::string output;
    // A non-zero exit status is recorded as a failure but doesn't stop the function. Output that
    // isn't JSON then makes the parse below throw, which fails the calling test as well.
    EXPECT_EQ(RunProgram({QUARNEL_TOOL, "api"}, &output), 0);
    std::map<std::string, json> classes;
    const json surface = json::parse(output);
    // A later entry with the same name replaces an earlier one, so the map shows that a class is
    // listed but not how many times. An entry without a name throws.
    for (const json& entry : surface.at("classes")) classes[entry.at("name").get<std::string>()] = entry;
    return classes;
}

std::set<std::string> Names(const json& members) {
    std::set<std::string> names;
    // Members that share a name, such as overloads, collapse into one element, so callers can ask
    // only whether a name is present.
    for (const json& member : members) names.insert(member.at("name").get<std::string>());
    return names;
}

// The script names every game script leans on, as the scripts write them.
TEST(ToolApiTest, TheSurfaceListsTheClassesScriptsUse) {
    const std::map<std::string, json> classes = SurfaceClasses();
    for (const char* name : {"Base", "Manager", "View", "Quarnel.Util", "Quarnel.AppConst", "Quarnel.LuaHelper",
                             "Quarnel.LuaBehaviour", "Quarnel.DataBuffer", "Quarnel.GameManager", "Quarnel.LuaManager",
                             "Quarnel.PanelManager", "Quarnel.SoundManager", "Quarnel.TimerManager",
                             "Quarnel.ThreadManager", "Quarnel.NetworkManager", "Quarnel.ObjectPoolManager",
                             "NeritResourceManager", "Jmp", "ERolePart", "EColorPart", "VasheColor", "RolePicManager",
                             "JmpAtlasMaker", "NeritHttp", "TextChecker", "TweenPack", "TweenPack.ETweenAddKind",
                             "System.Action_NotiData", "System.Action_UILuaEvent", "NeritAtlasManager", "NeritParticleManager",
                             "Quarnel.ResourceManager", "ParticleSystem"}) {
        // A map's count is 0 or 1, so this is a test for presence. EXPECT lets the loop go on, and
        // one run reports each missing name.
        EXPECT_EQ(classes.count(name), 1u) << name << " is missing from the surface";
    }
}

TEST(ToolApiTest, ClassesCarryTheirKindBaseAndMembers) {
    const std::map<std::string, json> classes = SurfaceClasses();
    // One row of expectations. The two sets are lower limits: a class may list further functions
    // and variables without failing, and an empty set checks nothing about that group. Kind, base
    // and hasNew must match exactly.
    struct Case {
        const char* name;
        const char* kind;
        const char* base;  // "" when none
        bool hasNew;
        std::set<std::string> functions;
        std::set<std::string> readOnly;
    };
    const Case cases[] = {
        {"View", "component class", "Base", false, {"OnMessage"}, {}},
        {"Quarnel.LuaManager", "component class", "Manager", false,
         {"Initialize", "DoFile", "CallFunction", "GetFunction", "LuaGC", "Close"}, {}},
        {"Quarnel.ObjectPoolManager", "component class", "Manager", false,
         {"CreatePool", "DestroyPool", "GetPool", "Get", "Release"}, {}},
        {"Quarnel.LuaBehaviour", "component class", "View", false, {"AddClick", "RemoveClick", "ClearClick"}, {}},
        {"Quarnel.DataBuffer", "class", "", true,
         {"Close", "WriteBoolean", "WriteByte", "WriteUInt16", "WriteUInt32", "WriteInt32", "WriteInt64", "WriteFloat",
          "WriteDouble", "WriteString", "WriteBytes", "WriteBuffer", "ReadBoolean", "ReadByte", "ReadUInt16",
          "ReadUInt32", "ReadInt32", "ReadInt64", "ReadFloat", "ReadDouble", "ReadString", "ReadBytes", "ReadBuffer",
          "Seek", "ToBytes", "Flush", "Clear"},
         {"BIG5Encoding", "UnicodeEncoding", "length"}},
        {"Quarnel.AppConst", "class", "", true, {},
         {"DebugMode", "ExampleMode", "UpdateMode", "LuaByteMode", "LuaBundleMode", "AppName", "LuaTempDir",
          "AppPrefix", "ExtName", "AssetDir", "WebUrl", "FrameworkRoot"}},
        {"Quarnel.LuaHelper", "static class", "", false, {"GetType", "GetPoolManager", "CheckDefine", "MD5"},
         {"IsApplePlatform", "IsAndroidPlatform", "IsStandalone", "IsMacOS", "IsEditor"}},
        {"NeritHttp", "class", "", true, {"Get", "Post"}, {}},
        {"System.Action_NotiData", "callback type", "", false, {}, {}},
        {"System.Action_UILuaEvent", "callback type", "", false, {}, {}},
        {"Quarnel.TimerManager", "component class", "Manager", false,
         {"StartTimer", "StopTimer", "AddTimerEvent", "RemoveTimerEvent", "StopTimerEvent", "ResumeTimerEvent"}, {}},
        {"Quarnel.ThreadManager", "component class", "Manager", false, {"AddEvent"}, {}},
        {"Quarnel.PanelManager", "component class", "Manager", false, {"CreatePanel", "ClosePanel"}, {}},
        {"Quarnel.GameManager", "component class", "Manager", false, {"CheckExtractResource", "OnResourceInited"}, {}},
        {"NeritResourceManager", "component class", "Component", false,
         {"Load", "Unload", "ResourcesLoad", "ResourcesLoadSprite", "ResourcesLoadTexture2D", "LoadLocalAsset",
          "LoadLocalResource", "LoadLocalData", "LoadData", "LoadResourcePackedData"},
         {}},
        {"BinaryReader", "class", "", false, {"ReadInt32", "ReadBytes", "Close"}, {"remaining"}},
        {"Sprite", "class", "Object", false, {}, {"texture", "rect"}},
        {"NeritResourceLoadCallback", "callback type", "", false, {}, {}},
        {"TextAsset", "class", "Object", false, {}, {"name", "text", "bytes"}},
        {"ObjectTemplate", "class", "Object", false, {"Instantiate"}, {"name"}},
        {"ERolePart", "enumeration", "", false, {}, {}},
        {"NeritAtlasManager", "class", "", true, {"Add", "Initialize", "Get"}, {"initialized", "atlasNames", "sprites"}},
        {"NeritParticleManager", "component class", "Component", false,
         {"SwitchParticle", "Load", "PreLoad", "PlayLoop", "Play", "Stop"}, {"particleRoot"}},
        {"Quarnel.ResourceManager", "component class", "Manager", false,
         {"Initialize", "LoadBinary", "LoadTemplate", "UnloadArchive"}, {}},
        {"ParticleSystem", "component class", "Component", false, {"Restart"}, {"isAlive", "particleCount"}},
    };
    for (const Case& c : cases) {
        auto it = classes.find(c.name);
        // The iterator is dereferenced next, so a class that isn't found has to end the test here.
        // The rows after it are then not checked.
        ASSERT_NE(it, classes.end()) << c.name;
        const json& entry = it->second;
        EXPECT_EQ(entry.at("kind"), c.kind) << c.name;
        // A class without a base may leave the key out: value() then gives "", which is how the
        // table writes no base. The keys read with at() must be present, or the test fails with an
        // exception.
        EXPECT_EQ(entry.value("base", ""), c.base) << c.name;
        EXPECT_EQ(entry.at("new"), c.hasNew) << c.name;
        const std::set<std::string> functions = Names(entry.at("functions"));
        for (const std::string& f : c.functions) EXPECT_EQ(functions.count(f), 1u) << c.name << "." << f;
        std::map<std::string, bool> variables;
        // Maps each variable to its read-only flag, so that the loop below can tell a missing
        // variable from a writable one.
        for (const json& v : entry.at("variables")) variables[v.at("name").get<std::string>()] = v.at("readOnly").get<bool>();
        for (const std::string& v : c.readOnly) {
            // Presence is checked first because variables[v] would insert a missing name with the
            // value false, and the failure would then read as a writable variable.
            ASSERT_EQ(variables.count(v), 1u) << c.name << "." << v;
            EXPECT_TRUE(variables[v]) << c.name << "." << v << " is read-only";
        }
    }
    // Compares the whole object, so an additional constant fails too, unlike the additional
    // members allowed above. The order of the keys makes no difference.
    EXPECT_EQ(classes.at("Quarnel.AppConst").at("constants"), (json{{"TimerInterval", 1}, {"GameFrameRate", 30}}));
    EXPECT_EQ(classes.at("TweenPack.ETweenAddKind").at("values").size(), 3u);
    EXPECT_EQ(classes.at("ERolePart").at("values").at("None"), 0);
    // The exact size means that adding a role part to the enumeration requires a change here. The
    // same holds for the sizes of the other two enumerations.
    EXPECT_EQ(classes.at("ERolePart").at("values").size(), 17u);
    EXPECT_EQ(classes.at("EColorPart").at("kind"), "enumeration");
    EXPECT_EQ(classes.at("EColorPart").at("values").at("Helm"), 1);
    EXPECT_EQ(classes.at("EColorPart").at("values").at("Shadow"), 15);
    // Helm at 1 and Shadow at 15 leave room for exactly 15 consecutive values, which agrees with
    // this size and with there being no entry for 0.
    EXPECT_EQ(classes.at("EColorPart").at("values").size(), 15u) << "region 0 belongs to no part";
}

// The on-first-use group is listed with the rest, marked; up-front classes carry no mark.
TEST(ToolApiTest, FirstUseClassesAreListedAndMarked) {
    const std::map<std::string, json> classes = SurfaceClasses();
    for (const char* name : {"MeshRenderer", "BoxCollider", "CharacterController", "Animation", "AnimationClip",
                             "AnimationState", "BlendWeights", "RenderTexture", "Rigidbody"}) {
        ASSERT_EQ(classes.count(name), 1u) << name;
        // An absent mark reads as false, so it fails as an ordinary mismatch carrying the class
        // name instead of as an exception.
        EXPECT_EQ(classes.at(name).value("firstUse", false), true) << name;
    }
    for (const char* name : {"GameObject", "Quarnel.Util", "System.TimeSpan", "Binding.Diagnostics"}) {
        ASSERT_EQ(classes.count(name), 1u) << name;
        // The key itself must be absent: an entry with firstUse set to false would fail here.
        EXPECT_FALSE(classes.at(name).contains("firstUse")) << name;
    }
}

// The forms scripts may call New with: none, a byte string, or a file name and a write flag.
TEST(ToolApiTest, FunctionsCarryTheTypesOfEachForm) {
    const std::map<std::string, json> classes = SurfaceClasses();
    // A set of type lists, so the order in which the tool lists the constructors doesn't matter,
    // while the order of the parameters within one form does.
    std::set<std::vector<std::string>> forms;
    for (const json& form : classes.at("Quarnel.DataBuffer").at("constructors")) {
        std::vector<std::string> types;
        for (const json& parameter : form.at("parameters")) types.push_back(parameter.at("type").get<std::string>());
        forms.insert(types);
        EXPECT_EQ(form.at("results"), json::array({"Quarnel.DataBuffer"}));
    }
    // Two forms cover the three ways to call New: the optional "string?" stands for both no
    // argument and a byte string, and the second form takes the file name and the flag.
    EXPECT_EQ(forms, (std::set<std::vector<std::string>>{{"string?"}, {"string", "boolean"}}));
    EXPECT_EQ(classes.at("Quarnel.DataBuffer").at("subsystem"), "Network transport");
}

// The reference written as files: the folder replaced whole, the annotations beside it.
TEST(ToolApiTest, TheReferenceIsWrittenAsPagesAndAnnotations) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time apart. Ids are reused, so the
    // folder is emptied first in case a run that stopped early left one behind.
    const fs::path dir = fs::temp_directory_path() / ("quarnel-api-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "api");
    // Plants a page that belongs to no class; it can disappear only if the tool clears the old
    // folder instead of writing over it. The temporary stream closes at the end of the statement,
    // so the file is complete before the tool starts.
    std::ofstream(dir / "api" / "Stale.md") << "a class no longer registered";
    ASSERT_EQ(RunProgram({QUARNEL_TOOL, "api", "--markdown", (dir / "api").string(), "--lua-ls",
                          (dir / "quarnel.lua").string()}),
              0);
    EXPECT_FALSE(fs::exists(dir / "api" / "Stale.md"));
    std::ifstream page(dir / "api" / "Quarnel.DataBuffer.md");
    // The braces keep this a variable: with parentheses the same line would declare a function. A
    // page that can't be opened gives an empty text, which the search below reports.
    const std::string text{std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("- `Quarnel.DataBuffer.New(arg1: string, arg2: boolean): Quarnel.DataBuffer`"), std::string::npos)
        << text;
    EXPECT_TRUE(fs::exists(dir / "api" / "index.md"));
    std::ifstream annotations(dir / "quarnel.lua");
    const std::string lua{std::istreambuf_iterator<char>(annotations), std::istreambuf_iterator<char>()};
    // The trailing newline ties the match to the end of the line, so a class whose base merely
    // begins with Manager wouldn't pass.
    EXPECT_NE(lua.find("---@class Quarnel.LuaManager : Manager\n"), std::string::npos);
    // Lists the parent folder, because anything the tool prepared next to its two targets and
    // didn't move or delete would show up there.
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"api", "quarnel.lua"})) << "no partial folder or file left beside";
    // Reached only if the ASSERT on the tool's exit status held; otherwise the folder stays on
    // disk.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace quarnel::integration
