/*
 * Pins down when script classes come into being: the up-front ones are registered in group order
 * before any script runs, and the first-use group appears together once a script or the host
 * reaches for one of its classes. Helpers build separate Lua states to learn the expected names
 * and counts without touching the host under test. The fixture leaves Initialize to each test,
 * because some must write a script or set the registrar first.
 */
#include "script/ScriptFixture.h"

#include "binder/ClassBuilder.h"
#include "binder/Convert.h"
#include "binding/Surface.h"
#include "binding/SurfaceDescription.h"
#include "platform/scene/Component.h"

#include <fstream>
#include <iterator>
#include <memory>

namespace quarnel::test {
namespace {

using binding::Binder;

// A host component only a first-use group knows.
class Probe : public platform::ComponentOf<Probe> {
public:
    static constexpr std::string_view kTypeName = "Probe";
};

// Reads a file under the source tree whole; a file that cannot be opened gives an empty string.
std::string SourceText(const std::string& relative) {
    std::ifstream file(std::string(QUARNEL_SOURCE_DIR) + "/" + relative);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The up-front classes, from a surface registered on a state of its own.
std::vector<std::string> UpFrontNames() {
    // L is declared before the binder, so the binder is destroyed first and the state closes last.
    std::unique_ptr<lua_State, decltype(&lua_close)> L(luaL_newstate(), lua_close);
    luaL_openlibs(L.get());
    Binder binder(L.get());
    binding::RegisterSurface(binder);
    std::vector<std::string> names;
    for (const auto& info : binder.classes()) names.push_back(info->fullName());
    return names;
}

// How many classes the whole surface marks as registered on first use.
std::size_t FirstUseCount() {
    // A state of its own again, since registering the whole surface on the host would end the
    // first-use wait being tested.
    std::unique_ptr<lua_State, decltype(&lua_close)> L(luaL_newstate(), lua_close);
    luaL_openlibs(L.get());
    Binder binder(L.get());
    binding::RegisterWholeSurface(binder);
    std::size_t count = 0;
    const nlohmann::json surface = binding::DescribeSurface(binder);
    for (const auto& entry : surface.at("classes")) count += entry.value("firstUse", false) ? 1 : 0;
    return count;
}

class SurfaceOrderTest : public ScriptFixture {
protected:
    Binder& binder() { return host->state()->binder(); }
};

// Groups in their registration order; a class belongs to the first group
// naming it (exactly, or by a prefix ending in a dot).
TEST_F(SurfaceOrderTest, GroupsAreRegisteredInTheirOrder) {
    host->Initialize();
    const std::vector<std::vector<std::string>> groups = {
        {"Base", "View", "NeritResourceManager", "UIController", "Jmp", "TweenPack"},
        {"Binding."},
        {"Tween", "Sequence"},
        {"GameObject", "Transform", "Text", "Texture2D", "ParticleSystem", "PointerEventData", "BaseMeshEffect"},
        {"Quarnel."},
        {"System."},
        {"UiEffect."},
        {"TweenPack."},
        {"UIScrollContent.", "JmpAtlasMaker."},
    };
    // An entry ending in a dot matches as a prefix, others exactly: TweenPack itself is in group
    // 0, while TweenPack.X falls to the later `TweenPack.` group. Classes named by no group give
    // -1 and are skipped.
    auto groupOf = [&](const std::string& name) -> int {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            for (const std::string& entry : groups[g]) {
                if (entry.back() == '.' ? name.starts_with(entry) : name == entry) return static_cast<int>(g);
            }
        }
        return -1;
    };
    std::vector<bool> seen(groups.size(), false);
    int last = 0;
    std::string lastName;
    for (const auto& info : binder().classes()) {
        const int group = groupOf(info->fullName());
        if (group < 0) continue;
        // The check does not stop the test, and `last` then follows the offending class: groups 0,
        // 2, 1, 2 report only the 1.
        EXPECT_GE(group, last) << info->fullName() << " is registered after " << lastName;
        seen[static_cast<std::size_t>(group)] = true;
        last = group;
        lastName = info->fullName();
    }
    // A group without a single class would pass the order check unnoticed.
    for (std::size_t g = 0; g < groups.size(); ++g) EXPECT_TRUE(seen[g]) << "no class of group " << groups[g].front();
}

// The base script is the first script a state runs: every up-front class is
// already there, the first-use group is not.
TEST_F(SurfaceOrderTest, EveryUpFrontClassIsThereBeforeTheFirstScript) {
    std::string list;
    for (const std::string& name : UpFrontNames()) list += "'" + name + "',";
    // The probe is put ahead of the real runtime source, so it runs before any of that source and
    // the host can still start. rawget walks dotted names part by part without calling __index on
    // the global table, which would register the first-use group and spoil the result.
    WriteScript("QuarnelRuntime.lua", "missing = {}\n"
                                      "for _, name in ipairs({" + list + "}) do\n"
                                      "  local t = _G\n"
                                      "  for part in name:gmatch('[^.]+') do t = type(t) == 'table' and rawget(t, part) or nil end\n"
                                      "  if type(t) ~= 'table' then missing[#missing + 1] = name end\n"
                                      "end\n"
                                      "missing = table.concat(missing, ' ')\n"
                                      "earlyRenderer = rawget(_G, 'MeshRenderer')\n" +
                                          SourceText("src/script/lua/QuarnelRuntime.lua"));
    host->Initialize();
    // An empty list would leave `missing` empty as well, so this makes sure names were tested.
    EXPECT_GT(list.size(), 100u);
    EXPECT_EQ(Eval("missing"), "");
    EXPECT_EQ(Eval("earlyRenderer"), "nil");
}

TEST_F(SurfaceOrderTest, TheFirstUseGroupWaitsForAScriptToNameIt) {
    host->Initialize();
    // Neither this lookup nor rawget triggers registration, so the state can be inspected while
    // the group is pending.
    EXPECT_EQ(binder().FindByName("MeshRenderer"), nullptr);
    EXPECT_EQ(Eval("rawget(_G, 'MeshRenderer')"), "nil");
    EXPECT_EQ(Eval("Binding.Diagnostics.FirstUsePending"), "true");

    // Misses that name no class of the group change nothing; set globals read back.
    EXPECT_EQ(Eval("NoSuchGlobal"), "nil");
    Run("ownGlobal = 5");
    EXPECT_EQ(Eval("ownGlobal"), "5");
    EXPECT_EQ(Eval("Binding.Diagnostics.FirstUsePending"), "true");

    Run("countBefore = Binding.Diagnostics.ClassCount");
    // The plain global read misses and goes through the hook, which registers the group; the count
    // must be taken before it.
    Run("local t = MeshRenderer; rendererType = type(t)");
    EXPECT_GT(FirstUseCount(), 10u);
    EXPECT_EQ(Eval("Binding.Diagnostics.ClassCount - countBefore"), std::to_string(FirstUseCount()));
    EXPECT_EQ(Eval("rendererType"), "table");
    const binding::ClassInfo* renderer = binder().FindByName("MeshRenderer");
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->firstUse);
    EXPECT_EQ(renderer->baseName, "Renderer");
    // The whole group came with it.
    for (const char* name : {"BoxCollider", "CharacterController", "AnimationState", "RenderTexture", "Rigidbody"}) {
        EXPECT_NE(binder().FindByName(name), nullptr) << name;
    }
    EXPECT_EQ(Eval("Quarnel.LuaHelper.GetType('MeshRenderer') == MeshRenderer"), "true");
    EXPECT_EQ(Eval("BlendWeights.IntToEnum(2) == BlendWeights.TwoBones"), "true");
    EXPECT_EQ(Eval("Binding.Diagnostics.FirstUsePending"), "false");
    // The hook leaves: later misses cost nothing more than a plain miss.
    EXPECT_EQ(Eval("getmetatable(_G)"), "nil");
    EXPECT_EQ(Eval("NoSuchGlobal"), "nil");
    EXPECT_EQ(Eval("ownGlobal"), "5");
}

// A script that puts its own metatable on the global table keeps it; the
// group is still reached through GetType.
TEST_F(SurfaceOrderTest, AScriptsGlobalMetatableStaysAndGetTypeStillRegisters) {
    host->Initialize();
    // Replaces the hook's metatable, so a plain read of Rigidbody reaches only the fallback.
    Run("setmetatable(_G, {__index = function(_, key) return 'fallback:' .. key end})");
    EXPECT_EQ(Eval("Rigidbody"), "fallback:Rigidbody");
    // The left side registers the group first; rawget then finds the class without the fallback.
    EXPECT_EQ(Eval("Quarnel.LuaHelper.GetType('Rigidbody') == rawget(_G, 'Rigidbody')"), "true");
    EXPECT_EQ(Eval("Rigidbody ~= nil and getmetatable(_G) ~= nil"), "true");
    EXPECT_EQ(Eval("Elsewhere"), "fallback:Elsewhere");
}

TEST_F(SurfaceOrderTest, TheHostPushingAFirstUseClassRegistersTheGroup) {
    // Set before Initialize, which uses it. StageFirstUse adds Probe beside the surface's own
    // first-use classes, so one trigger must bring both Test.Probe and MeshRenderer.
    LuaManager::SetSurfaceRegistrar([](Binder& b) {
        binding::RegisterSurface(b);
        b.StageFirstUse([](Binder& group) {
            binding::Define<Probe>(group, binding::ClassKind::ComponentClass, "Test", "Probe")
                .BaseName("Component")
                .Method("Ping", [](Probe&) { return std::string("pong"); });
        });
    });
    host->Initialize();
    EXPECT_EQ(binder().FindByName("Test.Probe"), nullptr);
    Probe* probe = managers->AddComponent<Probe>();
    lua_State* L = host->state()->L();
    // No script has named Probe; pushing the object is what registers the group.
    binding::Push(L, probe);
    lua_setglobal(L, "probe");
    EXPECT_EQ(Eval("probe:Ping()"), "pong");
    EXPECT_EQ(Eval("probe.gameObject.name"), "GameManager");
    EXPECT_NE(binder().FindByName("Test.Probe"), nullptr);
    EXPECT_NE(binder().FindByName("MeshRenderer"), nullptr);
}

}  // namespace
}  // namespace quarnel::test
