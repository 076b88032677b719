/*
 * Tests the fixed pool of threads that runs atlas jobs in the background. Jobs handed to Run wait
 * in a queue until one of the threads is free, an exception in a job is logged, and destroying the
 * pool lets running jobs finish while waiting ones are dropped. The tests watch this through
 * atomics captured by reference, which therefore have to outlive the pool.
 */
#include "sprite/AtlasWorkers.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace quarnel::sprite {
namespace {

// Waits until `ready` holds; bounded so a lost job fails the test instead of hanging it.
template <typename Ready>
bool WaitUntil(Ready ready) {
    // At least 10 seconds in total, 20000 sleeps of 500 microseconds. The condition is tested once
    // more on return, so a job ending during the last sleep still counts.
    for (int i = 0; i < 20000 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(500));
    return ready();
}

TEST(AtlasWorkers, ThePoolIsSizedToTheMachine) {
    const unsigned cores = std::thread::hardware_concurrency();
    // One core is left to the main thread: 8 cores give 7 workers. hardware_concurrency may return
    // 0 when the number is unknown, which also gives 1.
    EXPECT_EQ(AtlasWorkers::DefaultThreadCount(), cores > 1 ? cores - 1 : 1u);
    EXPECT_EQ(AtlasWorkers(0).threadCount(), 1u) << "never without a thread";
}

TEST(AtlasWorkers, ManyMoreJobsThanThreadsAllRunOnThePoolsThreadsAlone) {
    constexpr std::size_t THREADS = 3;
    constexpr int JOBS = 40;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> finished{0};
    std::mutex idsMutex;
    std::set<std::thread::id> ids;
    {
        // The inner scope ends the pool before the final checks, while the counters outside it are
        // still alive for the jobs.
        AtlasWorkers workers(THREADS);
        for (int i = 0; i < JOBS; ++i) {
            workers.Run([&] {
                const int now = ++running;
                int most = mostAtOnce.load();
                // Raises the maximum without a lock. A failed exchange reloads most, so the loop
                // ends as soon as another thread has stored a value at least as high.
                while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
                }
                {
                    const std::lock_guard<std::mutex> lock(idsMutex);
                    ids.insert(std::this_thread::get_id());
                }
                std::this_thread::yield();
                --running;
                // Counted last, so once finished reaches JOBS the ids of all jobs have been
                // recorded.
                ++finished;
            });
        }
        ASSERT_TRUE(WaitUntil([&] { return finished.load() == JOBS; }));
    }
    EXPECT_LE(mostAtOnce.load(), static_cast<int>(THREADS));
    EXPECT_LE(ids.size(), THREADS);
    EXPECT_FALSE(ids.contains(std::this_thread::get_id()));
}

// Two jobs hold both threads until released; eight more wait behind them.
// Destroying the pool meanwhile lets no job go half done, leaves nothing of
// any job behind and keeps the queued ones from starting once it stops.
TEST(AtlasWorkers, DestroyingThePoolWhileJobsRunAndWaitDropsOrFinishesEachWhole) {
    constexpr int JOBS = 10;
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::atomic<bool> release{false};
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;

    auto workers = std::make_unique<AtlasWorkers>(2);
    for (int i = 0; i < JOBS; ++i) {
        // Copying held into the job makes its reference count show whether the job object still
        // exists.
        workers->Run([&, held] {
            ++started;
            while (!release.load()) std::this_thread::yield();
            ++finished;
        });
    }
    // Gives up the test's own reference; from here on watch expires only when the last job has
    // been destroyed.
    held.reset();
    ASSERT_TRUE(WaitUntil([&] { return started.load() == 2; }));

    // The reset below waits for the two running jobs, which spin until release is set, so another
    // thread has to set it. The delay gives the reset time to begin while they are still held.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    workers.reset();
    // Read once the pool is gone; a job starting later would make the second reading differ.
    const int startedBeforeTheEnd = started.load();
    releaser.join();

    EXPECT_EQ(finished.load(), startedBeforeTheEnd) << "a running job was cut short";
    EXPECT_EQ(started.load(), startedBeforeTheEnd) << "a job started after the end";
    // Only a lower bound, since a released thread may take another job before it sees the stop.
    EXPECT_GE(startedBeforeTheEnd, 2);
    EXPECT_TRUE(watch.expired()) << "a job not run was kept";
}

TEST(AtlasWorkers, AThrowingJobIsLoggedAndTheNextOneRuns) {
    platform::LogCapture log;
    std::atomic<bool> ranAfter{false};
    {
        // With a single thread, the second job runs only if that thread got past the exception.
        // Uncaught, it would end the whole process.
        AtlasWorkers workers(1);
        workers.Run([] { throw std::runtime_error("bad frame"); });
        workers.Run([&] { ranAfter = true; });
        ASSERT_TRUE(WaitUntil([&] { return ranAfter.load(); }));
    }
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "atlas worker: bad frame"));
}

}  // namespace
}  // namespace quarnel::sprite
