/*
 * Gives each test a private world: a scratch folder, an HTTPS server rooted in it, an engine and a
 * scene holding the dialog of the resource manager. SetUp builds these in dependency order;
 * TearDown takes them apart and resets the manager's static state, which outlives a fixture
 * object. In between, a test publishes files and lists under the server root, steps the engine
 * with RunUntil, then inspects the server's request log or the dialog.
 */
#include "resource/UpdateServerFixture.h"

#include "pack/LZ4ChunkStreamWriter.h"
#include "platform/config/AppConfig.h"
#include "platform/engine/Application.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/web/Reachability.h"
#include "platform/web/WebSettings.h"
#include "resource/ExtensionUtil.h"
#include "resource/NeritResourceManager.h"
#include "resource/RMSPackedLoad.h"
#include "ui/UIEvent.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

namespace quarnel::testing {

namespace fs = std::filesystem;
using R = NeritResourceManager;

pack::Bytes BytesOf(const std::string& text) { return pack::Bytes(text.begin(), text.end()); }

// Keeps the low eight bits of each mt19937 draw. The standard fixes that generator's sequence, so
// one seed gives the same bytes on every run.
pack::Bytes NoiseBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    pack::Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// A file that cannot be opened yields an empty result, the same as an empty file.
pack::Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return pack::Bytes((std::istreambuf_iterator<char>(in)), {});
}

void WriteBytes(const fs::path& path, const pack::Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void UpdateServerFixture::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
        // Parameterized tests have slashes in their names, which would nest folders:
        // "Files/Load-Reads/0" becomes "Files_Load-Reads_0".
        if (c == '/') c = '_';
    }
    // The process id keeps test processes that run side by side out of each other's folders.
    dir = fs::temp_directory_path() / ("quarnel-update-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    root = dir / "server";
    data = dir / "data";
    fs::create_directories(root);
    fs::create_directories(data);
    fs::create_directories(dir / "readonly");
    // Has to exist before Configure and ServerPath, which read its address and certificates.
    server = std::make_unique<devserver::StaticFileServer>(root, devserver::LocalCertificates::Ensure(dir / "certs"));
    server->Start();

    engine = std::make_unique<platform::Engine>();
    platform::Reachability::SetMode(platform::Reachability::Mode::Online);
    platform::Application::Configure(dir / "readonly", data);
    Configure(ServerPath());
    // Must match the "q/rv1" folder in Packed and the prefix in RequestedFiles.
    R::resourceVersion = "rv1";

    // The dialog the manager finds under "UI" when it wakes.
    platform::Scene& scene = engine->scene();
    platform::GameObject& ui = scene.CreateObject("UI");
    platform::GameObject& dialog = scene.CreateObject("UIResource", &ui);
    platform::GameObject& background = scene.CreateObject("Image_BG", &dialog);
    scene.CreateObject("Text_Message", &background).AddComponent<platform::Text>();
    scene.CreateObject("Image_ChooseDone", &background).AddComponent<UIEvent>();
    // Hidden before the manager wakes, so DialogShown starts out false.
    dialog.SetActive(false);
    R::instance();
}

void UpdateServerFixture::TearDown() {
    RMSPackedLoad::PackedDataReset();
    RMSPackedLoad::ClearError();
    // Destroyed before the statics below are reset, so nothing its teardown writes to them reaches
    // the next test.
    engine.reset();
    server->Stop();
    platform::Reachability::SetMode(platform::Reachability::Mode::Auto);
    R::setState(R::EState::Normal);
    R::checkImageDone = false;
    R::dataDownloadDone = false;
    R::dataPackedCount = 0;
    R::dataPackedDownloadCount = 0;
    R::currentDownloadSize = 0;
    R::currentDepressSize = 0;
    R::resourceVersion.clear();
    platform::WebSettings::SetCurrent({});
    fs::remove_all(dir);
}

// Needs a live server even when a CA file is passed, because the argument of value_or is evaluated
// either way. Tests may call it again midway to swap address, time limit or trust.
void UpdateServerFixture::Configure(const std::string& httpPath, double requestTimeoutSeconds,
                                    std::optional<fs::path> caFile) {
    platform::AppConfig config(nlohmann::json{{"http_path", httpPath},
                                              {"download_platform", "test"},
                                              {"ca_file", caFile.value_or(server->certificates().caCertificate).string()},
                                              {"request_timeout_s", requestTimeoutSeconds}});
    platform::WebSettings::SetCurrent(platform::WebSettings::FromConfig(config, dir / "readonly"));
    R::Configure(config);
}

void UpdateServerFixture::Serve(const std::string& path, const pack::Bytes& bytes) const { WriteBytes(Packed(path), bytes); }
void UpdateServerFixture::Serve(const std::string& path, const std::string& text) const { Serve(path, BytesOf(text)); }

// One three-byte file "a.bin" gives "a.bin|<md5>|3" and a line feed. Lines follow the map's path
// order, and the extra lines come last, unchanged.
void UpdateServerFixture::PublishData(const std::string& list, const std::map<std::string, pack::Bytes>& files,
                                      const std::string& extraLines) const {
    std::string text;
    for (const auto& [path, bytes] : files) {
        Serve(path, bytes);
        text += path + "|" + ExtensionUtil::MD5(bytes) + "|" + std::to_string(bytes.size()) + "\n";
    }
    Serve(list, text + extraLines);
}

// The third field is the plain size, the fourth the size after LZ4 encoding.
std::string UpdateServerFixture::ImageLine(const std::string& path, const pack::Bytes& bytes) {
    return path + "|" + ExtensionUtil::MD5(bytes) + "|" + std::to_string(bytes.size()) + "|" +
           std::to_string(pack::LZ4ChunkStreamWriter::Encode(bytes).size());
}

// Unlike PublishData, the extra lines come first. Extra text "x" with files a and b gives three
// lines, x, a, b, with line feeds between them and none after b.
void UpdateServerFixture::PublishImages(const std::string& list, const std::map<std::string, pack::Bytes>& files,
                                        const std::string& extraLines) const {
    std::string text = extraLines;
    for (const auto& [path, bytes] : files) {
        Serve(path + ".lz4", pack::LZ4ChunkStreamWriter::Encode(bytes));
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += ImageLine(path, bytes);
    }
    Serve(list, text);
}

// Checks the condition before the first step, so one that already holds runs no frame. The limit
// is real time, while each step advances the engine by 16 ms; the short sleep gives the server and
// network time to work.
bool UpdateServerFixture::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine->Step(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<std::string> UpdateServerFixture::RequestedFiles() const {
    const std::string prefix = "/q/rv1/ResourcesPacked/";
    std::vector<std::string> paths;
    for (const auto& request : server->requests()) {
        // Matches the prefix at position 0, so "/q/rv1/ResourcesPacked/a.txt" becomes "a.txt"
        // while "/q/rv1/notes.txt" stays whole. Repeated requests stay in the list.
        paths.push_back(request.path.rfind(prefix, 0) == 0 ? request.path.substr(prefix.size()) : request.path);
    }
    return paths;
}

std::string UpdateServerFixture::DialogText() const {
    auto& manager = R::instance();
    return manager.text_Content ? manager.text_Content->text() : "";
}

bool UpdateServerFixture::DialogShown() const {
    auto& manager = R::instance();
    return manager.uiResource && manager.uiResource->activeSelf();
}

}  // namespace quarnel::testing
