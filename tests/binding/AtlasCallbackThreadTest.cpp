#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "platform/render/Texture2D.h"
#include "sprite/AtlasRequest.h"
#include "sprite/AtlasWorkers.h"
#include "sprite/JmpAtlasMaker.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace quarnel::test {
namespace {

// Runs each atlas job on its own thread, in two steps the test opens: the
// job runs once Run is called, and the thread keeps the job object until
// LetGo, then drops whatever it holds itself, as a thread that exits late would.
class HeldWorkers {
public:
    HeldWorkers() {
        sprite::JmpAtlasMaker::SetLauncher([this](std::function<void()> job) { jobs_.push_back(std::move(job)); });
    }
    ~HeldWorkers() {
        Join();
        sprite::JmpAtlasMaker::SetLauncher({});
    }
    std::size_t count() const { return jobs_.size(); }
    void Start(std::size_t index) {
        threads_.emplace_back([this, job = std::move(jobs_.at(index))]() mutable {
            WaitFor(run_);
            job();
            WaitFor(letGo_);
            job = nullptr;
        });
    }
    void Run() { run_.store(true, std::memory_order_release); }
    void LetGo() { letGo_.store(true, std::memory_order_release); }
    void Join() {
        Run();
        LetGo();
        for (std::thread& thread : threads_) {
            if (thread.joinable()) thread.join();
        }
    }

private:
    static void WaitFor(const std::atomic<bool>& gate) {
        while (!gate.load(std::memory_order_acquire)) std::this_thread::yield();
    }

    std::vector<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::atomic<bool> run_{false};
    std::atomic<bool> letGo_{false};
};

// Each callback closes over its own token, which only a weak table keeps
// besides it: once the host lets go of the callback, a full collection clears it.
class AtlasScriptFixture : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        texture.SetPixels(std::vector<platform::Color>{{0, 0, 0, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 0, 0}});
        lua_State* L = host->state()->L();
        binding::Push(L, &texture);
        lua_setglobal(L, "texture");
    }

    // Queues `count` atlases of one sprite; callback i records the atlas in
    // `got` and its number in `arrived`.
    void Queue(std::size_t count) {
        Run(R"(
            jmp = Jmp.New(ERolePart.Body, texture, 2)
            held = setmetatable({}, {__mode = 'v'})
            arrived = {}
            for i = 1, )" + std::to_string(count) + R"( do
                local token = {}
                held[i] = token
                JmpAtlasMaker.GenerateAtlas(jmp, nil, function(width, height)
                    got = width .. 'x' .. height .. ' ' .. tostring(token ~= nil)
                    arrived[#arrived + 1] = i
                end)
            end
        )");
    }

    // Frames run the script collection step in their late update.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine->Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    bool CallbacksReleased() {
        return Eval("(function() collectgarbage('collect') return next(held) == nil end)()") == "true";
    }

    platform::Texture2D texture{2, 2, static_cast<int>(platform::TextureFormat::RGBA32)};
};

class AtlasCallbackThreadTest : public AtlasScriptFixture {
protected:
    void SetUp() override {
        AtlasScriptFixture::SetUp();
        Queue(1);
    }

    HeldWorkers workers;
};

TEST_F(AtlasCallbackThreadTest, ADestroyedMakerReleasesTheScriptCallbackOnTheMainThread) {
    ASSERT_EQ(workers.count(), 1u);
    workers.Start(0);
    engine->Destroy(*sprite::JmpAtlasMaker::instance().gameObject());
    Step(2);
    // The worker still holds its job, but not the callback.
    EXPECT_TRUE(CallbacksReleased());

    // It packs and lets go while the main thread goes on stepping.
    workers.Run();
    Step(5);
    workers.LetGo();
    Step(20);
    workers.Join();
    Step(2);
    EXPECT_EQ(Eval("got"), "nil");
    EXPECT_EQ(engine->scene().Find("JmpAtlasMaker"), nullptr);
}

TEST_F(AtlasCallbackThreadTest, AHandedOverCallbackIsReleasedOnTheMainThreadBeforeTheWorkerEnds) {
    ASSERT_EQ(workers.count(), 1u);
    workers.Start(0);
    workers.Run();
    for (int frame = 0; frame < 5000 && Eval("got") == "nil"; ++frame) Step(1);
    EXPECT_EQ(Eval("got"), "2x1 true");
    Step(2);
    EXPECT_TRUE(CallbacksReleased());

    workers.LetGo();
    Step(20);
    workers.Join();
    EXPECT_TRUE(sprite::JmpAtlasMaker::instance().atlasRequests().empty());
}

// The maker's own workers, with many more requests than threads.
class AtlasCallbackPoolTest : public AtlasScriptFixture {
protected:
    std::size_t requests = 3 * sprite::AtlasWorkers::DefaultThreadCount() + 2;
};

TEST_F(AtlasCallbackPoolTest, EveryCallbackRunsInRequestOrderAndIsReleased) {
    Queue(requests);
    for (int frame = 0; frame < 20000 && Eval("#arrived") != std::to_string(requests); ++frame) Step(1);
    ASSERT_EQ(Eval("#arrived"), std::to_string(requests));
    EXPECT_EQ(Eval("(function() for i, n in ipairs(arrived) do if n ~= i then return i end end return 'in order' end)()"),
              "in order");
    EXPECT_EQ(Eval("got"), "2x1 true");
    Step(2);
    EXPECT_TRUE(CallbacksReleased());
}

TEST_F(AtlasCallbackPoolTest, DestroyingTheMakerWithJobsQueuedAndRunningReleasesEveryCallback) {
    Queue(requests);
    engine->Destroy(*sprite::JmpAtlasMaker::instance().gameObject());
    Step(2);
    const std::string arrivedBefore = Eval("#arrived");
    EXPECT_TRUE(CallbacksReleased());
    Step(10);
    EXPECT_EQ(Eval("#arrived"), arrivedBefore) << "a dropped request was handed over";
}

}  // namespace
}  // namespace quarnel::test
