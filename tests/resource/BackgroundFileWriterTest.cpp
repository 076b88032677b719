/*
 * Checks that files written in the background land whole, in queue order and with readable errors,
 * and that their completion reaches the caller through engine frames. A write is queued through
 * the writer of the running engine, and the returned operation turns done only while the test
 * steps frames, which is also when its callbacks run. So the tests queue first, then step, then
 * look at the disk. The engine has to exist before the writer is asked for, and destroying it
 * finishes what is still queued.
 */
#include "ResourceTestSupport.h"

#include "platform/core/Error.h"
#include "platform/engine/Engine.h"
#include "resource/BackgroundFileWriter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

namespace quarnel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using FileWritePtr = BackgroundFileWriter::FileWritePtr;

// Gives repeatable content that differs by seed. With seed 7 the bytes start 7, 38, 69; index 9
// gives 286, which the cast wraps to 30.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + seed);
    return bytes;
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The names in `folder`, so a test sees a temporary file left behind.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class BackgroundFileWriterTest : public ResourceDirTest {
protected:
    std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();

    // Steps frames until the write completes (bounded, so a hang fails).
    void StepUntilDone(const platform::AsyncOperation& operation) {
        // The sleep gives the background work real time between frames. With 5000 rounds of at
        // least 1 ms, the wait gives up after five seconds or a little more.
        for (int i = 0; i < 5000 && !operation.isDone(); ++i) {
            engine->Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal assertion in a helper leaves only the helper, so the calling test still goes on
        // to its own checks.
        ASSERT_TRUE(operation.isDone());
    }
};

TEST_F(BackgroundFileWriterTest, AWriteCompletesInALaterFrameAndReplacesTheFileWhole) {
    WriteText(dir / "big.bin", "old content");
    const Bytes bytes = Pattern(4 << 20, 7);
    FileWritePtr write = BackgroundFileWriter::Current().Write(dir / "big.bin", bytes);
    // No frame has run yet, so this holds however quickly the 4 MiB reach the disk.
    EXPECT_FALSE(write->isDone()) << "completion is handed to the main thread in a frame";
    StepUntilDone(*write);
    EXPECT_EQ(write->error(), "");
    EXPECT_EQ(ReadText(dir / "big.bin"), AsText(bytes));
    EXPECT_EQ(Names(dir), std::set<std::string>{"big.bin"});
}

TEST_F(BackgroundFileWriterTest, AFailedWriteSaysWhyLeavesNothingAndLaterWritesGoOn) {
    // A regular file stands where the first write needs a folder, and the second write targets an
    // existing folder. They fail at different steps, creating and replacing, and so give different
    // messages.
    WriteText(dir / "blocked", "a file where a folder should be");
    fs::create_directories(dir / "folder");
    auto& writer = BackgroundFileWriter::Current();
    FileWritePtr noFolder = writer.Write(dir / "blocked/x.txt", {1, 2, 3});
    FileWritePtr overFolder = writer.Write(dir / "folder", {1});
    FileWritePtr fine = writer.Write(dir / "fine.txt", {'o', 'k'});
    // Waiting for the last write is enough: operations complete in queue order, so the two failed
    // ones must be done by then.
    StepUntilDone(*fine);
    ASSERT_TRUE(noFolder->isDone() && overFolder->isDone());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // The system's own reason follows it and is left open.
    EXPECT_EQ(noFolder->error().rfind("cannot create " + (dir / "blocked/x.txt").string() + ": ", 0), 0u)
        << noFolder->error();
    EXPECT_EQ(overFolder->error().rfind("cannot replace " + (dir / "folder").string() + ": ", 0), 0u)
        << overFolder->error();
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(fine->error(), "");
    EXPECT_EQ(ReadText(dir / "fine.txt"), "ok");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"blocked", "fine.txt", "folder"}));
}

TEST_F(BackgroundFileWriterTest, WritesCompleteInQueueOrderAndWhenWrittenComesLast) {
    auto& writer = BackgroundFileWriter::Current();
    std::vector<int> completed;
    std::vector<FileWritePtr> writes;
    for (int i = 0; i < 20; ++i) {
        writes.push_back(writer.Write(dir / ("f" + std::to_string(i)), Pattern(64 << 10, static_cast<std::uint8_t>(i))));
        // The index is captured by value, so each callback records its own number, while the list
        // is shared by reference and must outlive the frames that run the callbacks.
        writes.back()->OnCompleted([&completed, i](platform::AsyncOperation&) { completed.push_back(i); });
    }
    // The barrier writes nothing itself. It completes after the writes queued before it, and its
    // -1 must therefore be the 21st entry.
    FileWritePtr barrier = writer.WhenWritten();
    barrier->OnCompleted([&completed](platform::AsyncOperation&) { completed.push_back(-1); });
    StepUntilDone(*barrier);
    ASSERT_EQ(completed.size(), 21u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(completed[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(fs::file_size(dir / ("f" + std::to_string(i))), 64u << 10);
    }
    EXPECT_EQ(completed.back(), -1);
    EXPECT_EQ(barrier->error(), "");
}

TEST_F(BackgroundFileWriterTest, QueuedWritesStillLandWhenTheEngineShutsDown) {
    auto& writer = BackgroundFileWriter::Current();
    for (int i = 0; i < 8; ++i) writer.Write(dir / ("late" + std::to_string(i)), Pattern(1 << 20, 3));
    // No frame is stepped after the writes are queued, so the 8 files of 1 MiB can be complete
    // here only if shutting down waits for the queue.
    engine.reset();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(fs::file_size(dir / ("late" + std::to_string(i))), 1u << 20) << i;
}

TEST_F(BackgroundFileWriterTest, WritesNeedARunningEngine) {
    engine.reset();
    EXPECT_THROW(BackgroundFileWriter::Current(), platform::StateError);
}

}  // namespace
}  // namespace quarnel::testing
