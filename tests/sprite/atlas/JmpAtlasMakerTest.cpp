/*
 * Runs the atlas maker from request to delivery inside a small engine. GenerateAtlas queues a
 * request and starts a packing job for it on a worker thread; engine steps on the main thread then
 * hand finished atlases to their receivers, in queue order and at most one per frame. The
 * fixture's Receiver records these calls in received. Tests of ordering or destruction use
 * HeldJobs to decide when a job runs, while the others use the real workers and step until the
 * results arrive. A request that fails is logged and leaves the queue without a call.
 */
#include "sprite/JmpAtlasMaker.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "sprite/AtlasWorkers.h"
#include "sprite/atlas/AtlasTestFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace quarnel::sprite {
namespace {

using test::Block;
using test::Palette;

// What one receiver call delivered, kept so that tests can inspect it after the step; tag tells
// which request it belongs to.
struct Received {
    int tag = 0;
    int width = 0;
    int height = 0;
    int format = 0;
    std::vector<std::uint8_t> rawData;
    AtlasRectTable atlasRects;
    // Engine frame of the call, used to show that two atlases do not arrive in the same frame.
    std::uint64_t frame = 0;
};

// A sprite with 80 slots: animation a holds `frames` blocks of w x h.
JmpPtr Sprite(const std::vector<std::pair<int, int>>& animationsAndFrames, int w = 8, int h = 6) {
    auto jmp = std::make_shared<Jmp>();
    jmp->colorTable = Palette();
    // The 80 slots start out empty; only the animations named by the caller get a frame list.
    jmp->bmps.emplace(80);
    for (auto [animation, frames] : animationsAndFrames) {
        AnimationFrames& slot = (*jmp->bmps)[static_cast<std::size_t>(animation)].emplace();
        // Frame f is filled with palette index 20 + f, so the frames of one animation differ and
        // frame 0 always has value 20.
        for (int f = 0; f < frames; ++f) slot.push_back(Block(w, h, static_cast<std::uint8_t>(20 + f)));
    }
    jmp->width = w;
    jmp->height = h;
    return jmp;
}

// Holds jobs in place of the maker's workers until the test runs them, each
// on its own thread.
class HeldJobs {
public:
    HeldJobs() {
        // The launcher captures this, so the object must stay in place while it is installed; the
        // jobs themselves are only stored, not started.
        JmpAtlasMaker::SetLauncher([this](std::function<void()> job) { jobs_.push_back(std::move(job)); });
    }
    // An empty launcher gives the work back to the maker's own threads. Without this, later tests
    // would call into a destroyed HeldJobs.
    ~HeldJobs() { JmpAtlasMaker::SetLauncher({}); }
    std::size_t count() const { return jobs_.size(); }
    void Run(std::size_t index) {
        // Moving the job out leaves an empty entry behind, so count and the other indices do not
        // change, but a job can be run only once. The join makes its result complete before Run
        // returns.
        std::thread worker(std::move(jobs_.at(index)));
        worker.join();
    }

private:
    std::vector<std::function<void()>> jobs_;
};

class JmpAtlasMakerTest : public ::testing::Test {
protected:
    AtlasCallback Receiver(int tag) {
        return [this, tag](int width, int height, int format, const std::vector<std::uint8_t>& rawData,
                           AtlasRectTable atlasRects) {
            // Appends without a lock, since receivers are called from engine.Step on the test's
            // own thread. The raw data arrives by reference and is copied, because the atlas need
            // not outlive the call.
            received.push_back({tag, width, height, format, rawData, std::move(atlasRects), engine.frameCount()});
        };
    }

    // Steps frames until `count` atlases arrived; bounded so a lost request
    // fails the test instead of hanging it.
    void StepUntilReceived(std::size_t count) {
        for (int i = 0; i < 20000 && received.size() < count; ++i) {
            engine.Step(0.016f);
            // Sleeps only while something is missing, to give the workers time without delaying a
            // finished test. The limit comes to about 10 seconds.
            if (received.size() < count) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        ASSERT_EQ(received.size(), count);
    }

    // Steps until every queued request was handed over (or dropped).
    void StepUntilQueueEmpty() {
        // Needed besides StepUntilReceived because a request that was dropped adds nothing to
        // received, yet still has to leave the queue.
        for (int i = 0; i < 20000 && !JmpAtlasMaker::instance().atlasRequests().empty(); ++i) {
            engine.Step(0.016f);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        ASSERT_TRUE(JmpAtlasMaker::instance().atlasRequests().empty());
    }

    platform::Engine engine;
    std::vector<Received> received;
};

TEST_F(JmpAtlasMakerTest, PacksEveryAnimationAndHandsOverOnTheMainThread) {
    const JmpPtr jmp = Sprite({{3, 2}, {0, 1}});
    (*(*jmp->bmps)[3])[1]->dataOffsetX = 2;
    JmpAtlasMaker::GenerateAtlas(jmp, {}, Receiver(1), std::nullopt);
    // The maker's object does not have to be set up beforehand; the first accepted request puts it
    // into the scene.
    ASSERT_NE(engine.scene().Find("JmpAtlasMaker"), nullptr);
    StepUntilReceived(1);

    const Received& atlas = received[0];
    EXPECT_EQ(atlas.format, 7);
    // Two frames side by side and one below: 16 x 12, rounded up to 16 x 16.
    EXPECT_EQ(atlas.width, 16);
    EXPECT_EQ(atlas.height, 16);
    EXPECT_EQ(atlas.rawData.size(), 16u * 16u * 2u);
    ASSERT_EQ(atlas.atlasRects.size(), 3u);
    EXPECT_TRUE(atlas.atlasRects.contains(0));
    // A key is the animation number times 100 plus the frame number: 300 and 301 are the two
    // frames of animation 3, and 0 is frame 0 of animation 0.
    EXPECT_TRUE(atlas.atlasRects.contains(300));
    const AtlasRect& moved = atlas.atlasRects.at(301);
    EXPECT_EQ(moved.height, 6);
    // The block is as large as its canvas, so the centre offset is 0 and only the data offset of 2
    // set above remains.
    EXPECT_FLOAT_EQ(moved.offset.x, 2.0f);
    EXPECT_FLOAT_EQ(moved.uvRect.width, 8.0f / 16.0f);
    EXPECT_FLOAT_EQ(moved.uvRect.height, 6.0f / 16.0f);
}

TEST_F(JmpAtlasMakerTest, AnEmptyPaletteMeansTheSpritesOwn) {
    const JmpPtr jmp = Sprite({{0, 1}}, 1, 1);
    std::vector<VasheColor> tinted = Palette();
    // Index 20 is the value of the sprite's single pixel, so this entry alone decides the output.
    // White is 0xFFFF in RGB 5-6-5.
    tinted[20] = VasheColor(255, 255, 255);
    JmpAtlasMaker::GenerateAtlas(jmp, tinted, Receiver(1), std::nullopt);
    JmpAtlasMaker::GenerateAtlas(jmp, {}, Receiver(2), std::nullopt);
    StepUntilReceived(2);
    EXPECT_EQ(received[0].rawData, (std::vector<std::uint8_t>{0xFF, 0xFF}));
    // Palette 20 = (20, 235, 100) in RGB 5-6-5.
    EXPECT_EQ(received[1].rawData, (std::vector<std::uint8_t>{0x4C, 0x17}));
}

TEST_F(JmpAtlasMakerTest, ActionsSelectTheDirectionsOfTheirPoses) {
    // Pose 8 has eight directions (8..15); pose 17 has one.
    const JmpPtr jmp = Sprite({{0, 1}, {8, 1}, {15, 2}, {16, 1}, {17, 1}, {18, 1}});
    // Slots 0, 16 and 18 hold frames but belong to neither pose, so the keys 0, 1600 and 1800 must
    // be missing. Slot 15 is the last direction of pose 8 and still counts, with both of its
    // frames.
    JmpAtlasMaker::GenerateAtlas(jmp, {}, Receiver(1), std::vector<int>{8, 17});
    StepUntilReceived(1);
    std::vector<int> keys;
    for (const auto& [key, rect] : received[0].atlasRects) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<int>{800, 1500, 1501, 1700}));
}

TEST_F(JmpAtlasMakerTest, AnEmptyActionListGivesAnEmptyAtlas) {
    // An empty list selects nothing, unlike std::nullopt, which selects all animations. The
    // request still completes and its receiver is called with a 0x0 atlas.
    JmpAtlasMaker::GenerateAtlas(Sprite({{0, 3}}), {}, Receiver(1), std::vector<int>{});
    StepUntilReceived(1);
    EXPECT_EQ(received[0].width, 0);
    EXPECT_EQ(received[0].height, 0);
    EXPECT_TRUE(received[0].rawData.empty());
    EXPECT_TRUE(received[0].atlasRects.empty());
}

TEST_F(JmpAtlasMakerTest, HandsOverInQueueOrderWhenTheSecondFinishesFirst) {
    HeldJobs jobs;
    JmpAtlasMaker::GenerateAtlas(Sprite({{0, 1}}), {}, Receiver(1), std::nullopt);
    JmpAtlasMaker::GenerateAtlas(Sprite({{0, 2}}), {}, Receiver(2), std::nullopt);
    ASSERT_EQ(jobs.count(), 2u);

    jobs.Run(1);
    ASSERT_TRUE(JmpAtlasMaker::instance().atlasRequests()[1]->done());
    // The second request is done, but the unfinished first one at the head of the queue holds it
    // back, however many frames pass.
    for (int i = 0; i < 3; ++i) engine.Step(0.016f);
    EXPECT_TRUE(received.empty());

    jobs.Run(0);
    // Both are done now, and still one step delivers only one of them; the second needs a frame of
    // its own.
    engine.Step(0.016f);
    ASSERT_EQ(received.size(), 1u);
    engine.Step(0.016f);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].tag, 1);
    EXPECT_EQ(received[1].tag, 2);
    EXPECT_EQ(received[1].frame, received[0].frame + 1);
}

TEST_F(JmpAtlasMakerTest, AFailedPackingNeverCallsTheReceiver) {
    platform::LogCapture log;
    // A frame 5000 pixels wide exceeds the largest sheet the maker allows, so packing fails. The
    // second request shows that the failed one does not block the queue.
    JmpAtlasMaker::GenerateAtlas(Sprite({{0, 1}}, 5000, 10), {}, Receiver(1), std::nullopt);
    JmpAtlasMaker::GenerateAtlas(Sprite({{0, 1}}), {}, Receiver(2), std::nullopt);
    StepUntilReceived(1);
    EXPECT_EQ(received[0].tag, 2);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "There was an error making the image sheet: FailedToPackImage"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "GenerateAtlas Exception !! "));
}

TEST_F(JmpAtlasMakerTest, ErrorsInsideTheWorkerCompleteTheRequestWithoutOutput) {
    platform::LogCapture log;
    // Frame 100 of animation 0 and frame 0 of animation 1 share key 100.
    JmpAtlasMaker::GenerateAtlas(Sprite({{0, 101}, {1, 1}}, 2, 2), {}, Receiver(1), std::nullopt);
    JmpAtlasMaker::GenerateAtlas(Sprite({{0, 1}}), {}, Receiver(2), std::nullopt);
    // An exception in the worker must still mark its request as done, or the head of the queue
    // would wait forever and the second atlas would not arrive.
    StepUntilReceived(1);
    EXPECT_EQ(received[0].tag, 2);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "GenerateRawData Exception !! two frames share the atlas key 100"));
}

TEST_F(JmpAtlasMakerTest, AThrowingReceiverIsLoggedAndTheQueueGoesOn) {
    platform::LogCapture log;
    JmpAtlasMaker::GenerateAtlas(
        Sprite({{0, 1}}), {},
        [](int, int, int, const std::vector<std::uint8_t>&, AtlasRectTable) { throw std::runtime_error("boom"); },
        std::nullopt);
    JmpAtlasMaker::GenerateAtlas(Sprite({{0, 1}}), {}, Receiver(2), std::nullopt);
    // The throwing request has to leave the queue as well; kept at the head, it would be called
    // again or hold up the one behind it.
    StepUntilReceived(1);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "GenerateAtlas Exception !! boom"));
}

TEST_F(JmpAtlasMakerTest, IgnoresRequestsWithoutSpriteAnimationsOrReceiver) {
    JmpAtlasMaker::GenerateAtlas(nullptr, {}, Receiver(1), std::nullopt);
    // A default Jmp has no animation list at all, which differs from a list with empty slots.
    JmpAtlasMaker::GenerateAtlas(std::make_shared<Jmp>(), {}, Receiver(1), std::nullopt);
    JmpAtlasMaker::GenerateAtlas(Sprite({{0, 1}}), {}, nullptr, std::nullopt);
    // Refused requests return before the maker is created, so the scene stays without its object.
    EXPECT_EQ(engine.scene().Find("JmpAtlasMaker"), nullptr);
}

TEST_F(JmpAtlasMakerTest, ADestroyedMakerDropsItsQueueAndIsMadeAgain) {
    HeldJobs jobs;
    JmpAtlasMaker::GenerateAtlas(Sprite({{0, 1}}), {}, Receiver(1), std::nullopt);
    JmpAtlasMaker* first = &JmpAtlasMaker::instance();
    engine.Destroy(*first->gameObject());
    // Destroy takes effect at the end of a frame, so a step is needed before the object is gone
    // from the scene.
    engine.Step(0.016f);
    ASSERT_EQ(engine.scene().Find("JmpAtlasMaker"), nullptr);

    JmpAtlasMaker::GenerateAtlas(Sprite({{0, 1}}), {}, Receiver(2), std::nullopt);
    // Only the new request is queued; nothing carries over from the destroyed maker.
    EXPECT_EQ(JmpAtlasMaker::instance().atlasRequests().size(), 1u);
    // The dropped request's worker still runs to its end on its own.
    jobs.Run(0);
    jobs.Run(1);
    engine.Step(0.016f);
    // The first step delivers the new atlas. This extra one would bring out the dropped request if
    // it had survived somewhere.
    engine.Step(0.016f);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].tag, 2);
}

TEST_F(JmpAtlasMakerTest, ADestroyedMakerDropsTheReceiverOnTheMainThreadWhileItsWorkerIsPending) {
    // The receiver may hold script references, which only the main thread may let go.
    struct DropRecorder {
        explicit DropRecorder(std::thread::id* where) : droppedOn(where) {}
        // Runs when the last reference to the recorder goes, and notes which thread let it go.
        ~DropRecorder() { *droppedOn = std::this_thread::get_id(); }
        std::thread::id* droppedOn;
    };
    std::thread::id droppedOn;
    HeldJobs jobs;
    {
        // The inner scope ends the test's own reference, so that only the receiver passed to the
        // maker keeps the recorder alive.
        auto recorder = std::make_shared<DropRecorder>(&droppedOn);
        JmpAtlasMaker::GenerateAtlas(
            Sprite({{0, 1}}), {},
            [recorder](int, int, int, const std::vector<std::uint8_t>&, AtlasRectTable) {}, std::nullopt);
    }
    engine.Destroy(*JmpAtlasMaker::instance().gameObject());
    engine.Step(0.016f);
    // The job is still held and has not run. If it owned a copy of the receiver, the recorder
    // would still exist and droppedOn would be the default id of no thread.
    EXPECT_EQ(droppedOn, std::this_thread::get_id());
    // The worker still finishes on its own.
    jobs.Run(0);
}

TEST_F(JmpAtlasMakerTest, ConcurrentRequestsArriveOnePerFrameInOrder) {
    constexpr int REQUESTS = 8;
    for (int i = 0; i < REQUESTS; ++i) {
        // Request i has 4 + i frames of animation 0 and 3 of animation 8, hence the 7 + i
        // rectangles expected below. The growing amount of work lets jobs end at different times,
        // which puts the ordering to the test.
        JmpAtlasMaker::GenerateAtlas(Sprite({{0, 4 + i}, {8, 3}}, 16 + i, 24), {}, Receiver(i), std::nullopt);
    }
    StepUntilReceived(REQUESTS);
    for (int i = 0; i < REQUESTS; ++i) {
        EXPECT_EQ(received[static_cast<std::size_t>(i)].tag, i);
        EXPECT_EQ(received[static_cast<std::size_t>(i)].atlasRects.size(), static_cast<std::size_t>(7 + i));
        if (i > 0) {
            // Strictly greater, not exactly one more: a frame may pass without a delivery while
            // the next request is still being packed.
            EXPECT_GT(received[static_cast<std::size_t>(i)].frame, received[static_cast<std::size_t>(i - 1)].frame);
        }
    }
    StepUntilQueueEmpty();
}

TEST_F(JmpAtlasMakerTest, ManyMoreRequestsThanWorkersAllArriveInOrder) {
    // More than three jobs for each worker, so that many have to wait for a free thread; 7 workers
    // give 23 requests.
    const int requests = static_cast<int>(3 * AtlasWorkers::DefaultThreadCount() + 2);
    for (int i = 0; i < requests; ++i) {
        // The number of frames repeats after 5 requests and the width after 7, so neighbouring
        // requests differ and an atlas given to the wrong receiver shows in the rectangle count.
        JmpAtlasMaker::GenerateAtlas(Sprite({{0, 1 + i % 5}}, 8 + i % 7, 6), {}, Receiver(i), std::nullopt);
    }
    StepUntilReceived(static_cast<std::size_t>(requests));
    for (int i = 0; i < requests; ++i) {
        const Received& atlas = received[static_cast<std::size_t>(i)];
        EXPECT_EQ(atlas.tag, i);
        EXPECT_EQ(atlas.atlasRects.size(), static_cast<std::size_t>(1 + i % 5));
        EXPECT_EQ(atlas.atlasRects.at(0).height, 6);
    }
}

// The sprite is shared by every request: once the maker is gone, nothing of
// any job holds it, whether it was queued, running or handed over.
TEST_F(JmpAtlasMakerTest, DestroyingTheMakerWithJobsQueuedAndRunningLeavesNothingBehind) {
    // Eighty larger frames keep a job busy long enough for some to be running and others still
    // queued when the maker is destroyed.
    const JmpPtr jmp = Sprite({{0, 40}, {8, 40}}, 24, 30);
    const int requests = static_cast<int>(3 * AtlasWorkers::DefaultThreadCount() + 2);
    for (int i = 0; i < requests; ++i) JmpAtlasMaker::GenerateAtlas(jmp, {}, Receiver(i), std::nullopt);

    // The destroying frame may still hand over the head request before the
    // maker goes at the frame's end.
    engine.Destroy(*JmpAtlasMaker::instance().gameObject());
    engine.Step(0.016f);
    // Only the test's own pointer is left. This holds right after the step because destroying the
    // maker also waits for running jobs and throws away the waiting ones with their references.
    EXPECT_EQ(jmp.use_count(), 1);
    const std::size_t handedOver = received.size();
    // One step hands over one atlas at most, and none if the head request was not ready in time.
    EXPECT_LE(handedOver, 1u);
    for (int i = 0; i < 5; ++i) engine.Step(0.016f);
    EXPECT_EQ(received.size(), handedOver) << "a dropped request was handed over";

    // The next maker works as before.
    JmpAtlasMaker::GenerateAtlas(Sprite({{0, 1}}), {}, Receiver(-1), std::nullopt);
    // Counts from what had already arrived, as the destroying frame may or may not have delivered
    // one. Tag -1 cannot be confused with the earlier requests, which count from 0.
    StepUntilReceived(handedOver + 1);
    EXPECT_EQ(received.back().tag, -1);
}

}  // namespace
}  // namespace quarnel::sprite
