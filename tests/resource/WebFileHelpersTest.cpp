// The web helpers against a real HTTPS server on loopback, and the local file
// helpers over the store.
#include "platform/PngBytes.h"
#include "platform/core/Error.h"
#include "platform/render/Texture2D.h"
#include "resource/NeritResourceManager.h"
#include "resource/ResourceTestSupport.h"
#include "resource/SilentServer.h"
#include "resource/UpdateServerFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using R = NeritResourceManager;
using testing::BytesOf;

// A 1x2 picture: red on top, blue at the bottom.
const std::uint8_t kRedOverBlue[] = {255, 0, 0, 255, 0, 0, 255, 255};

// Adds a way to serve files one level above the ResourcesPacked folder that Serve writes to,
// because the helpers tested here resolve their paths from the version root.
class WebHelpersTest : public testing::UpdateServerFixture {
protected:
    // Server files below the per-version root "q/rv1/".
    void ServeVersioned(const std::string& path, const pack::Bytes& bytes) const {
        testing::WriteBytes(root / "q/rv1" / path, bytes);
    }
    // The texture a step-wise load hands back, and the index it came with.
    struct TextureAnswer {
        std::shared_ptr<platform::Texture2D> texture;
        // Stays -1 until a callback supplies an index; the tests pass 3, 7 and 9.
        int index = -1;
    };
};

// The flag chooses the folder: with true, "notes/news.txt" is read from "q/rv1/Android/", with
// false from "q/rv1/". Serving different text under the same name in both places shows which one
// was used.
TEST_F(WebHelpersTest, BlockingDownloadsReturnTheBodyFromTheVersionRootOrNothing) {
    ServeVersioned("notes/news.txt", BytesOf("公告"));
    ServeVersioned("Android/notes/news.txt", BytesOf("android news"));
    // Zero bytes at the start and in the middle would expose a body treated as a C string and cut
    // short.
    const pack::Bytes binary = {0, 1, 2, 0, 255};
    ServeVersioned("raw/table.bin", binary);
    ServeVersioned("Android/pictures/logo.png", platform::testing::PngBytes(1, 2, 4, kRedOverBlue));

    EXPECT_EQ(R::DownloadText("notes/news.txt", false), std::optional<std::string>("公告"));
    EXPECT_EQ(R::DownloadText("notes/news.txt", true), std::optional<std::string>("android news"));
    EXPECT_EQ(R::DownloadFile("raw/table.bin", false), std::optional<std::vector<std::uint8_t>>(binary));
    const auto texture = R::DownloadTexture("pictures/logo.png", true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 1);
    EXPECT_EQ(texture->height(), 2);

    EXPECT_EQ(R::DownloadText("notes/missing.txt", false), std::nullopt);
    EXPECT_EQ(R::DownloadFile("raw/missing.bin", false), std::nullopt);
    EXPECT_EQ(R::DownloadTexture("pictures/logo.png", false), nullptr) << "not under the platform folder";
    // This download succeeds and the decoding fails, yet the caller gets the same null as for a
    // missing file.
    EXPECT_EQ(R::DownloadTexture("notes/news.txt", false), nullptr) << "a body that is no picture";
    EXPECT_FALSE(log.Contains(platform::LogLevel::Error, "missing")) << "download failures are not logged";
}

// Takes a whole address rather than a path under the version root. The result is a plain string,
// so a failure cannot be told from an empty body.
TEST_F(WebHelpersTest, SendSiteFetchesAnyWebAddressAndGivesEmptyTextOnFailure) {
    ServeVersioned("site.txt", BytesOf("from the site"));
    // ServerPath ends in "q/", so this address leads to the file served above.
    EXPECT_EQ(R::SendSite(ServerPath() + "rv1/site.txt"), "from the site");
    EXPECT_EQ(R::SendSite(ServerPath() + "rv1/absent.txt"), "");
    // The file really exists, so the empty answer below comes from the address scheme and not from
    // a missing file.
    testing::WriteText(data / "secret.txt", "local");
    EXPECT_EQ(R::SendSite("file://" + (data / "secret.txt").string()), "") << "only web addresses are fetched";
    EXPECT_EQ(R::SendSite("not an address"), "");
}

TEST_F(WebHelpersTest, BlockingDownloadsFromAServerThatNeverAnswersEndAtTheRequestTimeOut) {
    testing::SilentServer silent;
    // Half a second instead of the default ten, because the four calls below run one after another
    // and may each wait out the full limit: about 2 s rather than 40.
    Configure(silent.baseAddress(), 0.5);
    EXPECT_EQ(R::DownloadText("notes/news.txt", false), std::nullopt);
    EXPECT_EQ(R::DownloadFile("raw/table.bin", true), std::nullopt);
    EXPECT_EQ(R::DownloadTexture("pictures/logo.png", false), nullptr);
    EXPECT_EQ(R::SendSite(silent.baseAddress() + "x"), "");
}

TEST_F(WebHelpersTest, AServerWhoseCertificateIsNotTrustedGivesNothing) {
    ServeVersioned("notes/news.txt", BytesOf("news"));
    // A second certificate set made in another folder has its own CA, which did not sign the
    // running server's certificate. The file itself is being served, so trust is the one thing
    // that changes.
    Configure(ServerPath(), 10, devserver::LocalCertificates::Ensure(dir / "other-certs").caCertificate);
    EXPECT_EQ(R::DownloadText("notes/news.txt", false), std::nullopt);
    EXPECT_EQ(R::SendSite(ServerPath() + "rv1/notes/news.txt"), "");
    Configure(ServerPath());
    EXPECT_EQ(R::DownloadText("notes/news.txt", false), std::optional<std::string>("news")) << "trusted again";
}

TEST_F(WebHelpersTest, LoadTextureReturnsAtOnceAndCallsBackOnlyOnSuccess) {
    ServeVersioned("pictures/logo.png", platform::testing::PngBytes(1, 2, 4, kRedOverBlue));
    std::vector<std::shared_ptr<platform::Texture2D>> received;
    int failedCalls = 0;
    R::LoadTexture("pictures/logo.png", [&](const auto& texture) { received.push_back(texture); });
    R::LoadTexture("pictures/missing.png", [&](const auto&) { ++failedCalls; });
    // No frame has run yet; the callback arrives while RunUntil steps the engine.
    EXPECT_TRUE(received.empty()) << "nothing is fetched inside the call";
    // Has to be an ASSERT, since the next lines index into the vector.
    ASSERT_TRUE(RunUntil([&] { return !received.empty(); }));
    ASSERT_NE(received[0], nullptr);
    EXPECT_EQ(received[0]->height(), 2);
    // The missing picture's request ends as fast; a few more frames give it every chance.
    for (int frame = 0; frame < 10; ++frame) engine->Step(0.016f);
    EXPECT_EQ(failedCalls, 0);
    // Checked after the extra frames, so a second call for the same picture would show up too.
    EXPECT_EQ(received.size(), 1u);
}

// The index is the caller's own number and comes back with the answer, so one callback can serve
// several slots. Here 3 succeeds, 7 fails with an error callback and 9 fails without one.
TEST_F(WebHelpersTest, LoadTextureByTaskAnswersEachSlotByItsIndex) {
    ServeVersioned("pictures/a.png", platform::testing::PngBytes(1, 2, 4, kRedOverBlue));
    std::vector<TextureAnswer> answers;
    std::vector<int> errors;
    int unexpected = 0;
    auto onTexture = [&](const std::shared_ptr<platform::Texture2D>& texture, int index) {
        answers.push_back({texture, index});
    };
    R::LoadTextureByTask("pictures/a.png", 3, onTexture, [&](int) { ++unexpected; });
    R::LoadTextureByTask("pictures/missing.png", 7, [&](const auto&, int) { ++unexpected; },
                         [&](int index) { errors.push_back(index); });
    // Fails like the one above and has no error callback: nothing is called.
    R::LoadTextureByTask("pictures/missing.png", 9, [&](const auto&, int) { ++unexpected; }, nullptr);
    // Slot 9 gives no signal to wait for, hence the extra frames afterwards.
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 1 && errors.size() == 1; }));
    for (int frame = 0; frame < 10; ++frame) engine->Step(0.016f);
    EXPECT_EQ(answers[0].index, 3);
    ASSERT_NE(answers[0].texture, nullptr);
    EXPECT_EQ(answers[0].texture->width(), 1);
    EXPECT_EQ(errors, std::vector<int>{7});
    // Counts an error for the good picture as well as a texture for either missing one.
    EXPECT_EQ(unexpected, 0);
    EXPECT_EQ(answers.size(), 1u);
}

using FileHelpersTest = testing::UpdateServerFixture;

TEST_F(FileHelpersTest, BytesWrittenToTheStoreReadBackWholeAndAreReplaced) {
    // Holds zeros, a line feed (10) and a carriage return (13), the bytes that text-mode or
    // C-string handling would damage.
    const std::vector<std::uint8_t> first = {0, 10, 13, 0, 200};
    R::WriteByte("  cache/deep/slot.bin \n", first);
    EXPECT_EQ(testing::ReadBytes(data / "cache/deep/slot.bin"), first) << "the name is trimmed, folders are made";
    EXPECT_EQ(R::ReadByte("cache/deep/slot.bin"), first);
    // One byte over five: if the old file were not replaced as a whole, its tail would still be
    // there.
    R::WriteByte("cache/deep/slot.bin", {7});
    EXPECT_EQ(R::ReadByte(" cache/deep/slot.bin"), (std::vector<std::uint8_t>{7}));
    R::WriteByteAtPackedLocal("packed/p.dat", {1, 2});
    EXPECT_EQ(testing::ReadBytes(data / "packed/p.dat"), (std::vector<std::uint8_t>{1, 2}));
    R::WriteByte("empty.bin", {});
    EXPECT_EQ(R::ReadByte("empty.bin"), std::vector<std::uint8_t>{}) << "an empty file is not a missing one";
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << "no temporary file left";
    }
}

TEST_F(FileHelpersTest, AMissingFileOrAFolderReadsAsNothingAndAnAbsoluteNameIsReadUnchanged) {
    EXPECT_EQ(R::ReadByte("absent.bin"), std::nullopt);
    fs::create_directories(data / "folder");
    // Something does exist under this name, so an existence check alone would not give this
    // result.
    EXPECT_EQ(R::ReadByte("folder"), std::nullopt);
    testing::WriteText(dir / "outside.txt", "abc");
    // The file lies beside the store, not in it. Reading accepts such a name, while writing and
    // deleting refuse it.
    EXPECT_EQ(R::ReadByte((dir / "outside.txt").string()), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
}

TEST_F(FileHelpersTest, RemoveFileDeletesTheFileOrALinkButNeverWhatTheLinkNames) {
    R::WriteByte("gone.bin", {1});
    R::RemoveFile(" gone.bin ");
    EXPECT_FALSE(fs::exists(data / "gone.bin"));
    EXPECT_NO_THROW(R::RemoveFile("gone.bin")) << "a missing file is no error";

    testing::WriteText(dir / "target.txt", "keep");
    fs::create_symlink(dir / "target.txt", data / "link.txt");
    R::RemoveFile("link.txt");
    // Looks at the link itself. fs::exists follows links, so it would also report false if the
    // target had been deleted and a dangling link left behind.
    EXPECT_FALSE(fs::is_symlink(data / "link.txt"));
    EXPECT_EQ(testing::ReadText(dir / "target.txt"), "keep");

    // The inner folder makes "kept" non-empty, and the call has to leave it alone without
    // throwing.
    fs::create_directories(data / "kept/inner");
    R::RemoveFile("kept");
    EXPECT_TRUE(fs::exists(data / "kept/inner")) << "a folder is not removed";
}

TEST_F(FileHelpersTest, WritesAndDeletesRefuseNamesThatLeaveTheStore) {
    testing::WriteText(dir / "victim.txt", "untouched");
    const std::string absolute = (dir / "victim.txt").string();
    // From the store, "a/../../victim.txt" enters a, returns, then climbs out to the victim file.
    // The padded name starts with ".." only once trimmed, so the check must see the trimmed name.
    // An absolute path would replace the store folder when joined to it, and the last two names
    // are empty after trimming.
    const std::string names[] = {absolute, "../victim.txt", "a/../../victim.txt", "  ../victim.txt ", "", "  "};
    for (const std::string& name : names) {
        EXPECT_THROW(R::WriteByte(name, {1}), platform::ArgumentError) << name;
        EXPECT_THROW(R::WriteByteAtPackedLocal(name, {1}), platform::ArgumentError) << name;
        EXPECT_THROW(R::WriteText(name, "x"), platform::ArgumentError) << name;
        EXPECT_THROW(R::RemoveFile(name), platform::ArgumentError) << name;
    }
    EXPECT_EQ(testing::ReadText(dir / "victim.txt"), "untouched");
}

TEST_F(FileHelpersTest, AWriteThatCannotBeMadeRaisesAnIoError) {
    testing::WriteText(data / "blocker", "a file where a folder should be");
    // The name is acceptable but the disk refuses it: no folder can be made where a regular file
    // stands. Hence IoError and not ArgumentError.
    EXPECT_THROW(R::WriteByte("blocker/slot.bin", {1}), platform::IoError);
    fs::create_directories(data / "taken");
    EXPECT_THROW(R::WriteByte("taken", {1}), platform::IoError) << "a folder under the name";
    EXPECT_TRUE(fs::is_directory(data / "taken"));
}

}  // namespace
}  // namespace quarnel
