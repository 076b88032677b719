// The asset request queue over archives in the store and on the HTTPS file
// server on loopback: one open per archive, callbacks only from the frame's
// Update in request order, and the release of archives by lock name.
#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/TextAsset.h"
#include "platform/render/Texture2D.h"
#include "resource/AssetQueueFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using R = NeritResourceManager;
using platform::LogLevel;
using testing::kRedOverBlue;
using AssetRequestQueueTest = testing::AssetQueueFixture;

TEST_F(AssetRequestQueueTest, TwoRequestsInOneFrameOpenTheArchiveOnceAndAreServedTogetherInOrder) {
    Request("logo", "", 1);
    Request("logo", "", 2);
    EXPECT_TRUE(deliveries.empty()) << "never from inside Load";
    // Requests are keyed by asset name: the second Load adds a handler to the waiting entry and
    // makes no new one.
    ASSERT_EQ(R::instance().assetRequests.size(), 1u);
    EXPECT_EQ(R::instance().assetRequests.at("logo").handlers.size(), 2u);

    ASSERT_TRUE(RunUntil([&] { return deliveries.size() == 2; }));
    EXPECT_EQ(Tags(), (std::vector<int>{1, 2}));
    // Both handlers run in one frame and receive the same object, as the pointer comparison below
    // confirms.
    EXPECT_EQ(deliveries[0].frame, deliveries[1].frame);
    auto* logo = dynamic_cast<platform::Texture2D*>(deliveries[0].asset.get());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->name(), "logo");
    // Rows are counted from the bottom, so y = 1 in this picture of height 2 is the top row, which
    // is red.
    EXPECT_EQ(logo->GetPixel(0, 1), (platform::Color{1, 0, 0, 1}));
    EXPECT_EQ(deliveries[1].asset.get(), logo);
    EXPECT_EQ(Opens("ui"), 1u);
    EXPECT_EQ(Opens("common"), 1u) << "the dependency is opened first, once";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Load \"logo\" From file://"));
}

TEST_F(AssetRequestQueueTest, EachKindOfAssetArrivesThroughItsCallback) {
    Request("hero.prefab", "", 1);
    Request("items", "", 2);
    ASSERT_TRUE(RunUntil([&] { return deliveries.size() == 2; }));
    // Only ".json" is dropped from hero.prefab.json to form the asset name, so ".prefab" stays
    // part of it.
    EXPECT_NE(dynamic_cast<platform::ObjectTemplate*>(Delivered("hero.prefab")), nullptr);
    auto* items = dynamic_cast<platform::TextAsset*>(Delivered("items"));
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->text(), "1,sword");
}

TEST_F(AssetRequestQueueTest, AnAssetOfAnOpenArchiveStillArrivesOnlyInALaterFrame) {
    // The lock name keeps "ui" open after the request is done. With an empty lock it would be
    // released once the queue is idle, and the second request would have to open it again.
    Request("logo", "keep", 1);
    ASSERT_TRUE(RunUntil([&] { return deliveries.size() == 1; }));
    Request("items", "keep", 2);
    EXPECT_EQ(deliveries.size(), 1u);
    const std::uint64_t asked = engine->frameCount();
    ASSERT_TRUE(RunUntil([&] { return deliveries.size() == 2; }));
    // Even with the archive already open, delivery waits for a later frame, so a caller never sees
    // its callback run inside Load.
    EXPECT_GT(deliveries[1].frame, asked);
    EXPECT_EQ(Opens("ui"), 1u);
}

TEST_F(AssetRequestQueueTest, ARequestWithoutANameIsIgnoredSilently) {
    R::Load("", "lock", Record(1), 10);
    // The other overload takes a ready-made handler, and an empty name must be dropped there too.
    R::Load("", "", AssetRequestHandler{AssetRequestHandler::EKind::ScriptFunction, Record(2), 20});
    EXPECT_TRUE(R::instance().assetRequests.empty());
    Frames(5);
    EXPECT_TRUE(deliveries.empty());
    // SetUp clears the log as its last step, so an empty log means that these calls wrote nothing,
    // not even a warning.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AssetRequestQueueTest, UnloadWhileBusyWaitsForTheIdleQueueThenForgetsTheName) {
    R& manager = R::instance();
    // The "stall" request below stays pending until its transfer times out, which keeps the queue
    // busy while the release of "x" is tested.
    StallServedArchives();
    Request("logo", "x", 1);
    Request("stall", "y", 2);
    ASSERT_TRUE(RunUntil([&] { return deliveries.size() == 1; }));
    R::Unload("x");
    // Names to release are kept in a set, so asking twice leaves one entry.
    R::Unload("x");
    EXPECT_EQ(manager.unloadRequests, (std::set<std::string>{"x"}));
    Frames(3);
    // The checks below mean something only while "stall" is pending, so the test stops here if it
    // has already finished.
    ASSERT_FALSE(Idle());
    EXPECT_TRUE(manager.bundleRequests.contains("ui")) << "nothing is released while a request is pending";
    EXPECT_TRUE(manager.unloadRequests.contains("x"));

    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_FALSE(manager.bundleRequests.contains("ui"));
    // "common" was opened only as a dependency of "ui", yet it goes with the same lock.
    EXPECT_FALSE(manager.bundleRequests.contains("common"));
    // The transfer of "slow" has failed by now, but its entry remains because "y" was never
    // released.
    EXPECT_TRUE(manager.bundleRequests.contains("slow")) << "another lock keeps its entry";
    EXPECT_TRUE(manager.unloadRequests.empty());
    // The recorded delivery holds its own reference to the asset, which keeps it alive.
    EXPECT_TRUE(deliveries[0].asset) << "an asset handed out outlives its archive";

    // "x" is forgotten: the archive opened again with it stays open.
    Request("items", "x", 3);
    ASSERT_TRUE(RunUntil([&] { return deliveries.size() == 2; }));
    Frames(3);
    EXPECT_TRUE(manager.bundleRequests.contains("ui"));
    // The log is not cleared in between: one open comes from before the release and one from after
    // it.
    EXPECT_EQ(Opens("ui"), 2u);
}

TEST_F(AssetRequestQueueTest, UnloadWithNoArchiveOpenStaysQueuedForTheArchiveOpenedLater) {
    R& manager = R::instance();
    R::Unload("x");
    Frames(3);
    // Idle frames alone do not use up the name. It is dropped once an archive with that lock has
    // been released.
    EXPECT_TRUE(manager.unloadRequests.contains("x"));

    Request("click", "x", 1);
    ASSERT_TRUE(RunUntil([&] { return deliveries.size() == 1; }));
    // No frame is stepped between the delivery and this check, so the release must happen in the
    // same frame, after the callback.
    EXPECT_FALSE(manager.bundleRequests.contains("sound")) << "released in the frame its request completed";
    EXPECT_TRUE(manager.unloadRequests.empty());
}

TEST_F(AssetRequestQueueTest, AnArchiveWithoutALockIsReleasedAtTheFirstIdleFrame) {
    R& manager = R::instance();
    StallServedArchives();
    Request("click", "", 1);
    Request("stall", "", 2);
    ASSERT_TRUE(RunUntil([&] { return deliveries.size() == 1; }));
    Frames(3);
    EXPECT_TRUE(manager.bundleRequests.contains("sound")) << "kept while another request is pending";
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    // The failed "slow" archive was requested with an empty lock as well, so its entry goes too
    // and nothing is left.
    EXPECT_TRUE(manager.bundleRequests.empty()) << "released in the first frame with nothing pending";
}

TEST_F(AssetRequestQueueTest, AServedArchiveIsDownloadedAndUnpacked) {
    // The stored copy is removed, so the download is the only source. The served copy is
    // LZ4-packed, and reading "click" correctly below shows that it was unpacked.
    MoveToServer("sound");
    Request("click", "", 1);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    ASSERT_EQ(deliveries.size(), 1u);
    auto* click = dynamic_cast<platform::TextAsset*>(deliveries[0].asset.get());
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->text(), "click");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Load \"click\" From " + ServerPath() + "rv1/Android/Resources/sound.bndl?"));
}

TEST_F(AssetRequestQueueTest, AFailedArchiveCompletesItsWaitersUntilItsLockIsReleased) {
    fs::remove(data / "sound.bndl");  // on neither the store nor the server
    Request("click", "L", 1);
    // A failed request delivers nothing, so the test waits for an empty queue and not for a
    // delivery.
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_TRUE(deliveries.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Load \"click\" Fail !! AssetArchiveRequest Error : HTTP 404"));
    EXPECT_FALSE(log.Contains("Asset Not Found In Bundle.")) << "completed, not looked for elsewhere";

    // "tap" lies in the same archive, whose failed entry is still held by "L". The request
    // completes from that entry without asking the server again.
    Request("tap", "L", 2);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(ServerRequests("sound.bndl"), 1u) << "the failed entry stands until its lock is released";

    R::Unload("L");
    // The queue is already idle, so one frame is enough to carry out the release.
    engine->Step(0.016f);
    EXPECT_FALSE(R::instance().bundleRequests.contains("sound"));
    // This writes the archive to the store first, because MoveToServer takes the stored copy as
    // its input.
    PublishSound();
    MoveToServer("sound");
    Request("tap", "L", 3);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(Tags(), std::vector<int>{3});
    // The count includes the earlier 404, so the new request reached the server exactly once.
    EXPECT_EQ(ServerRequests("sound.bndl"), 2u);
}

TEST_F(AssetRequestQueueTest, ACorruptStoredArchiveIsReportedLikeAFailedDownload) {
    // The data starts with the signature of a zip entry but has no valid content after it, so
    // opening must fail on the content and not for want of a file.
    testing::WriteBytes(data / "sound.bndl", testing::BytesOf("PK\x03\x04 but nothing more"));
    Request("click", "", 1);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_TRUE(deliveries.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Load \"click\" Fail !! AssetArchiveRequest Error : "));
}

TEST_F(AssetRequestQueueTest, AThrowingCallbackLeavesTheOthers) {
    // This handler comes first in the list, so the ones after it are reached only if its exception
    // is caught for each handler separately.
    R::Load("logo", "", [](const std::string&, platform::Object*, const std::any&) { throw std::runtime_error("boom"); },
            0);
    Request("logo", "", 2);
    R::Load("logo", "", AssetRequestHandler{AssetRequestHandler::EKind::Other, Record(3), 30});
    // A load callback that is null must be passed over as well, or request 4 would never be
    // served.
    R::Load("logo", "", AssetRequestHandler{AssetRequestHandler::EKind::LoadCallback, nullptr, 40});
    Request("logo", "", 4);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(Tags(), (std::vector<int>{2, 4})) << "a handler of another kind is skipped";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Load \"logo\" Fail !! Callback Exception : boom"));
}

TEST_F(AssetRequestQueueTest, ACallbackThatAsksForItsAssetAgainIsServedAgain) {
    bool again = true;
    R::Load("click", "",
            [&](const std::string& name, platform::Object*, const std::any&) {
                // The exchange returns true only once, so the second request is made by the first
                // call alone. Asking every time would keep the queue busy for ever.
                if (std::exchange(again, false)) Request(name, "", 2);
            },
            0);
    // The first callback records nothing, so the single delivery is that of the nested request. It
    // would be lost if finishing the first request also removed the one added under the same name.
    ASSERT_TRUE(RunUntil([&] { return deliveries.size() == 1; }));
    EXPECT_EQ(Tags(), std::vector<int>{2});
}

TEST_F(AssetRequestQueueTest, ADependencyAlreadyOpenIsNotOpenedAgain) {
    R& manager = R::instance();
    // "title" lives in "common", and lock "L" keeps that archive open until "logo" needs it as a
    // dependency.
    Request("title", "L", 1);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    ASSERT_TRUE(manager.bundleRequests.contains("common"));
    EXPECT_EQ(Opens("common"), 1u);
    Request("logo", "L", 2);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(Tags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Opens("common"), 1u);
    EXPECT_EQ(Opens("ui"), 1u);
}

TEST_F(AssetRequestQueueTest, AFailingDependencyDoesNotStopItsDependant) {
    // "common" is now on neither the store nor the server. Its failure is logged, but "logo" lies
    // in "ui" and needs nothing from it to load.
    fs::remove(data / "common.bndl");
    Request("logo", "", 1);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(Tags(), std::vector<int>{1});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Load \"common\" Fail !! AssetArchiveRequest Error : "));
}

TEST_F(AssetRequestQueueTest, AnUnlistedOrMissingAssetComesFromTheBuiltInResourcesOrIsReported) {
    testing::WriteBytes(dir / "readonly/Resources/splash.png", platform::testing::PngBytes(1, 2, 4, kRedOverBlue));
    testing::WriteBytes(dir / "readonly/Resources/gone.txt", testing::BytesOf("shipped"));
    Request("splash", "", 1);
    Request("ghost", "", 2);
    Request("gone", "", 3);  // listed for "ui", which lacks it
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    std::vector<int> tags = Tags();
    // "splash" is in no archive while "gone" first waits for "ui", so the order of arrival is left
    // out of the check.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<int>{1, 3}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "ResourcesLoad name : splash"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Load \"ghost\" Fail !! Asset Not Found In Bundle."));
    EXPECT_FALSE(log.Contains("Load \"ghost\" From")) << "no archive lists it";
    // "ui" opens but does not hold "gone", so the request falls back to the built-in file and
    // receives its text.
    auto* gone = dynamic_cast<platform::TextAsset*>(Delivered("gone"));
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->text(), "shipped");
}

TEST_F(AssetRequestQueueTest, HandlersCallBackCallsNothingWithoutAnAsset) {
    std::vector<AssetRequestHandler> handlers{{AssetRequestHandler::EKind::LoadCallback, Record(1), 10}};
    // Called directly, without the queue: a null asset means that no handler runs, so callbacks
    // need not expect one from here.
    R::HandlersCallBack("logo", nullptr, handlers);
    EXPECT_TRUE(deliveries.empty());
    platform::TextAsset asset("logo", {});
    R::HandlersCallBack("logo", &asset, handlers);
    EXPECT_EQ(Tags(), std::vector<int>{1});
}

}  // namespace
}  // namespace quarnel
