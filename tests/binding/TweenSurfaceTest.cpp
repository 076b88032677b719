#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"

namespace quarnel::test {
namespace {

class TweenSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        mover = &engine->scene().CreateObject("Mover").transform();
        lua_State* L = host->state()->L();
        binding::Push(L, mover);
        lua_setglobal(L, "mover");
    }
    void TearDown() override {
        platform::TweenManager::KillAll();
        ScriptFixture::TearDown();
    }

    platform::Transform* mover = nullptr;
};

TEST_F(TweenSurfaceTest, ScriptsBuildAndPlayPresetSequences) {
    Run(R"(
        TweenPack.Init()
        local Kind = TweenPack.ETweenAddKind
        seq = TweenPack.GetEmptySequence()
        TweenPack.DoMove(seq, mover, {x = 4, y = 0, z = 0}, 1, Kind.Append)
        TweenPack.DoLocalMove(seq, mover, {x = 4, y = 2, z = 0}, 1, Kind.Join)
        TweenPack.DoCountingTime(seq, 2, 0, Kind.Join)
        first = seq:Duration()
        shake = TweenPack.DoShake(seq, mover, 0.5, {x = 1, y = 1, z = 0}, 10, 90, 0)
        second = seq:Duration()
        seq:OnComplete(function() finished = true end)
        seq:Play()
    )");
    EXPECT_EQ(Eval("string.format('%.2f %.2f', first, second)"), "3.10 3.60");
    EXPECT_EQ(Eval("TweenPack.ETweenTargetKind.Door .. TweenPack.ETweenActionKind.LookAt .. "
                   "TweenPack.ETweenActionCustomKind.Emoji"),
              "435");
    // Kind 0 prepends: the shake runs first, while the moves wait.
    engine->Step(0.25f);
    EXPECT_EQ(Eval("string.format('%.2f', shake:Elapsed())"), "0.25");
    for (int frame = 0; frame < 400 && Eval("finished") == "nil"; ++frame) engine->Step(0.01f);
    EXPECT_EQ(Eval("finished"), "true");
    EXPECT_FLOAT_EQ(mover->localPosition.y, 2);
    EXPECT_NE(Eval("select(2, pcall(TweenPack.DoMove, seq, nil, {x = 0, y = 0, z = 0}, 1, 1))").find("transform expected"),
              std::string::npos);
}

}  // namespace
}  // namespace quarnel::test
