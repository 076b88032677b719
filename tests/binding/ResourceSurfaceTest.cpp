/*
 * Checks what scripts can read, write and start on the resource manager: its static state and
 * counters, its local file helpers, the copy of bundled files, and the widgets of its dialog and
 * loading screen. Much of that state is static and outlives a test, so tests that change it put
 * values back for those that follow. Work that scripts start returns at once and finishes while
 * the engine is stepped. Refused assignments are caught with pcall in Lua and recognised by their
 * message.
 */
#include "script/ScriptFixture.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/web/Reachability.h"
#include "resource/NeritResourceManager.h"
#include "ui/UIEvent.h"
#include "ui/UISlider.h"

#include <array>
#include <fstream>
#include <thread>

namespace quarnel::test {
namespace {

class ResourceSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
    }
};

TEST_F(ResourceSurfaceTest, ErrorStatesPathsAndText) {
    // The state is derived from the error's text: a message about a full disk gives SaveDataError.
    // The enum reaches Lua as a plain number, so it compares with == and prints as "8" for a
    // timeout.
    EXPECT_EQ(Eval("NeritResourceManager.GetErrorState('IOException: Disk full') == "
                   "NeritResourceManager.EState.SaveDataError"),
              "true");
    EXPECT_EQ(Eval("NeritResourceManager.GetErrorState('timeout')"), "8");
    // The two path helpers differ in their base: the data directory for local files, the readonly
    // directory under root for bundled ones.
    EXPECT_EQ(Eval("NeritResourceManager.GetResourceLocalPath('Lua/a.txt')"), (data / "Lua/a.txt").string());
    EXPECT_EQ(Eval("NeritResourceManager.GetReadOnlyDataPath('x.dat')"), (root / "readonly" / "x.dat").string());
    Run("NeritResourceManager.WriteText('notes/v.txt', 'hello')");
    EXPECT_EQ(Eval("NeritResourceManager.ReadText('notes/v.txt')"), "hello");
    // Nothing in this test asks for the manager from C++; the script then sees nil instead of an
    // error.
    EXPECT_EQ(Eval("NeritResourceManager.instance"), "nil");
}

// Covers three kinds of access: a flag that scripts can only read, a plain variable they can
// write, and a state that C++ reaches through a getter and a setter.
TEST_F(ResourceSurfaceTest, StaticVariablesKeepTheirAccess) {
    EXPECT_EQ(Eval("NeritResourceManager.initialized"), "false");
    // pcall returns false and then the message, so select(2, ...) picks out the message.
    EXPECT_NE(Eval("select(2, pcall(function() NeritResourceManager.initialized = true end))").find("read-only"),
              std::string::npos);
    Run("NeritResourceManager.currentDownloadSize = 12.5");
    EXPECT_DOUBLE_EQ(NeritResourceManager::currentDownloadSize, 12.5);
    // Put back because the variable is static and would carry 12.5 into later tests.
    NeritResourceManager::currentDownloadSize = 0;
    Run("NeritResourceManager.state = NeritResourceManager.EState.Downloading");
    EXPECT_EQ(NeritResourceManager::state(), NeritResourceManager::EState::Downloading);
    // The state is static too, so it returns to Normal.
    NeritResourceManager::setState(NeritResourceManager::EState::Normal);
}

TEST_F(ResourceSurfaceTest, PackUpdatesStartFromScriptsAndTheirCountersAreReadOnly) {
    // Each assignment is built as Lua source and must fail; the name is added to the output so
    // that a failure tells which counter became writable.
    for (const char* name : {"dataPackedCount", "dataPackedDownloadCount", "dataDownloadDone", "imageDownloadSize",
                             "imageTotalDownloadSize", "imageDecompressedCount", "imageTotalDecompressCount",
                             "imageDownloadDone", "checkImageDone"}) {
        const std::string assign = std::string("NeritResourceManager.") + name + " = 1";
        EXPECT_NE(Eval("select(2, pcall(function() " + assign + " end))").find("read-only"), std::string::npos) << name;
    }
    // The counters still hold their initial values, so the refused assignments changed nothing.
    EXPECT_EQ(Eval("NeritResourceManager.imageTotalDownloadSize"), "0");
    EXPECT_EQ(Eval("NeritResourceManager.imageDownloadDone"), "false");

    // No lists: both updates end without a request.
    Run("NeritResourceManager.UpdateDataPacked(false, {})");
    Run("NeritResourceManager.UpdateImagePack(true, {})");
    // Even with nothing to fetch, the end is reported by an engine step and not inside the call.
    EXPECT_EQ(Eval("NeritResourceManager.dataDownloadDone"), "false");
    engine->Step(0.016f);
    EXPECT_EQ(Eval("NeritResourceManager.dataDownloadDone"), "true");
    EXPECT_EQ(Eval("NeritResourceManager.checkImageDone"), "true");
    EXPECT_EQ(Eval("NeritResourceManager.imageDownloadDone"), "true");
    // These flags are static, and a later test would otherwise find the updates already done.
    NeritResourceManager::dataDownloadDone = false;
    NeritResourceManager::checkImageDone = false;
}

// LoadAllAssets itself is driven from a script by the client end to end
// (tests/integration/ResumedDownloadTest.cpp).
TEST_F(ResourceSurfaceTest, PackageDownloadCountersAreReadOnlyAndItsStartsAreFunctions) {
    // The same check for the counters of the package download, which are separate from those of
    // the data and image packs.
    for (const char* name : {"downloadedSize", "totalDownloadSize", "decompressedCount", "totalDecompressCount",
                             "downloadDone", "checkPackageDone"}) {
        const std::string assign = std::string("NeritResourceManager.") + name + " = 1";
        EXPECT_NE(Eval("select(2, pcall(function() " + assign + " end))").find("read-only"), std::string::npos) << name;
    }
    EXPECT_EQ(Eval("NeritResourceManager.totalDownloadSize"), "0");
    EXPECT_EQ(Eval("NeritResourceManager.downloadDone"), "false");
    // The spelling is that of the names scripts call, so it must stay. Only the type is checked,
    // which avoids starting a download here.
    for (const char* name : {"CheckPackageSzie", "CheckResourceSzie", "LoadAllAssets"}) {
        EXPECT_EQ(Eval(std::string("type(NeritResourceManager.") + name + ")"), "function") << name;
    }
}

TEST_F(ResourceSurfaceTest, StartCopyLocalResStartsTheCopyAndReturns) {
    // With no network, the copy of local files still runs to its end while the version check after
    // it fails, so initialized stays false.
    platform::Reachability::SetMode(platform::Reachability::Mode::Offline);
    // Data.dat lists the bundled files by name, and the listed file must lie beside it in the
    // readonly directory.
    std::ofstream(root / "readonly/Data.dat") << "a.txt|0|1\n";
    std::ofstream(root / "readonly/a.txt") << "A";
    Run("NeritResourceManager.StartCopyLocalRes()");
    // A file that does not exist reads as an empty string, so the finish marker doubles as a flag.
    EXPECT_EQ(Eval("NeritResourceManager.ReadText('1_CopyResFinished')"), "") << "the copy ends in a later frame";
    // Steps until the marker appears, at most 2000 times, so a copy that never ends fails the next
    // check instead of hanging. The short sleep gives real time to work outside the engine's
    // steps.
    for (int i = 0; i < 2000 && NeritResourceManager::ReadText("1_CopyResFinished").empty(); ++i) {
        engine->Step(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Eval("NeritResourceManager.ReadText('1_CopyResFinished')"), "1");
    EXPECT_EQ(Eval("NeritResourceManager.ReadText('a.txt')"), "A");
    EXPECT_EQ(Eval("NeritResourceManager.initialized"), "false") << "offline, the version check fails";
    // The mode is set for the whole process, so it is handed back to Auto.
    platform::Reachability::SetMode(platform::Reachability::Mode::Auto);
}

TEST_F(ResourceSurfaceTest, ScriptsReadAndReplaceTheEightWidgetFieldsAndRestyleTheLoadingScreen) {
    // The object names matter: they are what the fields are checked against below. The whole tree
    // is built before instance() is called, so the manager finds its widgets in place.
    platform::Scene& scene = engine->scene();
    platform::GameObject& ui = scene.CreateObject("UI");
    platform::GameObject& dialog = scene.CreateObject("UIResource", &ui);
    platform::GameObject& background = scene.CreateObject("Image_BG", &dialog);
    scene.CreateObject("Text_Message", &background).AddComponent<platform::Text>();
    scene.CreateObject("Image_ChooseDone", &background).AddComponent<UIEvent>();
    platform::GameObject& loading = scene.CreateObject("UILoading", &ui);
    scene.CreateObject("Text_Loading", &loading).AddComponent<platform::Text>();
    scene.CreateObject("Slider_Loading", &loading).AddComponent<UISlider>();
    platform::GameObject& logoBackground = scene.CreateObject("Image_LogoBG", &loading);
    logoBackground.AddComponent<platform::Image>();
    scene.CreateObject("RawImage_Logo", &logoBackground).AddComponent<platform::RawImage>();
    NeritResourceManager& manager = NeritResourceManager::instance();
    Run("m = NeritResourceManager.instance");

    // Reads the eight fields afresh on each call, as base pointers so that they fit one array. Its
    // order must match that of fields below, because the loop uses one index for both.
    auto widgets = [&] {
        return std::array<const platform::Object*, 8>{
            manager.uiResource.get(), manager.text_Content.get(),  manager.event_Check.get(),
            manager.uiLoading.get(),  manager.logoBG.get(),        manager.logo.get(),
            manager.loadingSlider.get(), manager.loadingText_Loading.get()};
    };
    const auto found = widgets();
    // Pairs each script field with the name of the scene object it should hold.
    const std::array<std::pair<const char*, const char*>, 8> fields = {{{"uiResource", "UIResource"},
                                                                        {"text_Content", "Text_Message"},
                                                                        {"event_Check", "Image_ChooseDone"},
                                                                        {"uiLoading", "UILoading"},
                                                                        {"logoBG", "Image_LogoBG"},
                                                                        {"logo", "RawImage_Logo"},
                                                                        {"loadingSlider", "Slider_Loading"},
                                                                        {"loadingText_Loading", "Text_Loading"}}};
    // Each round reads a field, clears it and restores it through Lua, checking the C++ side after
    // each write. The restore matters, since later rounds and the final comparison expect the full
    // set.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string field = std::string("m.") + fields[i].first;
        SCOPED_TRACE(field);
        // An assertion, because a missing widget would make the name lookup that follows
        // meaningless.
        ASSERT_NE(found[i], nullptr);
        EXPECT_EQ(Eval(field + ".name"), fields[i].second);
        Run("saved = " + field + "; " + field + " = nil");
        EXPECT_EQ(widgets()[i], nullptr);
        EXPECT_EQ(Eval(field), "nil");
        Run(field + " = saved");
        EXPECT_EQ(widgets()[i], found[i]);
    }
    // The class is checked when the field is assigned, so a wrong object never reaches the C++
    // pointer.
    EXPECT_NE(Eval("select(2, pcall(function() m.logo = m.logoBG end))").find("wrong host class"), std::string::npos)
        << "an image is not a raw image";
    EXPECT_NE(Eval("select(2, pcall(function() m.loadingText_Loading = m.logo end))").find("wrong host class"),
              std::string::npos);
    // The refused assignments left the fields as they were, and the loop restored what it cleared.
    EXPECT_EQ(widgets(), found);

    // The colour table has no a, and the check below expects alpha 1 for it. The logo is switched
    // off as a component, while the logo background and the slider are switched off as whole
    // objects.
    Run(R"(
        m.loadingText_Loading.text = "Loading (50%)..."
        m.loadingText_Loading.color = {r = 1, g = 0.5, b = 0}
        m.text_Content.fontSize = 30
        m.logo.enabled = false
        m.logoBG.gameObject:SetActive(false)
        m.loadingSlider.value = 0.25
        m.loadingSlider.gameObject:SetActive(false)
    )");
    // Checked through the C++ pointers, which shows that the script changed the widgets
    // themselves.
    EXPECT_EQ(manager.loadingText_Loading->text(), "Loading (50%)...");
    EXPECT_EQ(Eval("m.loadingText_Loading.text"), "Loading (50%)...");
    EXPECT_EQ(manager.loadingText_Loading->color(), (platform::Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(manager.text_Content->fontSize(), 30);
    EXPECT_FALSE(manager.logo->enabled());
    EXPECT_FALSE(logoBackground.activeSelf());
    EXPECT_FLOAT_EQ(manager.loadingSlider->value(), 0.25f);
    EXPECT_FALSE(manager.loadingSlider->gameObject()->activeSelf());
    // No texture was given to the logo, and an empty one reads as nil.
    EXPECT_EQ(Eval("m.logo.texture"), "nil");
}

}  // namespace
}  // namespace quarnel::test
