/*
 * Adds the md5 and crc subcommands, which print a checksum of one named file to standard output.
 * Static initialisation only hands over the lambda that defines them; the callbacks do their work
 * later, while main parses the command line.
 */
#include "ToolCommands.h"
#include "platform/core/WholeFile.h"
#include "resource/ExtensionUtil.h"
#include "resource/RMSGlobal.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace quarnel::tool {
namespace {

const ToolCommands commands([](CLI::App& app) {
    // The parser writes into this string after the lambda has returned, so the callback shares
    // ownership to keep it alive.
    auto md5File = std::make_shared<std::string>();
    auto* md5 = app.add_subcommand("md5", "MD5 of FILE as the lists carry it (32 upper-case digits)");
    md5->add_option("FILE", *md5File)->required();
    md5->callback([md5File] { std::cout << ExtensionUtil::MD5(platform::ReadFileBytes(*md5File)) << '\n'; });

    auto crcFile = std::make_shared<std::string>();
    auto* crc = app.add_subcommand("crc", "CRC-32 of FILE in decimal");
    crc->add_option("FILE", *crcFile)->required();
    crc->callback([crcFile] { std::cout << RMSGlobal::GetFileCRC(*crcFile) << '\n'; });
});

}  // namespace
}  // namespace quarnel::tool
