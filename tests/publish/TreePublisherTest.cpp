/*
 * Publishes a sample source into a temporary tree and reads the result back from disk as a client
 * would: lists are parsed, scripts deciphered, streams decompressed and archives unzipped, then
 * compared with the source bytes. The fixture writes the sample before each test, and a test may
 * change the source or the tree before it publishes, often more than once. Output goes into one
 * folder per resource version, with two JSON maps beside these folders. Later tests check that
 * publishing is repeatable and that a refused publication leaves the existing tree as it was.
 */
#include "publish/TreePublisher.h"

#include "pack/LZ4Compress.h"
#include "publish/SourceError.h"
#include "resource/BundleContainer.h"
#include "resource/CRC.h"
#include "resource/ExtensionUtil.h"
#include "resource/RMSGlobal.h"
#include "resource/ResourceVersion.h"
#include "resource/TextListRecord.h"
#include "script/CryptUtils.h"

#include "platform/OggBytes.h"
#include "platform/SineWave.h"
#include "platform/assets/AssetArchive.h"
#include "platform/audio/AudioClip.h"
#include "publish/PublishFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace quarnel::publish {
namespace {

using namespace testing;
using Json = nlohmann::ordered_json;

class TreePublisherTest : public ::testing::Test {
protected:
    // This has to stay the first member: members are initialised in the order of declaration, and
    // the paths below are built from temp.path.
    TempFolder temp;
    fs::path source = temp.path / "source";
    fs::path out = temp.path / "tree";
    // Keys are paths relative to the source root and values are file contents. The tests use this
    // map as the expected result, and its sorted order is also the order they expect inside
    // archives.
    std::map<std::string, std::string> files = SampleSource();

    void SetUp() override { WriteSource(source, files); }

    // Version("LuaScripts/LuaScripts.dat") gives tree/rv1/LuaScripts/LuaScripts.dat.
    fs::path Version(const std::string& relative, const std::string& version = "rv1") const {
        return out / version / relative;
    }

    // A line that cannot be parsed fails the test but does not stop the reading, so the remaining
    // records are still returned and checked.
    std::vector<TextListRecord> ReadList(const fs::path& list) const {
        std::vector<TextListRecord> records;
        for (const std::string& line : TextListRecord::SplitLines(ReadFile(list))) {
            auto record = TextListRecord::Parse(line);
            EXPECT_TRUE(record) << "unusable line " << line;
            if (record) records.push_back(*record);
        }
        return records;
    }

    // The digest is written as 32 upper-case hexadecimal digits, two for each of the 16 bytes of
    // an MD5. Lower-case digits fail here.
    static void ExpectListMd5(const TextListRecord& record) {
        ASSERT_TRUE(record.md5);
        EXPECT_EQ(record.md5->size(), 32u);
        EXPECT_EQ(record.md5->find_first_not_of("0123456789ABCDEF"), std::string::npos) << *record.md5;
    }

    // Undoes the LZ4 stream around a served file. Images come back as their source bytes, archives
    // as a zip.
    pack::Bytes Decode(const fs::path& stream) const { return pack::LZ4Compress().Decompress(ReadBytes(stream)); }
};

TEST_F(TreePublisherTest, ScriptsAreEncipheredListedAndDecipherWithOpenssl) {
    const PublishReport report = TreePublisher::Publish(Options(source, out, "rv1"));
    // Three scripts come from the sample; the fourth is the runtime script, which the publisher
    // adds when the source has none.
    EXPECT_EQ(report.scripts, 4u);

    const auto records = ReadList(Version("LuaScripts/LuaScripts.dat"));
    std::vector<std::string> paths;
    for (const TextListRecord& record : records) {
        paths.push_back(record.path);
        ExpectListMd5(record);
        const fs::path served = Version("LuaScripts/" + record.path);
        // The digest covers the enciphered bytes, so one taken from the plain source would not
        // match.
        EXPECT_EQ(*record.md5, ExtensionUtil::MD5(ReadBytes(served))) << "the list names the file as served";
        // Dropping the four characters "Lua/" turns Lua/Common/Text.lua into Common/Text.lua,
        // whose key in the sample is lua/Common/Text.lua. The runtime script is not in the sample,
        // so its text is read from the repository.
        const std::string sourceFile = record.path == "Lua/QuarnelRuntime.lua"
                                           ? ReadFile(fs::path(QUARNEL_SOURCE_DIR) / "src/script/lua/QuarnelRuntime.lua")
                                           : files.at("lua/" + record.path.substr(4));
        // Without this check, a script served as plain text would be noticed only by the
        // deciphering step.
        EXPECT_NE(ReadFile(served), sourceFile);
        EXPECT_EQ(OpensslDecipher(served, temp.path), sourceFile) << record.path;
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"Lua/Common/Text.lua", "Lua/Logic/Game.lua", "Lua/Logic/Network.lua",
                                               "Lua/QuarnelRuntime.lua"}));
}

TEST_F(TreePublisherTest, TheSourcesOwnRuntimeScriptWinsAndAMissingOneIsAnError) {
    WriteFile(source / "lua/QuarnelRuntime.lua", "FrameEvent = {}\n");
    PublishOptions options = Options(source, out, "rv1");
    // The path does not exist, so the first publication succeeds only if this option is left
    // unread while the source has its own runtime script.
    options.runtimeScript = "/nonexistent/QuarnelRuntime.lua";
    TreePublisher::Publish(options);
    const auto served = ReadBytes(Version("LuaScripts/Lua/QuarnelRuntime.lua"));
    EXPECT_EQ(AsText(CryptUtils::DeCrypt(served, kCipher.key, kCipher.iv)), "FrameEvent = {}\n");

    fs::remove(source / "lua/QuarnelRuntime.lua");
    // With the source's own copy gone, the same options now need the missing file. The failure is
    // an IoError, not a SourceError, since the file lies outside the source.
    EXPECT_THROW(TreePublisher::Publish(options), platform::IoError);
}

TEST_F(TreePublisherTest, DataAndImageListsMatchTheSource) {
    const PublishReport report = TreePublisher::Publish(Options(source, out, "rv1"));
    EXPECT_EQ(report.dataFiles, 4u);
    EXPECT_EQ(report.imageFiles, 2u);

    // Both lists are gathered into one set, so this test checks which files are listed and not
    // their order.
    std::set<std::string> listed;
    for (const char* list : {"Data.dat", "Sty.dat"}) {
        for (const TextListRecord& record : ReadList(Version(std::string("ResourcesPacked/") + list))) {
            listed.insert(record.path);
            // List paths lack the leading "data/". The lookup throws if a list names a file that
            // the source does not have.
            const std::string& bytes = files.at("data/" + record.path);
            ExpectListMd5(record);
            EXPECT_EQ(*record.md5, ExtensionUtil::MD5(pack::Bytes(bytes.begin(), bytes.end())));
            EXPECT_EQ(record.size, static_cast<std::int32_t>(bytes.size()));
            EXPECT_EQ(ReadFile(Version("ResourcesPacked/" + record.path)), bytes);
        }
    }
    EXPECT_EQ(listed, (std::set<std::string>{"Data/empty.bin", "Data/item.txt", "Data/sub/skill.txt", "Sty/style.json"}));
    // Line breaks separate the records and do not end them, so the last byte of the list belongs
    // to a record.
    EXPECT_NE(ReadFile(Version("ResourcesPacked/Data.dat")).back(), '\n') << "no empty line after the last record";

    listed.clear();
    for (const char* list : {"Jma.dat", "ETCJmg.dat"}) {
        for (const TextListRecord& record : ReadList(Version(std::string("ResourcesPacked/") + list))) {
            listed.insert(record.path);
            const std::string& bytes = files.at("images/" + record.path);
            ExpectListMd5(record);
            // For images, the digest and size describe the unpacked file, while packedSize is the
            // length of the .lz4 file that is served.
            EXPECT_EQ(*record.md5, ExtensionUtil::MD5(pack::Bytes(bytes.begin(), bytes.end())));
            EXPECT_EQ(record.size, static_cast<std::int32_t>(bytes.size()));
            const fs::path packed = Version("ResourcesPacked/" + record.path + ".lz4");
            EXPECT_EQ(record.packedSize, static_cast<std::int32_t>(fs::file_size(packed)));
            EXPECT_EQ(AsText(Decode(packed)), bytes);
            EXPECT_FALSE(fs::exists(Version("ResourcesPacked/" + record.path))) << "only the .lz4 form is served";
        }
    }
    EXPECT_EQ(listed, (std::set<std::string>{"ETCJmg/ui.jmg", "Jma/JMA_00001.jmxa"}));
}

TEST_F(TreePublisherTest, ArchivesAreLz4StreamsOfZipsListedWithCrcSizeAndAssets) {
    const PublishReport report = TreePublisher::Publish(Options(source, out, "rv1"));
    // Two standalone archives, two from Base and one from Extra: those in packages are also served
    // singly.
    EXPECT_EQ(report.archives, 5u);

    const BundleContainer list = BundleContainer::Load(Version("Android/Resources/ResourceList.dat"));
    EXPECT_EQ(list.version, "rv1");
    // Maps each archive to its source folder. The closing slash keeps the prefix test below exact:
    // without it, a folder such as role_10 would also match role_1.
    std::map<std::string, std::string> sourceFolders = {{"sound", "archives/sound/"},
                                                        {"ui_main", "archives/ui_main/"},
                                                        {"role_1", "packages/Base/role_1/"},
                                                        {"role_2", "packages/Base/role_2/"},
                                                        {"effect", "packages/Extra/effect/"}};
    ASSERT_EQ(list.bundles.size(), sourceFolders.size());
    for (const auto& [name, folder] : sourceFolders) {
        const BundleInfo& info = list.bundles.at(name);
        const fs::path served = Version("Android/Resources/" + name + ".bndl");
        const pack::Bytes zip = Decode(served);
        // The checksum is taken over the unpacked zip, but the size below is that of the
        // compressed file as served. Mixing up the two forms breaks one of these checks.
        EXPECT_EQ(info.crc, CRC::CalculateDigest(zip, 0, static_cast<std::uint32_t>(zip.size()))) << name;
        EXPECT_EQ(info.size, static_cast<std::int64_t>(fs::file_size(served))) << name;
        EXPECT_EQ(info.path + "/", folder);

        std::vector<std::string> expectedAssets;
        for (const auto& [path, bytes] : files) {
            // The path is cut after the folder, so archives/ui_main/atlas/main.atlas.json is
            // expected as atlas/main.atlas.json.
            if (path.rfind(folder, 0) == 0) expectedAssets.push_back(path.substr(folder.size()));
        }
        EXPECT_EQ(info.assets, expectedAssets) << name;
        const auto entries = ReadZip(zip);
        // The counts must agree before the loop uses one index for both sequences.
        ASSERT_EQ(entries.size(), expectedAssets.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].first, expectedAssets[i]);
            EXPECT_EQ(entries[i].second, files.at(folder + expectedAssets[i]));
        }
    }
}

TEST_F(TreePublisherTest, SoundFilesOfAnArchiveLoadAsAudioClipsFromWhatIsServed) {
    // 0.05 seconds at 44100 frames per second give 2205 frames, the count expected of the loaded
    // clip below.
    const pack::Bytes wav = platform::testing::SineWav(0.05);
    const pack::Bytes ogg = platform::testing::OggBytes(platform::testing::SineSamples(2205, 2, 44100), 2, 44100);
    WriteFile(source / "archives/sound/click.wav", AsText(wav));
    WriteFile(source / "archives/sound/music/theme.ogg", AsText(ogg));
    TreePublisher::Publish(Options(source, out, "rv1"));

    const BundleContainer list = BundleContainer::Load(Version("Android/Resources/ResourceList.dat"));
    EXPECT_EQ(list.bundles.at("sound").assets, (std::vector<std::string>{"click.wav", "music/theme.ogg"}));
    auto archive = platform::AssetArchive::LoadFromMemory(Decode(Version("Android/Resources/sound.bndl")));
    // Assets are asked for by file name without folder or extension: "theme" finds
    // music/theme.ogg. The cast gives null for an asset of another type, so the checks below also
    // prove that the sounds were decoded as clips.
    auto* click = dynamic_cast<platform::AudioClip*>(archive->LoadAsset("click"));
    auto* theme = dynamic_cast<platform::AudioClip*>(archive->LoadAsset("theme"));
    ASSERT_NE(click, nullptr);
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(click->frames(), 2205u);
    // The WAV must keep its exact length, while the decoded Ogg stream may differ from 2205 by up
    // to 64 frames.
    EXPECT_NEAR(static_cast<double>(theme->frames()), 2205, 64);
}

TEST_F(TreePublisherTest, PackagesCarryTheirArchivesAndAResourceListOfWhatIsInPlace) {
    const PublishReport report = TreePublisher::Publish(Options(source, out, "rv1"));
    EXPECT_EQ(report.packages, 2u);

    const BundleContainer base = BundleContainer::Load(Version("Android/BasePackage/BasePackageList.dat"));
    EXPECT_EQ(base.version, "rv1");
    // The patch list is a byte-for-byte copy of the base package list.
    EXPECT_EQ(ReadFile(Version("Android/PatchData/PatchDataList.dat")),
              ReadFile(Version("Android/BasePackage/BasePackageList.dat")));
    ASSERT_EQ(base.bundles.size(), 2u);

    // The list inside a pack names what is in place once that pack is unpacked, including the
    // archives of the packages before it. Extra therefore lists role_1 and role_2 although it
    // carries only effect.
    const std::map<std::string, std::set<std::string>> listedAfter = {{"Base", {"role_1", "role_2"}},
                                                                      {"Extra", {"effect", "role_1", "role_2"}}};
    const std::map<std::string, std::set<std::string>> carried = {{"Base", {"role_1", "role_2"}}, {"Extra", {"effect"}}};
    for (const auto& [name, info] : base.bundles) {
        const fs::path pack = Version("Android/BasePackage/" + name + ".zfp");
        // A package's checksum covers the packed file itself, unlike an archive's, which covers
        // the unpacked zip.
        EXPECT_EQ(info.crc, RMSGlobal::GetFileCRC(pack));
        EXPECT_EQ(info.size, static_cast<std::int64_t>(fs::file_size(pack)));

        // Each package is unpacked into its own folder, so files from Base cannot be taken for
        // files of Extra.
        const fs::path unpacked = temp.path / ("unpacked-" + name);
        fs::create_directories(unpacked);
        pack::LZ4Compress().DataReadAndDeCompressTest(ReadBytes(pack), unpacked);
        std::set<std::string> written;
        for (const auto& [file, bytes] : ReadTree(unpacked)) written.insert(file);
        std::set<std::string> expected{"ResourceList.dat"};
        for (const std::string& archive : carried.at(name)) {
            expected.insert(archive + ".bndl");
            // The pack yields the plain zip, so the singly served archive must be decompressed
            // before the two can be compared.
            EXPECT_EQ(ReadFile(unpacked / (archive + ".bndl")),
                      AsText(Decode(Version("Android/Resources/" + archive + ".bndl"))))
                << "a pack unpacks to the same archive the single download gives";
        }
        EXPECT_EQ(written, expected);

        const BundleContainer stored = BundleContainer::Load(unpacked / "ResourceList.dat");
        const BundleContainer server = BundleContainer::Load(Version("Android/Resources/ResourceList.dat"));
        std::set<std::string> names;
        for (const auto& [archive, entry] : stored.bundles) {
            names.insert(archive);
            // The list unpacked with the package must agree with the server's list, otherwise the
            // client would download again an archive it has just unpacked.
            EXPECT_FALSE(server.IsNewOrChanged(entry)) << "the archive download finds " << archive << " current";
        }
        EXPECT_EQ(names, listedAfter.at(name));
    }
}

TEST_F(TreePublisherTest, TheVersionMapIsMergedAndTheDownloadMapWritten) {
    // The map exists before the first publication and holds a row for the current app version,
    // 2.4, and one for another version with an additional field.
    WriteFile(out / "ResourcePath_ANDROID.dat",
              R"([{"ExeVer": "2.3", "DataVer": "old", "Note": "kept"}, {"ExeVer": "2.4", "DataVer": "old"}])");
    PublishOptions options = Options(source, out, "rv1");
    TreePublisher::Publish(options);
    // Only the 2.4 row changes, in place. The 2.3 row keeps its values and its "Note" field, which
    // the publisher must carry through.
    EXPECT_EQ(Json::parse(ReadFile(out / "ResourcePath_ANDROID.dat")),
              Json::parse(R"([{"ExeVer": "2.3", "DataVer": "old", "Note": "kept"}, {"ExeVer": "2.4", "DataVer": "rv1"}])"));
    // Without a download location the file is still written, as an empty array.
    EXPECT_EQ(Json::parse(ReadFile(out / "APP_DownloadPath.dat")), Json::array());

    options.downloadLocation = DownloadLocation{"demo", "https://example.invalid/app"};
    options.appVersion = "2.5";
    options.resourceVersion = "rv2";
    TreePublisher::Publish(options);
    // A new app version is added at the end. Json keeps the order of its keys and compares it, so
    // ExeVer must also come before DataVer.
    EXPECT_EQ(Json::parse(ReadFile(out / "ResourcePath_ANDROID.dat")).back(), (Json{{"ExeVer", "2.5"}, {"DataVer", "rv2"}}));
    EXPECT_EQ(Json::parse(ReadFile(out / "APP_DownloadPath.dat")),
              Json::parse(R"([{"Platform": "demo", "Url": "https://example.invalid/app"}])"));
}

TEST_F(TreePublisherTest, TheSameSourceGivesTheSameBytes) {
    TreePublisher::Publish(Options(source, out, "rv1"));
    const auto first = ReadTree(out);
    // Guards the comparisons below, which would also hold between two nearly empty trees.
    EXPECT_GT(first.size(), 20u);

    // Later file times, another order of creation and another output folder.
    for (const auto& [path, bytes] : files) {
        // These times take effect in the last publication of this test, which reads this folder
        // again; the second source folder gets fresh files.
        fs::last_write_time(source / path, fs::file_time_type::clock::now() + std::chrono::hours(30));
    }
    const fs::path source2 = temp.path / "source2";
    std::vector<std::pair<std::string, std::string>> reversed(files.rbegin(), files.rend());
    // Directory iteration has no specified order and may follow the order of creation, so output
    // that relied on it could differ here.
    for (const auto& [path, bytes] : reversed) WriteFile(source2 / path, bytes);
    TreePublisher::Publish(Options(source2, temp.path / "tree2", "rv1"));
    EXPECT_EQ(ReadTree(temp.path / "tree2"), first);

    TreePublisher::Publish(Options(source, out, "rv1"));
    EXPECT_EQ(ReadTree(out), first) << "republishing changes nothing";
}

TEST_F(TreePublisherTest, ASecondVersionLivesBesideTheFirstAndARepublishedOneDropsRemovedFiles) {
    TreePublisher::Publish(Options(source, out, "rv1"));
    // Taken before the source changes, to show that publishing rv2 touches nothing in rv1.
    const auto rv1 = ReadTree(out / "rv1");

    fs::remove(source / "data/Data/item.txt");
    WriteFile(source / "lua/Logic/Game.lua", "Game = { changed = true }\n");
    TreePublisher::Publish(Options(source, out, "rv2"));
    EXPECT_EQ(ReadTree(out / "rv1"), rv1);
    EXPECT_FALSE(fs::exists(out / "rv2/ResourcesPacked/Data/item.txt"));
    // There is still one row: the app version is the same, so its resource version moves from rv1
    // to rv2.
    EXPECT_EQ(Json::parse(ReadFile(out / "ResourcePath_ANDROID.dat")),
              Json::parse(R"([{"ExeVer": "2.4", "DataVer": "rv2"}])"));

    TreePublisher::Publish(Options(source, out, "rv1"));
    // The republished folder replaces the old one as a whole. Writing over the old files would
    // have left item.txt behind.
    EXPECT_FALSE(fs::exists(out / "rv1/ResourcesPacked/Data/item.txt")) << "a republished version holds no stale file";
    for (const auto& entry : fs::directory_iterator(out)) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << "no staging folder left: " << entry.path();
    }
}

TEST_F(TreePublisherTest, AnAtlasOrEffectTheClientCouldNotLoadIsRefusedNamingTheFile) {
    struct Case {
        std::string file;
        std::string text;
        std::string why;
    } cases[] = {
        {"archives/ui_main/Atlas.atlas",
         R"({"atlases": [{"name": "A", "texture": "art/none.png", "sprites": []}]})", "the archive has no art/none.png"},
        {"archives/ui_main/Particle_00002.particle", R"({"name": "still"})", "a particle effect needs a ParticleSystem"},
        {"packages/Base/role_1/arm.prefab.json", R"(["arm"])", "a prefab must be one object"},
    };
    for (const Case& c : cases) {
        WriteFile(source / c.file, c.text);
        try {
            TreePublisher::Publish(Options(source, out, "rv1"));
            ADD_FAILURE() << c.file << " was published";
        } catch (const SourceError& e) {
            // The message must give the path from the source root, not just the name inside the
            // archive, so that the file can be found among several archives.
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
        // Each case must be refused for its own file, so the previous one is removed first.
        fs::remove(source / c.file);
    }
    // The sample's icon is not a real picture.
    WriteFile(source / "archives/ui_main/Atlas.atlas", R"({"atlases": [{"name": "A", "texture": "icon.png", "sprites": []}]})");
    // Here icon.png is in the archive, so the atlas passes the check that refused art/none.png and
    // fails at the decoding of the picture.
    EXPECT_THROW(TreePublisher::Publish(Options(source, out, "rv1")), SourceError) << "the picture must decode";
}

TEST_F(TreePublisherTest, ARefusedPublicationLeavesTheTreeUnchanged) {
    WriteFile(out / "ResourcePath_ANDROID.dat", R"([{"ExeVer": "2.4", "DataVer": "rv0"}])");
    TreePublisher::Publish(Options(source, out, "rv1"));
    // This snapshot covers the whole output folder, including the maps, so a leftover staging
    // folder or a changed row shows up as a difference.
    const auto before = ReadTree(out);

    // An empty file name means that the source is left alone and the resource version is at fault.
    // The cleanup may name a whole folder: "images" and "archives" take the sample's own files
    // with them, so later cases run on a smaller source.
    struct Case {
        std::string file;
        std::string cleanup;
        std::string resourceVersion;
    } cases[] = {
        {"lua/bad|name.lua", "lua/bad|name.lua", "rv1"},
        {"images/Data/clash.txt", "images", "rv1"},  // ResourcesPacked/Data.dat twice
        {"", "", "a/b"},
        {"", "", ".."},
        {"", "", ".publish-rv1.new"},
        {"", "", ""},
        {"", "", "rv\xFF"},
        {"archives/ui/\xFF.txt", "archives", "rv1"},
        {"archives/ui/broken.prefab.json", "archives/ui", "rv1"},
        {"archives/ui/Atlas.atlas", "archives/ui", "rv1"},
        {"packages/Base/fx/Particle_00001.particle", "packages/Base/fx", "rv1"},
        {"", "", "rv+1"},
        {"", "", "版本1"},
        {"", "", std::string(ResourceVersion::kMaxLength + 1, 'r')},
    };
    // The resource version becomes a folder name below the output folder: "a/b" would nest, ".."
    // would leave the tree and an empty one would be the output folder itself. The last case is
    // one character over the permitted length.
    for (const Case& c : cases) {
        if (!c.file.empty()) WriteFile(source / c.file, "x");
        // EXPECT_THROW also accepts types derived from ArgumentError, so one check serves both bad
        // sources and bad versions.
        EXPECT_THROW(TreePublisher::Publish(Options(source, out, c.resourceVersion)), platform::ArgumentError)
            << c.file << " " << c.resourceVersion;
        if (!c.cleanup.empty()) fs::remove_all(source / c.cleanup);
        EXPECT_EQ(ReadTree(out), before) << c.file << " " << c.resourceVersion;
    }

    // The maps are JSON: values they cannot carry are refused before the swap.
    PublishOptions badAppVersion = Options(source, out, "rv2");
    badAppVersion.appVersion = "2.\xFF";
    PublishOptions badChannel = Options(source, out, "rv2");
    badChannel.downloadLocation = DownloadLocation{"demo\xC0", "https://example.invalid/app"};
    PublishOptions badUrl = Options(source, out, "rv2");
    badUrl.downloadLocation = DownloadLocation{"demo", "https://example.invalid/\xE2\x82"};
    // All three sets of options aim at rv2, which does not exist yet, so even a partly written
    // version would make the tree differ from the snapshot.
    for (const PublishOptions& options : {badAppVersion, badChannel, badUrl}) {
        EXPECT_THROW(TreePublisher::Publish(options), platform::ArgumentError);
        EXPECT_EQ(ReadTree(out), before);
    }

    WriteFile(out / "APP_DownloadPath.dat", "{broken");
    // The damaged map is part of the output and not an argument, hence the different error type.
    // The snapshot no longer applies after the line above, so the check is for the absence of rv9.
    EXPECT_THROW(TreePublisher::Publish(Options(source, out, "rv9")), platform::FormatError);
    EXPECT_FALSE(fs::exists(out / "rv9")) << "a map we cannot merge stops the publication before the swap";
}

}  // namespace
}  // namespace quarnel::publish
