#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "platform/render/Texture2D.h"
#include "sprite/AtlasRequest.h"
#include "sprite/JmpAtlasMaker.h"

#include <atomic>
#include <chrono>
#include <functional>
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
        sprite::AtlasRequest::SetLauncher([this](std::function<void()> job) { jobs_.push_back(std::move(job)); });
    }
    ~HeldWorkers() {
        Join();
        sprite::AtlasRequest::SetLauncher({});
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

// The callback closes over `token`, which only a weak table keeps besides
// it: once the host lets go of the callback, a full collection clears it.
class AtlasCallbackThreadTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        texture.SetPixels(std::vector<platform::Color>{{0, 0, 0, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 0, 0}});
        lua_State* L = host->state()->L();
        binding::Push(L, &texture);
        lua_setglobal(L, "texture");
        Run(R"(
            jmp = Jmp.New(ERolePart.Body, texture, 2)
            held = setmetatable({}, {__mode = 'v'})
            do
                local token = {}
                held.token = token
                JmpAtlasMaker.GenerateAtlas(jmp, nil, function(width, height)
                    got = width .. 'x' .. height .. ' ' .. tostring(token ~= nil)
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

    bool CallbackReleased() {
        return Eval("(function() collectgarbage('collect') return held.token == nil end)()") == "true";
    }

    HeldWorkers workers;
    platform::Texture2D texture{2, 2, static_cast<int>(platform::TextureFormat::RGBA32)};
};

TEST_F(AtlasCallbackThreadTest, ADestroyedMakerReleasesTheScriptCallbackOnTheMainThread) {
    ASSERT_EQ(workers.count(), 1u);
    workers.Start(0);
    engine->Destroy(*sprite::JmpAtlasMaker::instance().gameObject());
    Step(2);
    // The worker still holds its job, but not the callback.
    EXPECT_TRUE(CallbackReleased());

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
    EXPECT_TRUE(CallbackReleased());

    workers.LetGo();
    Step(20);
    workers.Join();
    EXPECT_TRUE(sprite::JmpAtlasMaker::instance().atlasRequests().empty());
}

}  // namespace
}  // namespace quarnel::test
