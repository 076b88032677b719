/*
 * Exercises the sprite tables from Lua on tiny textures built in C++: palettes, sprites cut from a
 * texture, their atlases and the texture pool. Textures go in as Lua globals, scripts cut them
 * into Jmp objects, and pixel bytes, palette slots or widget rectangles are compared with values
 * worked out by hand. Tints write into a sprite's live palette, so order matters between a tint
 * and a read. Atlases arrive through a callback, so those tests step the engine until a Lua global
 * is set.
 */
#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RawImage.h"

#include <chrono>
#include <thread>

namespace quarnel::test {
namespace {

class SpriteSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
    }
};

TEST_F(SpriteSurfaceTest, TintChangesTheScriptsTable) {
    // Hair region (indices 32..47, Lua slots 33..48); digit 5 adds one COLOR_BASE step.
    Run(R"(
        palette = {}
        for i = 1, VasheColor.COLOR_TABLE_SIZE do palette[i] = VasheColor.New(100, 100, 100) end
        local before = palette[33]
        VasheColor.Tint(palette, 2, 555555555, 0, 0, 0, 0)
        same = rawequal(before, palette[33])
        copy = {}
        VasheColor.Copy(palette, copy)
        copied = #copy .. ',' .. copy[40].g
        VasheColor.Tint(copy, palette, EColorPart.Hair, 3, 4, 5)
    )");
    // Tint changes the colour objects in the table rather than putting new ones in, so a script
    // that holds one sees the tint.
    EXPECT_EQ(Eval("same"), "true");
    // Slots 33 and 48 are the ends of the hair region and go from 100 to 125; their neighbours 32
    // and 49 stay at 100.
    EXPECT_EQ(Eval("palette[33].r .. ',' .. palette[48].b .. ',' .. palette[32].r .. ',' .. palette[49].g"),
              "125,125,100,100");
    EXPECT_EQ(Eval("copied"), "256,125");
    // With a separate source, digits 3, 4 and 5 shift 125 by -25, 0 and +25, giving 100, 125 and
    // 150 in `copy`, while the source keeps 125.
    EXPECT_EQ(Eval("copy[33].r .. ',' .. copy[33].g .. ',' .. copy[33].b .. ',' .. palette[33].b"), "100,125,150,125");
    // A zero channel is stored as 8; 1 and 2 stay as given.
    EXPECT_EQ(Eval("table.concat(VasheColor.New(0, 1, 2).data, ',')"), "8,1,2");
    EXPECT_NE(Eval("select(2, pcall(VasheColor.Tint, 5, 2, 555555555, 0, 0, 0, 0))").find("no form"), std::string::npos);
    EXPECT_EQ(Eval("EColorPart.Helm .. ',' .. EColorPart.Clothes .. ',' .. EColorPart.Boots .. ',' .. EColorPart.Shadow"),
              "1,4,9,15");
}

TEST_F(SpriteSurfaceTest, JmpFromTextureReadsBack) {
    // Two 2x1 frames stacked: top frame red on the left, bottom frame blue on the right.
    platform::Texture2D texture(2, 2, static_cast<int>(platform::TextureFormat::RGBA32));
    const platform::Color clear{0, 0, 0, 0};
    // Rows run from the bottom up: the first two pixels are the lower frame and the last two the
    // upper one.
    texture.SetPixels(std::vector<platform::Color>{clear, {0, 0, 1, 1}, {1, 0, 0, 1}, clear});
    lua_State* L = host->state()->L();
    binding::Push(L, &texture);
    lua_setglobal(L, "texture");
    Run(R"(
        jmp = Jmp.New(ERolePart.Body, texture, 2)
        bmp = jmp:GetBmp(0, 0)
        target = texture
    )");
    EXPECT_EQ(Eval("jmp.width .. 'x' .. jmp.height .. ' ' .. jmp.rolePart"), "2x1 1");
    EXPECT_EQ(Eval("jmp:GetAnimationFrameCount(0) .. ',' .. jmp:GetAnimationFrameCount(1)"), "1,1");
    EXPECT_EQ(Eval("bmp.width .. ',' .. bmp.dataWidth .. ',' .. bmp.dataOffsetX"), "2,1,0");
    EXPECT_EQ(Eval("#jmp.colorTable"), "256");
    // Frame 0 is the top one: red where drawn, green outside the block.
    EXPECT_EQ(Eval("jmp:GetRawData(jmp.colorTable, 0, 0)"), std::string("\xFF\x08\x08\x00\xFF\x00", 6));
    EXPECT_EQ(Eval("jmp:GetRawData(jmp.colorTable, 0, -1)"), "nil");
    EXPECT_EQ(Eval("ERolePart.IntToEnum(1) == ERolePart.Body"), "true");
    EXPECT_EQ(Eval("Jmp.JMP_HEADER_SIZE .. ',' .. Jmp.BMP_HEADER_SIZE"), "14,40");
    EXPECT_NE(Eval("select(2, pcall(function() jmp.width = 3 end))").find("read-only"), std::string::npos);
    EXPECT_EQ(Eval("Jmp.Combine({jmp}).width"), "2");
}

TEST_F(SpriteSurfaceTest, TintingTheSpritesPaletteChangesTheSprite) {
    // A hair strip puts its colours at 32 onwards: the red pixel of frame 0 has value 33 (Lua slot 34).
    platform::Texture2D texture(2, 2, static_cast<int>(platform::TextureFormat::RGBA32));
    texture.SetPixels(std::vector<platform::Color>{{0, 0, 0, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 0, 0}});
    lua_State* L = host->state()->L();
    binding::Push(L, &texture);
    lua_setglobal(L, "texture");
    Run(R"(
        jmp = Jmp.New(ERolePart.Hair, texture, 2)
        -- Hair digits 5, 5, 5: one step up on every channel.
        VasheColor.Tint(jmp.colorTable, 2, 555000, 0, 0, 0, 0)
    )");
    // Red 255 ends at 250 (0xFA), and the 8s that stand for zero go up by 25 to 33 (0x21). The
    // length 6 is passed because the literal holds zero bytes, where a plain C string would end.
    EXPECT_EQ(Eval("jmp:GetRawData(jmp.colorTable, 0, 0)"), std::string("\xFA\x21\x21\x00\xFF\x00", 6));
    EXPECT_EQ(Eval("#jmp.colorTable .. ',' .. jmp.colorTable[34].g .. ',' .. tostring(jmp.colorTable[257])"),
              "256,33,nil");

    // Copy works in both directions between the sprite's palette and a plain table; the 9s put
    // into `palette` reach the sprite only with the second Copy. The last Tint reads `palette` and
    // writes to the sprite.
    Run(R"(
        jmp.colorTable[34] = VasheColor.New(1, 2, 3)
        assigned = jmp.colorTable[34].b
        local palette = {}
        VasheColor.Copy(jmp.colorTable, palette)
        palette[34] = VasheColor.New(9, 9, 9)
        VasheColor.Copy(palette, jmp.colorTable)
        copied = jmp.colorTable[34].r
        VasheColor.Tint(jmp.colorTable, palette, 2, 5, 4, 4)
    )");
    EXPECT_EQ(Eval("assigned .. ',' .. copied"), "3,9");
    // Red is 9 + 25 = 34 (0x22); digit 4 leaves green and blue at 9.
    EXPECT_EQ(Eval("jmp:GetRawData(jmp.colorTable, 0, 0)"), std::string("\x22\x09\x09\x00\xFF\x00", 6));
    EXPECT_NE(Eval("select(2, pcall(function() jmp.colorTable[0] = VasheColor.New() end))").find("from 1 to"),
              std::string::npos);
    EXPECT_NE(Eval("select(2, pcall(function() jmp.colorTable[1] = 5 end))").find("bad argument"), std::string::npos);
    // Running the finalizer by hand imitates a collected view that a script still holds; using it
    // afterwards must raise an error.
    Run("view = jmp.colorTable getmetatable(view).__gc(view)");
    EXPECT_NE(Eval("select(2, pcall(function() return #view end))").find("collected"), std::string::npos);
}

TEST_F(SpriteSurfaceTest, JmpShowsAtlasFramesOnARawImage) {
    // Frame 0 (animation 0): a 1x1 block at column 0 of a 2x1 canvas; frame of animation 1 at column 1.
    platform::Texture2D texture(2, 2, static_cast<int>(platform::TextureFormat::RGBA32));
    texture.SetPixels(std::vector<platform::Color>{{0, 0, 0, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 0, 0}});
    lua_State* L = host->state()->L();
    binding::Push(L, &texture);
    lua_setglobal(L, "texture");
    auto* image = engine->scene().CreateObject("Widget").AddComponent<platform::RawImage>();
    image->setTexture(std::make_shared<platform::Texture2D>(8, 4));
    // The table key 0 is written out because Lua lists start at 1 and the first frame is looked up
    // at 0.
    Run(R"(
        jmp = Jmp.New(ERolePart.Body, texture, 2)
        image = GameObject.Find("Widget"):GetComponent("RawImage")
        shown = jmp:Draw(image, {[0] = {x = 0.25, y = 0.5, width = 0.5, height = 0.25}}, 0, 0, 3, -1)
    )");
    EXPECT_EQ(Eval("shown"), "true");
    EXPECT_EQ(image->uvRect(), (platform::Rect{0.25f, 0.5f, 0.5f, 0.25f}));
    // The rectangle covers 0.5 of the texture's width of 8 and 0.25 of its height of 4, so the
    // widget becomes 4x1.
    EXPECT_EQ(image->rectTransform().sizeDelta, (platform::Vector2{4, 1}));
    // x = 0 - (2 - 1) * 0.5 + 3, y = (1 - 1) * 0.5 - 0 - 1.
    EXPECT_EQ(image->rectTransform().anchoredPosition, (platform::Vector2{2.5f, -1}));
    EXPECT_TRUE(image->enabled());

    // The rectangles an atlas callback hands over serve as they are.
    Run(R"(
        JmpAtlasMaker.GenerateAtlas(jmp, nil, function(width, height, format, bytes, rects)
            fromAtlas = jmp:Draw(image, rects, 1, 0, 0, 0)
        end)
    )");
    // The callback may come during a later engine step. The sleep gives other threads time, and
    // the limit of 5000 turns a callback that never comes into a failed check below instead of a
    // hang.
    for (int frame = 0; frame < 5000 && Eval("fromAtlas") == "nil"; ++frame) {
        engine->Step(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Eval("fromAtlas"), "true");
    EXPECT_EQ(image->uvRect(), (platform::Rect{0.5f, 0, 0.5f, 1}));
    // The block sits at column 1: 1 - (2 - 1) * 0.5 + 0 = 0.5.
    EXPECT_EQ(image->rectTransform().anchoredPosition, (platform::Vector2{0.5f, 0}));

    // No rectangle for the frame: Draw returns false and disables the image, so the previous frame
    // does not linger.
    EXPECT_EQ(Eval("jmp:Draw(image, {}, 0, 0, 0, 0)"), "false");
    EXPECT_FALSE(image->enabled());
    EXPECT_NE(Eval("select(2, pcall(jmp.Draw, jmp, nil, {}, 0, 0, 0, 0))").find("rawImage expected"), std::string::npos);

    EXPECT_EQ(Eval("Jmp.IsCapeOnBottom(0, 27, 1) and not Jmp.IsCapeOnBottom(0, 27, 2)"), "true");
    EXPECT_EQ(Eval("Jmp.IsCapeOnBottom(2324, 27, 2) and Jmp.IsCapeOnBottom(0, 4, 9)"), "true");
    EXPECT_EQ(Eval("Jmp.IsCapeOnBottom(0, 0, 0)"), "false");
}

TEST_F(SpriteSurfaceTest, AtlasReachesAScriptCallback) {
    platform::Texture2D texture(2, 2, static_cast<int>(platform::TextureFormat::RGBA32));
    texture.SetPixels(std::vector<platform::Color>{{0, 0, 0, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 0, 0}});
    lua_State* L = host->state()->L();
    binding::Push(L, &texture);
    lua_setglobal(L, "texture");
    // The rectangles are keyed 0 and 100, one for each animation's first frame, so ipairs would
    // not reach them; pairs has no fixed order, hence the sort.
    Run(R"(
        jmp = Jmp.New(ERolePart.Body, texture, 2)
        JmpAtlasMaker.GenerateAtlas(jmp, nil, function(width, height, format, bytes, rects)
            local keys = {}
            for key in pairs(rects) do keys[#keys + 1] = key end
            table.sort(keys)
            local r = rects[100]
            got = table.concat({width, height, format, #bytes, table.concat(keys, '/'), r.height,
                                r.uvRect.x, r.uvRect.width, r.offset.x}, ',')
        end)
        JmpAtlasMaker.GenerateAtlas(nil, nil, function() never = true end)
    )");
    EXPECT_EQ(Eval("JmpAtlasMaker.instance == JmpAtlasMaker.instance"), "true");
    for (int frame = 0; frame < 5000 && Eval("got") == "nil"; ++frame) {
        engine->Step(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Frames of 1x1 blocks at keys 0 and 100 packed side by side into 2 x 1 (RGB 5-6-5).
    EXPECT_EQ(Eval("got"), "2,1,7,4,0/100,1,0.5,0.5,0.5");
    EXPECT_EQ(Eval("never"), "nil");
}

TEST_F(SpriteSurfaceTest, TexturePoolHandsBackRecycledTextures) {
    platform::Texture2D foreign(4, 4);
    lua_State* L = host->state()->L();
    binding::Push(L, &foreign);
    lua_setglobal(L, "foreign");
    // Clear empties the pool so that `first` is not left over from earlier use. Asking for 16x16
    // with `again` in hand yields another texture and leaves `again` at 64x32.
    Run(R"(
        TexturePool.Clear()
        local before = TexturePool.total
        first = TexturePool.Get(nil, 64, 32, 7)
        TexturePool.Recycle(first)
        again = TexturePool.Get(nil, 64, 32, 7)
        other = TexturePool.Get(again, 16, 16, 7)
        TexturePool.Recycle(other)
        TexturePool.max = 80
    )");
    EXPECT_EQ(Eval("rawequal(first, again) or first == again"), "true");
    EXPECT_EQ(Eval("again.width .. 'x' .. again.height .. ' ' .. again.format"), "64x32 7");
    EXPECT_EQ(Eval("other.width"), "16");
    EXPECT_EQ(Eval("TexturePool.max"), "80");
    EXPECT_NE(Eval("select(2, pcall(TexturePool.Recycle, foreign))").find("not handed out by TexturePool"),
              std::string::npos);
}

}  // namespace
}  // namespace quarnel::test
