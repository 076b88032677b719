#include "SchedulerFixture.h"

namespace quarnel {
namespace {

using SchedulerTest = testing::SchedulerTest;

// A task whose every step costs one millisecond of real time.
platform::Routine Worker(platform::ManualClock* clock, std::vector<std::uint64_t>* ranInFrames) {
    for (;;) {
        clock->Advance(0.001);
        ranInFrames->push_back(platform::Engine::Current()->frameCount());
        co_yield nullptr;
    }
}

class BudgetTest : public SchedulerTest {
protected:
    static constexpr int kTasks = 8;
    std::vector<std::vector<std::uint64_t>> ran = std::vector<std::vector<std::uint64_t>>(kTasks);
    std::vector<std::pair<int, int>> drawRanges;

    void StartWorkers(int randomValue) {
        Coroutines::SetRandomSource([this, randomValue](int min, int max) {
            drawRanges.emplace_back(min, max);
            return randomValue;
        });
        Coroutines::SetCostTimeLimit(30, 0.005f);
        for (int i = 0; i < kTasks; ++i) Coroutines::Start(Worker(clock.get(), &ran[i]));
    }

    // Frames that each follow a 50 ms frame, so every one is under budget control.
    void LongFrames(int count) {
        for (int i = 0; i < count; ++i) {
            clock->Advance(0.05);
            engine.Step(0.05f);
        }
    }

    // For the last task: true for each of frames 2..n in which it was postponed.
    std::vector<bool> PostponedPattern(int frames) {
        std::vector<bool> pattern;
        for (std::uint64_t f = 2; f <= static_cast<std::uint64_t>(frames); ++f) {
            const auto& frameList = ran.back();
            pattern.push_back(std::find(frameList.begin(), frameList.end(), f) == frameList.end());
        }
        return pattern;
    }
};

TEST_F(BudgetTest, TasksAfterTheBudgetArePostponedAtMostThreeFramesInARow) {
    struct Case {
        int random;
        std::vector<bool> postponed;  // frames 2..8
    } cases[] = {
        // Always postponed on the first over-time frame; then a draw above the
        // delay count postpones again; a count of 3 always runs.
        {3, {true, true, true, false, true, true, true}},
        {2, {true, true, false, false, false, false, false}},
        {1, {true, false, false, false, false, false, false}},
        {0, {true, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        ran.assign(kTasks, {});
        drawRanges.clear();
        Coroutines::StopCoroutine();
        engine.Step(0.01f);
        std::uint64_t base = engine.frameCount();
        StartWorkers(c.random);
        LongFrames(7);
        std::vector<bool> pattern;
        for (std::uint64_t f = base + 1; f <= base + 7; ++f) {
            const auto& last = ran.back();
            pattern.push_back(std::find(last.begin(), last.end(), f) == last.end());
        }
        EXPECT_EQ(pattern, c.postponed) << "random draw " << c.random;
        for (const auto& range : drawRanges) EXPECT_EQ(range, (std::pair<int, int>(0, 3)));
        // The first tasks never wait: the budget only holds back those after it ran out.
        EXPECT_EQ(ran.front().size(), 8u) << "random draw " << c.random;
    }
}

TEST_F(BudgetTest, NoPostponementAfterAFrameWithinItsTarget) {
    StartWorkers(3);
    for (int i = 0; i < 5; ++i) {
        clock->Advance(0.02);  // shorter than 1/30 s
        engine.Step(0.02f);
    }
    for (const auto& frames : ran) EXPECT_EQ(frames.size(), 6u);
}

TEST_F(BudgetTest, SwitchingTheBudgetOff) {
    Coroutines::SetCostTimeLimit(30, 0.005f);
    EXPECT_FLOAT_EQ(Coroutines::instance().fpsGap(), 1.0f / 30);
    Coroutines::SetCostTimeLimit(0, 0.005f);
    EXPECT_EQ(Coroutines::instance().fpsGap(), 0);
    EXPECT_EQ(Coroutines::instance().maxCost(), 0);
    StartWorkers(3);
    Coroutines::SetCostTimeLimit(-1, 1);
    LongFrames(3);
    for (const auto& frames : ran) EXPECT_EQ(frames.size(), 4u);
}

}  // namespace
}  // namespace quarnel
