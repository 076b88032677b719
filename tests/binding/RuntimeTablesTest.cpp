/*
 * Checks, through Lua expressions run in an initialized script host, the counters under
 * Binding.Diagnostics and the functions Binding.Inject adds to host classes. The first test
 * compares live-object and released-reference counts around explicit collections, so each step
 * depends on the ones before it. The second adds a function to a base class, calls it through a
 * derived instance, tries additions that must be refused, and then removes it.
 */
#include "script/ScriptFixture.h"

#include "binder/LuaRef.h"
#include "script/LuaState.h"

namespace quarnel::test {
namespace {

class RuntimeTablesTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
    }
};

TEST_F(RuntimeTablesTest, DiagnosticsFollowHeldObjectsAndReleasedReferences) {
    EXPECT_EQ(Eval("Binding.Diagnostics.ClassCount"), std::to_string(host->state()->binder().classes().size()));
    // The baseline follows two full collections, since Lua frees a userdata with a finalizer only
    // in the cycle after the one that runs it; later reads subtract `start`, so objects from
    // startup do not count.
    Run("collectgarbage(); collectgarbage(); start = Binding.Diagnostics.LiveObjects");
    Run("held = {}; for i = 1, 5 do held[i] = System.TimeSpan.FromSeconds(i) end");
    EXPECT_EQ(Eval("Binding.Diagnostics.LiveObjects - start"), "5");
    Run("held = nil; collectgarbage(); collectgarbage()");
    EXPECT_EQ(Eval("Binding.Diagnostics.LiveObjects - start"), "0");

    lua_State* L = host->state()->L();
    {
        // Each table is popped once referenced, so the closing brace drops three references; the
        // next Collect reports 3 and the one after it 0.
        std::vector<binding::LuaRef> refs;
        for (int i = 0; i < 3; ++i) {
            lua_newtable(L);
            refs.push_back(binding::LuaRef::FromStack(L, -1));
            lua_pop(L, 1);
        }
    }
    host->state()->Collect();
    EXPECT_EQ(Eval("Binding.Diagnostics.ReleasedLastStep"), "3");
    host->state()->Collect();
    EXPECT_EQ(Eval("Binding.Diagnostics.ReleasedLastStep"), "0");
    EXPECT_EQ(Eval("Binding.Diagnostics.ReleasedTotal >= 3"), "true");
}

TEST_F(RuntimeTablesTest, InjectedMembersReachInstancesAndDerivedClassesButNeverReplaceHostMembers) {
    Run(R"(
        Binding.Inject.Add('Component', 'OwnerName', function(self) return 'owner:' .. self.gameObject.name end)
        go = GameObject.Find('GameManager')
        transform = go.transform
    )");
    EXPECT_EQ(Eval("transform:OwnerName()"), "owner:GameManager");
    EXPECT_EQ(Eval("Transform.OwnerName == Component.OwnerName"), "true");

    struct Refused {
        const char* className;
        const char* member;
        const char* error;
    };
    // pcall returns false and the message on refusal, and select(2, ...) keeps the message to
    // search.
    for (const Refused& c : {Refused{"GameObject", "SetActive", "is a host member"},
                             Refused{"Transform", "gameObject", "is a host member"},
                             Refused{"ERolePart", "Body", "is a host member"},
                             Refused{"Quarnel.DataBuffer", "New", "is a host member"},
                             Refused{"NoSuchClass", "Thing", "no script class NoSuchClass"}}) {
        const std::string call = std::string("select(2, pcall(Binding.Inject.Add, '") + c.className + "', '" + c.member +
                                 "', function() end))";
        EXPECT_NE(Eval(call).find(c.error), std::string::npos) << c.className << "." << c.member << ": " << Eval(call);
    }
    EXPECT_EQ(Eval("go:SetActive(true) == nil and type(GameObject.SetActive)"), "function");
    EXPECT_EQ(Eval("Binding.Inject.IsHostMember('Transform', 'name')"), "true");
    EXPECT_EQ(Eval("Binding.Inject.IsHostMember('Transform', 'OwnerName')"), "false");

    Run("Binding.Inject.Remove('Component', 'OwnerName')");
    EXPECT_EQ(Eval("Transform.OwnerName"), "nil");
    EXPECT_EQ(Eval("transform.OwnerName"), "nil");
}

}  // namespace
}  // namespace quarnel::test
