// quarnel-tool publish: one resource version of a source folder as a
// file-server tree.
#include "ToolCommands.h"

#include "platform/config/AppConfig.h"
#include "publish/CipherKeySource.h"
#include "publish/TreePublisher.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace quarnel::tool {
namespace {

namespace fs = std::filesystem;

// CLI11 writes straight into the nested publish options where a value can be used as given. The
// optionals beside it need resolving first, and Publish turns them into the cipher and the
// download location.
struct PublishCommandOptions {
    publish::PublishOptions publish;
    std::optional<std::string> key;
    std::optional<std::string> iv;
    std::optional<fs::path> config;
    std::optional<std::string> downloadUrl;
    std::optional<std::string> channel;
};

// An explicit --channel wins, and the config is then not loaded for it. With neither option there
// is no label to file the download address under, so the command fails.
std::string ChannelOf(const PublishCommandOptions& options) {
    if (options.channel) return *options.channel;
    if (options.config) return platform::AppConfig::Load(*options.config).RequireString("download_platform");
    throw ToolError("publish: --download-url needs --channel LABEL or --config app.json (download_platform)");
}

// Takes the options by non-const reference because it completes them: cipher and download location
// are filled in here, before TreePublisher sees them.
void Publish(PublishCommandOptions& options) {
    options.publish.cipher = publish::CipherKeySource::Resolve(options.key, options.iv, options.config);
    // The channel is looked up only when a download address was given, so a publication without
    // one needs neither --channel nor download_platform in the config.
    if (options.downloadUrl) options.publish.downloadLocation = publish::DownloadLocation{ChannelOf(options), *options.downloadUrl};
    const publish::PublishReport report = publish::TreePublisher::Publish(options.publish);
    // The printed folder is the output folder joined with the resource version: out "www" and
    // version "1.2" give www/1.2. The last pair shows which application version goes with which
    // resource version.
    std::cout << "published " << (options.publish.out / options.publish.resourceVersion).string() << ": "
              << report.scripts << " scripts, " << report.dataFiles << " data files, " << report.imageFiles
              << " image files, " << report.archives << " archives, " << report.packages << " packages; "
              << options.publish.appVersion << " -> " << options.publish.resourceVersion << std::endl;
}

const ToolCommands publishCommands([](CLI::App& app) {
    auto options = std::make_shared<PublishCommandOptions>();
    // Must be set before --runtime is added below, because capture_default_str copies the value
    // the field holds at that moment into the help text. It is also the value used when the option
    // is left out.
    options->publish.runtimeScript = publish::TreePublisher::DefaultRuntimeScript();
    CLI::App* command = app.add_subcommand(
        "publish",
        "build the file-server tree of one resource version from a source folder laid out as lua/, "
        "data/<list>/, images/<list>/, archives/<name>/ and packages/<pack>/<name>/");
    command->add_option("--source", options->publish.source, "the source folder")->required();
    command->add_option("--out", options->publish.out, "the tree served as the file server's base address")->required();
    command->add_option("--app-version", options->publish.appVersion, "application version of the version map")
        ->required();
    command->add_option("--resource-version", options->publish.resourceVersion,
                        "resource version: the folder of this publication")
        ->required();
    // Optional to the parser, since key and vector can come from --key and --iv instead; whether
    // the combination suffices is left to CipherKeySource::Resolve when the command runs.
    command->add_option("--config", options->config, "app.json with script_key, script_iv (and download_platform)");
    command->add_option("--key", options->key, "script cipher key: 16 ASCII characters (instead of --config)");
    command->add_option("--iv", options->iv, "script cipher vector: 16 ASCII characters (instead of --config)");
    command->add_option("--runtime", options->publish.runtimeScript,
                        "the script runtime's base script, published as Lua/QuarnelRuntime.lua unless lua/ has one")
        ->capture_default_str();
    // Needs a channel label as well, but that dependency is not declared to CLI11: either of two
    // options can supply it, and ChannelOf decides at run time.
    command->add_option("--download-url", options->downloadUrl,
                        "where a newer build of this channel is found (merged into APP_DownloadPath.dat)");
    command->add_option("--channel", options->channel,
                        "distribution-channel label for --download-url (default: download_platform of --config)");
    // The captured pointer keeps the options alive after this installer returns, and its target
    // stays mutable, as Publish requires.
    command->callback([options] { Publish(*options); });
});

}  // namespace
}  // namespace quarnel::tool
