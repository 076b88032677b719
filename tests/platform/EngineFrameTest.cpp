/*
 * Drives an engine one Step at a time and checks what runs, in which order and with which times.
 * Recording components write lines such as "O.Update" to the Journal, and in the phase test hooks
 * and routines add to the same list, so one comparison fixes the order of a whole frame. Take
 * returns the lines gathered so far and empties the list; tests call it before a Step to drop what
 * the setup wrote. Frame lengths are passed in explicitly, so results do not depend on how fast
 * the test runs.
 */
#include "RecordingComponent.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace quarnel::platform {
namespace {

using testing::Journal;
using testing::RecordingComponent;
using Lines = std::vector<std::string>;

// A coroutine that waits once and then adds its name to the list. The wait and the name are taken
// by value because the body resumes after the caller's arguments are gone; the list is only
// pointed to and must outlive the routine.
Routine Note(std::vector<std::string>* journal, YieldValue wait, std::string name) {
    co_yield std::move(wait);
    journal->push_back(name);
}

// Destroys its own object from inside Update, to show that the object still finishes the frame
// before it goes.
class Destroyer : public ComponentOf<Destroyer> {
public:
    static constexpr std::string_view kTypeName = "Destroyer";
    void Update() override { Engine::Current()->Destroy(*gameObject()); }
};

TEST(EngineFrame, RunsThePhasesInContractOrder) {
    Engine engine;
    engine.setFixedDeltaTime(0.02f);
    Journal journal;
    GameObject& object = engine.scene().CreateObject("O");
    object.AddComponent<RecordingComponent>();
    engine.AddBeforeRoutinesHook([&] { journal.lines.push_back("hook"); });
    engine.SetDrawHook([&] { journal.lines.push_back("draw"); });
    // Started in a different order from their phases' place in the frame for none of them: what
    // decides when each resumes is the value it waits for.
    engine.StartRoutine(Note(&journal.lines, WaitForFixedUpdate{}, "fixed routine"));
    engine.StartRoutine(Note(&journal.lines, NextFrame{}, "routine"));
    engine.StartRoutine(Note(&journal.lines, WaitForEndOfFrame{}, "end of frame"));
    journal.Take();

    // 0.025 s pays for one fixed step of 0.02 s and leaves 0.005 s over, which the next Step's
    // 0.015 s fills up to another.
    engine.Step(0.025f);
    // No FixedUpdate before Start: a component is driven only once started.
    EXPECT_EQ(journal.Take(), (Lines{"fixed routine", "O.Start", "O.Update", "hook", "routine",
                                     "O.LateUpdate", "draw", "end of frame"}));
    object.AddComponent<Destroyer>();
    engine.Step(0.015f);  // the accumulator now holds 0.02 s: one fixed step
    // Destroy was called during Update, yet LateUpdate and draw still run; OnDisable and OnDestroy
    // follow at the end of the same Step.
    EXPECT_EQ(journal.Take(), (Lines{"O.FixedUpdate", "O.Update", "hook", "O.LateUpdate", "draw", "O.OnDisable",
                                     "O.OnDestroy"}));
    EXPECT_TRUE(engine.scene().roots().empty());
}

TEST(EngineFrame, TimeScalesGameTimeButNotRealTime) {
    auto clock = std::make_shared<ManualClock>();
    Engine engine(clock);
    // At half speed two steps of 0.1 s give 0.05 + 0.05 = 0.1 s of game time and 0.2 s unscaled.
    // Real time comes from the clock alone, which is advanced once by 0.1 s.
    engine.setTimeScale(0.5f);
    engine.Step(0.1f);
    clock->Advance(0.1);
    engine.Step(0.1f);
    EXPECT_NEAR(engine.time(), 0.1, 1e-6);
    EXPECT_NEAR(engine.unscaledTime(), 0.2, 1e-6);
    EXPECT_NEAR(engine.realtimeSinceStartup(), 0.1, 1e-9);
    EXPECT_FLOAT_EQ(engine.deltaTime(), 0.05f);
    EXPECT_EQ(engine.frameCount(), 2u);
}

class Thrower : public ComponentOf<Thrower> {
public:
    static constexpr std::string_view kTypeName = "Thrower";
    // Must be set before the first Step, since calling an empty std::function throws an error of
    // its own.
    std::function<void()> fail;
    void Update() override { fail(); }
};

// Typed errors, other standard exceptions and values that are no exception
// at all are caught and logged the same way.
TEST(EngineFrame, AnErrorInOneComponentIsLoggedAndTheFrameGoesOn) {
    // Pairs what is thrown with the text expected in the log. An int carries no message, hence
    // "unknown error".
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { throw IoError("disk gone"); }, "disk gone"},
        {[] { throw std::runtime_error("boom"); }, "boom"},
        {[] { throw 42; }, "unknown error"},
    };
    for (const auto& [fail, text] : cases) {
        // A new engine, journal and log for each case, so a line from one case cannot satisfy the
        // next.
        Engine engine;
        Journal journal;
        LogCapture log;
        GameObject& object = engine.scene().CreateObject("Faulty");
        object.AddComponent<Thrower>()->fail = fail;
        // Sits on the same object and is added after the Thrower, so its lines show that the
        // failure stops neither its neighbours nor the later phases.
        object.AddComponent<RecordingComponent>();
        journal.Take();
        engine.Step(0.016f);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Thrower.Update on \"Faulty\" failed: " + text)) << text;
        EXPECT_EQ(journal.Take(), (Lines{"Faulty.Start", "Faulty.Update", "Faulty.LateUpdate"})) << text;
    }
}

TEST(EngineFrame, ARoutineFailingWithANonExceptionIsLoggedAndEnded) {
    Engine engine;
    LogCapture log;
    auto failing = []() -> Routine {
        // The yield comes first, so the throw happens on resuming after a wait and not on first
        // entry.
        co_yield nullptr;
        throw 7;
    };
    engine.StartRoutine(failing());
    engine.Step(0.016f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine failed: unknown error"));
    // A failed routine is removed, not resumed again in the next frame.
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST(EngineFrame, DisabledBeforeItsFirstFrameStartsWhenEnabledAgain) {
    Engine engine;
    Journal journal;
    GameObject& object = engine.scene().CreateObject("Late");
    auto* component = object.AddComponent<RecordingComponent>();
    component->setEnabled(false);
    engine.Step(0.016f);
    component->setEnabled(true);
    // Taken after enabling, so only the second Step can supply the expected lines: Start is still
    // due and comes before the first Update.
    journal.Take();
    engine.Step(0.016f);
    EXPECT_EQ(journal.Take(), (Lines{"Late.Start", "Late.Update", "Late.LateUpdate"}));
}

TEST(EngineFrame, SceneLoadKeepsObjectsMarkedToSurvive) {
    Engine engine;
    engine.scene().CreateObject("GameManager").setDontDestroyOnLoad(true);
    engine.scene().CreateObject("Temporary");
    auto file = std::filesystem::temp_directory_path() / "quarnel-keep.scene.json";
    // The temporary stream closes at the end of the statement, so LoadScene reads a complete file.
    std::ofstream(file) << R"({"objects": [{"name": "Fresh"}]})";
    engine.LoadScene(file);
    // No Step lies between the load and these checks, so the exchange of objects is finished when
    // LoadScene returns.
    EXPECT_NE(engine.scene().Find("GameManager"), nullptr);
    EXPECT_EQ(engine.scene().Find("Temporary"), nullptr);
    EXPECT_NE(engine.scene().Find("Fresh"), nullptr);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace quarnel::platform
