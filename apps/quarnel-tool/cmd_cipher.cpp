// quarnel-tool encipher / decipher: the script cipher over single files.
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "platform/core/WholeFile.h"
#include "publish/CipherKeySource.h"
#include "script/CryptUtils.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quarnel::tool {
namespace {

namespace fs = std::filesystem;

// An option left out stays an empty optional, which lets CipherKeySource::Resolve tell a missing
// value from one given as empty text.
struct CipherOptions {
    fs::path input;
    fs::path output;
    std::optional<std::string> key;
    std::optional<std::string> iv;
    std::optional<fs::path> config;
};

// Does the work of both commands. The key is resolved first, so an error there comes before any
// file is read, and the result is complete in memory before WriteToolOutput starts, so an
// exception while ciphering leaves an existing OUT as it was.
void Run(const CipherOptions& options, bool encipher) {
    const ScriptCipherKey cipher = publish::CipherKeySource::Resolve(options.key, options.iv, options.config);
    const CryptUtils::Bytes input = platform::ReadFileBytes(options.input);
    const CryptUtils::Bytes output = encipher ? CryptUtils::EnCrypt(input, cipher.key, cipher.iv)
                                              : CryptUtils::DeCrypt(input, cipher.key, cipher.iv);
    WriteToolOutput(options.output, {options.input}, output);
}

// Registers one direction. CLI11 keeps references to the option fields and fills them during
// parsing, after this function has returned; the shared pointer captured by the callback keeps
// them alive until then. Each call makes its own options, so the two commands share nothing.
void Install(CLI::App& app, bool encipher) {
    auto options = std::make_shared<CipherOptions>();
    CLI::App* command = encipher
        ? app.add_subcommand("encipher", "encipher a script file (AES-128-CBC, PKCS#7) as the store keeps it")
        : app.add_subcommand("decipher", "decipher a script file into the text the script host reads "
                                         "(UTF-8, byte-order mark dropped)");
    command->add_option("IN", options->input)->required();
    command->add_option("OUT", options->output)->required();
    command->add_option("--key", options->key, "the cipher key: 16 ASCII characters");
    command->add_option("--iv", options->iv, "the initialisation vector: 16 ASCII characters");
    command->add_option("--config", options->config, "take script_key and script_iv from this app.json");
    command->callback([options, encipher] { Run(*options, encipher); });
}

const ToolCommands cipherCommands([](CLI::App& app) {
    Install(app, true);
    Install(app, false);
});

}  // namespace
}  // namespace quarnel::tool
