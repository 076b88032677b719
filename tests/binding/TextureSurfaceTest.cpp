/*
 * Uses TextureManager and RawImage from scripts and checks the effect on the C++ objects behind
 * them. The tests write small archives into the fixture's data folder or build images in memory,
 * hand the objects to Lua as globals, run a script and then read the widget, the texture or the
 * cost total. TextureManager keeps static state, so the fixture resets it around each test. An
 * archive has to be written before the script calls TextureManager.Init.
 */
#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RawImage.h"
#include "resource/ImageArchiveWriter.h"
#include "resource/TextureManager.h"

#include <fstream>

namespace quarnel::test {
namespace {

using platform::TextureFormat;

class TextureSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        // Clears pictures and costs that an earlier test in the same process may have left behind.
        TextureManager::Reset();
    }
    void TearDown() override {
        // Runs before the base TearDown, while the engine and its widgets still exist.
        TextureManager::Reset();
        ScriptFixture::TearDown();
    }

    void WriteArchive(const std::string& folder, const std::vector<std::uint8_t>& bytes) const {
        std::filesystem::create_directories(data / folder);
        // Binary mode keeps bytes that look like line ends unchanged. The stream is a temporary,
        // so the file is flushed and closed when this statement ends, before a script reads it.
        std::ofstream(data / folder / "a.pmg", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Gives C++ and Lua the same widget: the script sees it as the global "image", and the
    // returned pointer shows the test what the script did to it.
    platform::RawImage* SharedImage() {
        auto* image = engine->scene().CreateObject("image").AddComponent<platform::RawImage>();
        binding::Push(host->state()->L(), image);
        lua_setglobal(host->state()->L(), "image");
        return image;
    }
};

TEST_F(TextureSurfaceTest, NamesConstantsAndUseKinds) {
    EXPECT_EQ(Eval("TextureManager.PMG_PACKEDNAME .. ',' .. TextureManager.JMG_PACKEDNAME"), "ETCPmg,ETCJmg");
    // An assignment is a statement, so it needs a function around it to run under pcall.
    EXPECT_NE(Eval("select(2, pcall(function() TextureManager.JMG_PACKEDNAME = 'x' end))").find("read-only"),
              std::string::npos);
    EXPECT_EQ(Eval("ETextureUseType.UI .. ',' .. ETextureUseType.Role"), "1,6");
    EXPECT_EQ(Eval("ETextureUseType.IntToEnum(2) == ETextureUseType.Scene"), "true");
    EXPECT_EQ(Eval("TextureManager.GetAssetSize()"), std::to_string(TextureManager::GetAssetSize()));
    EXPECT_EQ(Eval("tostring(TextureManager.New() ~= nil)"), "true");
}

TEST_F(TextureSurfaceTest, ScriptsPutArchivePicturesOnWidgetsAndCountTheirUses) {
    // RGB565 takes two bytes per pixel, so 4 x 2 pixels need 16 bytes. The folder matches
    // PMG_PACKEDNAME, and scripts ask for the picture without its extension.
    WriteArchive("ETCPmg", ImageArchiveWriter::Write({{"bag.png", static_cast<int>(TextureFormat::RGB565), 4, 2,
                                                       std::vector<std::uint8_t>(16, 1)}}));
    platform::RawImage* image = SharedImage();
    // No frame is stepped before the results are read, so both callbacks must have run by the time
    // this script returns. An unknown name gives nil and no error.
    Run(R"(
        TextureManager.Init()
        TextureManager.SetPng(ETextureUseType.UI, "bag", image)
        TextureManager.SetPngByCallBack(ETextureUseType.UI, "bag", image, function(done) shown = done end)
        TextureManager.GetPngSingleTexture("bag", function(texture) single = texture.width .. 'x' .. texture.height end)
        missing = TextureManager.GetJpg(ETextureUseType.UI, "nothing")
    )");
    ASSERT_NE(image->texture(), nullptr);
    EXPECT_EQ(image->texture()->width(), 4);
    // The expected 8 equals 4 * 2 pixels, not the 16 bytes of data.
    EXPECT_EQ(TextureManager::totalUICost(), 8);
    EXPECT_EQ(Eval("shown"), "true");
    EXPECT_EQ(Eval("single"), "4x2");
    EXPECT_EQ(Eval("missing"), "nil");
    Run("TextureManager.ClearUseType(ETextureUseType.UI)");
    EXPECT_EQ(TextureManager::totalUICost(), 0);
    // Clearing the use kind also takes the texture off the widget, so the widget does not go on
    // showing a released picture.
    EXPECT_EQ(image->texture(), nullptr);
}

TEST_F(TextureSurfaceTest, ACorruptRecordIsAScriptError) {
    std::vector<std::uint8_t> bytes =
        ImageArchiveWriter::Write({{"bad.png", static_cast<int>(TextureFormat::RGB565), 1, 1, {0, 0}}});
    bytes[2 + 28] = 4;  // a record shorter than its own header
    WriteArchive("ETCPmg", bytes);
    // Called for the script global alone; the returned pointer is not needed.
    SharedImage();
    // Init has to get past the bad record, as the error is expected later, when the picture is
    // first requested.
    Run("TextureManager.Init()");
    const std::string error = Eval("select(2, pcall(TextureManager.SetPng, ETextureUseType.UI, 'bad', image))");
    EXPECT_NE(error.find("record \"bad\" of 4 bytes"), std::string::npos) << error;
}

TEST_F(TextureSurfaceTest, PageImagesAreReadDrawnAndExportedFromScripts) {
    // A 1 x 2 BMP of 24 bits: bottom row blue, top row red.
    const std::vector<std::uint8_t> bmp = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0,
                                           2,   0,   0,  0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0};
    lua_State* L = host->state()->L();
    binding::Push(L, bmp);
    lua_setglobal(L, "file");
    platform::Texture2D texture(1, 1, static_cast<int>(TextureFormat::RGB24));
    // Pushed by address, so the script draws into this very object and rawData shows the result.
    // It has to stay alive while scripts use the global.
    binding::Push(L, &texture);
    lua_setglobal(L, "texture");
    // page can be local because it is used within this chunk, while size and same are read by
    // later calls. GetSimpleBmpData finds the image under the name given to Load.
    Run(R"(
        local page = TextureManager.BmpLoader:Load("flag", file)
        size = page.width .. 'x' .. page.height .. ' ' .. page.bitsPerPixel
        same = TextureManager.GetSimpleBmpData(ETextureUseType.UI, "flag") ~= nil
        TextureManager.DrawSimpleBmp(texture, page, 1, 2)
    )");
    EXPECT_EQ(Eval("size"), "1x2 24");
    EXPECT_EQ(Eval("same"), "true");
    // BMP stores blue first, so the channels must have been swapped to give red as 255, 0, 0.
    EXPECT_EQ(texture.rawData(), (std::vector<std::uint8_t>{255, 0, 0})) << "the second stored row: red";
    EXPECT_TRUE(std::filesystem::exists(data / "Texture" / "flag" / "flag_1.bmp"));
    EXPECT_TRUE(std::filesystem::exists(data / "Texture" / "flag" / "flag_2.bmp"));
    // One RGB24 pixel takes three bytes. The two-byte string below is refused with the expected
    // size in its message.
    Run("TextureManager.DrawTexture(texture, string.char(1, 2, 3))");
    EXPECT_EQ(texture.rawData(), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_NE(Eval("select(2, pcall(TextureManager.DrawTexture, texture, 'ab'))").find("expected 3"), std::string::npos);
}

TEST_F(TextureSurfaceTest, AScriptPutsACopyOfATextureOnARawImageAndNilTakesItOff) {
    lua_State* L = host->state()->L();
    platform::RawImage* image = SharedImage();
    platform::Texture2D texture(1, 1, static_cast<int>(TextureFormat::RGB24));
    texture.LoadRawTextureData(std::vector<std::uint8_t>{10, 20, 30});
    binding::Push(L, &texture);
    lua_setglobal(L, "texture");

    Run("image.texture = texture");
    ASSERT_NE(image->texture(), nullptr);
    EXPECT_NE(image->texture().get(), &texture) << "the widget owns its own copy";
    EXPECT_EQ(image->texture()->rawData(), (std::vector<std::uint8_t>{10, 20, 30}));
    EXPECT_EQ(Eval("image.texture.width .. 'x' .. image.texture.height"), "1x1");
    // Overwriting the source after the assignment shows that the pixels were copied too, not just
    // the texture object.
    texture.LoadRawTextureData(std::vector<std::uint8_t>{0, 0, 0});
    EXPECT_EQ(image->texture()->rawData(), (std::vector<std::uint8_t>{10, 20, 30})) << "later changes stay apart";

    Run("image.texture = nil");
    EXPECT_EQ(image->texture(), nullptr);
    // nil takes the texture off, but a value of another type must raise an error.
    EXPECT_NE(Eval("select(2, pcall(function() image.texture = 5 end))").find("texture"), std::string::npos);
}

}  // namespace
}  // namespace quarnel::test
