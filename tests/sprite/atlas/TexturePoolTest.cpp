/*
 * Checks how the texture pool hands out, takes back and reuses textures, and how it keeps its
 * running memory estimate. Get takes the caller's current texture, or null, and gives back that
 * texture, a pooled match or a new one; Recycle moves a texture from the list in use to the pool.
 * Both change limit(), an estimate in megabytes held between zero and the budget set by
 * SetMaxTextureSize. The fixture brings this static state back to a known start around the tests,
 * because it outlives a test.
 */
#include "sprite/TexturePool.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace quarnel::sprite {
namespace {

constexpr int RGB565 = 7;
constexpr int RGBA4444 = 13;
constexpr int RGBA32 = 4;

// The pool is process-wide: every test starts from an empty pool, nothing
// handed out, limit 0 and the default budget.
class TexturePoolTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() {
        // This must be a copy: Recycle takes textures out of the list in use while the loop runs.
        const auto handedOut = TexturePool::usingTextures();
        for (const auto& texture : handedOut) TexturePool::Recycle(texture);
        TexturePool::Clear();
        // Clear leaves the estimate alone, so it is brought down by subtracting 32768 * 32768
        // pixels at 16 bits. That is 2048 MB, far above the 150 MB budget, and the clamp stops the
        // result at 0.
        TexturePool::CalMemoryAllocated(1 << 15, 1 << 15, RGB565, false);
        TexturePool::SetMaxTextureSize(150);
        TexturePool::setTotal(0);
    }
};

TEST_F(TexturePoolTest, EstimatesBySixteenEightOrOneBit) {
    // 512 * 512 is 262144 pixels: 2 bytes per pixel make 0.5 MB, 1 byte 0.25 MB and 1 bit 0.03125
    // MB. CalMemoryAllocated adds when its last argument is true and subtracts when it is false,
    // so the end is 0.5 + 0.25 - 0.03125 = 0.71875.
    EXPECT_EQ(TexturePool::TextureMegabytes(512, 512, RGB565), 0.5f);
    EXPECT_EQ(TexturePool::TextureMegabytes(512, 512, RGBA4444), 0.25f);
    EXPECT_EQ(TexturePool::TextureMegabytes(512, 512, RGBA32), 0.03125f);
    TexturePool::CalMemoryAllocated(512, 512, RGB565, true);
    TexturePool::CalMemoryAllocated(512, 512, RGBA4444, true);
    EXPECT_EQ(TexturePool::limit(), 0.75f);
    TexturePool::CalMemoryAllocated(512, 512, RGBA32, false);
    EXPECT_EQ(TexturePool::limit(), 0.71875f);
}

TEST_F(TexturePoolTest, TheCallersMatchingTextureComesBackAndCountsEveryTime) {
    platform::LogCapture log;
    const auto first = TexturePool::Get(nullptr, 256, 128, RGB565);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Get New Texture !! 256 * 128 RGB565"));
    EXPECT_EQ(first->filterMode(), platform::FilterMode::Point);
    EXPECT_FALSE(first->mipmaps());
    EXPECT_EQ(TexturePool::limit(), 0.0625f);

    log.Clear();
    EXPECT_EQ(TexturePool::Get(first, 256, 128, RGB565), first);
    EXPECT_EQ(TexturePool::Get(first, 256, 128, RGB565), first);
    // Three requests of 0.0625 MB make 0.1875 although one texture is in use: the estimate follows
    // requests, not distinct textures.
    EXPECT_EQ(TexturePool::limit(), 0.1875f);
    EXPECT_FALSE(log.Contains("Get New Texture"));
    EXPECT_EQ(TexturePool::usingTextures().size(), 1u);
}

TEST_F(TexturePoolTest, AResizedRequestReturnsTheOldTextureAndReusesAPooledMatch) {
    const auto small = TexturePool::Get(nullptr, 256, 128, RGB565);
    const auto pooledWide = TexturePool::Get(nullptr, 512, 128, RGB565);
    TexturePool::Recycle(pooledWide);
    ASSERT_EQ(TexturePool::limit(), 0.0625f);

    platform::LogCapture log;
    const auto wide = TexturePool::Get(small, 512, 128, RGB565);
    EXPECT_EQ(wide, pooledWide);
    EXPECT_FALSE(log.Contains("Get New Texture"));
    // -0.0625 for the returned texture, +0.125 for the request.
    EXPECT_EQ(TexturePool::limit(), 0.125f);
    EXPECT_EQ(TexturePool::poolTextures(), (std::vector<platform::Texture2DPtr>{small}));
    EXPECT_EQ(TexturePool::usingTextures(), (std::vector<platform::Texture2DPtr>{wide}));
}

TEST_F(TexturePoolTest, AResizedRequestWithoutAPooledMatchMakesANewTexture) {
    const auto small = TexturePool::Get(nullptr, 256, 128, RGB565);
    // This pooled texture has the right size but another format, so it cannot serve the request.
    // It stays in the pool and small joins it, which gives the count of 2.
    TexturePool::Recycle(TexturePool::Get(nullptr, 512, 128, RGBA4444));
    platform::LogCapture log;
    const auto wide = TexturePool::Get(small, 512, 128, RGB565);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Get New Texture !! 512 * 128 RGB565"));
    EXPECT_EQ(wide->width(), 512);
    EXPECT_EQ(wide->formatCode(), RGB565);
    EXPECT_EQ(TexturePool::poolTextures().size(), 2u);
}

TEST_F(TexturePoolTest, ReuseTakesTheEarliestReturnedMatch) {
    const auto a = TexturePool::Get(nullptr, 64, 64, RGB565);
    const auto b = TexturePool::Get(nullptr, 64, 64, RGB565);
    // b goes back first and so comes out first, although a was created earlier.
    TexturePool::Recycle(b);
    TexturePool::Recycle(a);
    EXPECT_EQ(TexturePool::Get(nullptr, 64, 64, RGB565), b);
    EXPECT_EQ(TexturePool::Get(nullptr, 64, 64, RGB565), a);
}

TEST_F(TexturePoolTest, TheBudgetClampsTheEstimate) {
    TexturePool::SetMaxTextureSize(1);
    // Three textures of 0.5 MB would make 1.5, which is cut to the budget of 1. Get still hands
    // out the third one: the budget caps the figure, not the number of textures.
    for (int i = 0; i < 3; ++i) TexturePool::Get(nullptr, 512, 512, RGB565);
    EXPECT_EQ(TexturePool::limit(), 1.0f);
    EXPECT_EQ(TexturePool::max(), 1.0f);
    EXPECT_EQ(TexturePool::usingTextures().size(), 3u);
}

TEST_F(TexturePoolTest, RecyclingAForeignTextureLowersTheEstimateNotBelowZero) {
    TexturePool::CalMemoryAllocated(256, 128, RGB565, true);
    const auto foreign = std::make_shared<platform::Texture2D>(512, 512, RGB565);
    // The estimate stands at 0.0625 MB and this texture is worth 0.5 MB, so the subtraction stops
    // at 0. The texture joins the pool even though Get did not make it.
    TexturePool::Recycle(foreign);
    EXPECT_EQ(TexturePool::limit(), 0.0f);
    EXPECT_EQ(TexturePool::poolTextures(), (std::vector<platform::Texture2DPtr>{foreign}));
    TexturePool::Recycle(nullptr);
    EXPECT_EQ(TexturePool::poolTextures().size(), 1u);
}

TEST_F(TexturePoolTest, ClearDropsOnlyPooledTextures) {
    const auto kept = TexturePool::Get(nullptr, 32, 32, RGB565);
    const auto returned = TexturePool::Get(nullptr, 64, 64, RGB565);
    TexturePool::Recycle(returned);
    // Recycle has already subtracted the returned texture; if Clear lowered the estimate too, it
    // would be taken off twice.
    const float limit = TexturePool::limit();
    TexturePool::Clear();
    EXPECT_TRUE(TexturePool::poolTextures().empty());
    EXPECT_EQ(TexturePool::usingTextures(), (std::vector<platform::Texture2DPtr>{kept}));
    EXPECT_EQ(TexturePool::limit(), limit);
    // The pool held the only other reference.
    EXPECT_EQ(returned.use_count(), 1);
}

TEST_F(TexturePoolTest, ShowTexturesLogsCountAndLimitInPlainDecimals) {
    TexturePool::Get(nullptr, 256, 128, RGB565);
    TexturePool::Get(nullptr, 16, 16, RGBA32);
    // The capture starts after both Get calls, because making a new texture logs a warning and
    // would upset the count of one line.
    platform::LogCapture log;
    TexturePool::ShowTextures();
    // 0.0625 + 16 * 16 / 8 / 1024 / 1024 = 0.0625305...
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "using : 2 limit : 0.06253052 mb");
}

TEST_F(TexturePoolTest, TotalIsAPlainSetting) {
    TexturePool::setTotal(42.5f);
    TexturePool::Get(nullptr, 8, 8, RGB565);
    EXPECT_EQ(TexturePool::total(), 42.5f);
}

}  // namespace
}  // namespace quarnel::sprite
