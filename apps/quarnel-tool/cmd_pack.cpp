/*
 * Converts single files to and from LZ4 chunk streams, and creates, lists and unpacks file packs.
 * The commands that write one file go through WriteToolOutput, filling a partial file that
 * replaces the output only when the whole job has succeeded. Listing and extracting read the pack
 * into memory and have its header accepted by PackRecords before going further. The commands are
 * registered by one static object at the end, whose callbacks hand the parsed paths to these
 * functions.
 */
#include "ToolCommands.h"
#include "ToolOutput.h"
#include "pack/ByteSink.h"
#include "pack/CompressBase.h"
#include "pack/LZ4ChunkStreamWriter.h"
#include "pack/LZ4Compress.h"
#include "pack/ZPackHeader.h"
#include "pack/ZlibFilesPack.h"
#include "platform/core/PrintableText.h"
#include "platform/core/WholeFile.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quarnel::tool {
namespace {

namespace fs = std::filesystem;

void Lz4Compress(const fs::path& input, const fs::path& output) {
    // Opened before WriteToolOutput so that an input that cannot be opened fails before a partial
    // file is started.
    std::ifstream in(input, std::ios::binary);
    if (!in) throw ToolError("cannot open " + input.string());
    WriteToolOutput(output, {input}, [&](const fs::path& partial) {
        pack::FileByteSink sink(partial);
        pack::LZ4ChunkStreamWriter writer(sink);
        std::vector<char> buffer(pack::CompressBase::BUFFER_SIZE);
        // The last read usually comes up short and fails, yet leaves bytes in the buffer, hence
        // the gcount test. With an input of two and a half buffers, two reads succeed, the third
        // fails with half a buffer to write, and the fourth fails with gcount 0 and ends the loop.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
            writer.Write(std::span(reinterpret_cast<const std::uint8_t*>(buffer.data()),
                                   static_cast<std::size_t>(in.gcount())));
        }
        // The loop ends alike at end of file and on a read error; bad() tells them apart. Throwing
        // inside the callback keeps a truncated stream from replacing the output.
        if (in.bad()) throw ToolError("cannot read " + input.string());
        // The writer goes first because it writes through the sink, which must still be open for
        // whatever the writer has left.
        writer.Close();
        sink.Close();
    });
}

void Lz4Decompress(const fs::path& input, const fs::path& output) {
    const auto compressor = std::make_shared<pack::LZ4Compress>();
    WriteToolOutput(output, {input}, [&](const fs::path& partial) {
        try {
            // The step-wise file decompression, run to its end without frames.
            platform::Routine task = compressor->Decompress(input, partial);
            // Each MoveNext does one step, so the work happens in the condition and the body is
            // empty. Errors can surface from any step, which is why the try block covers the loop
            // and not only the call that creates the routine.
            while (task.MoveNext()) {
            }
        } catch (const std::exception& error) {
            throw ToolError("cannot decompress " + input.string() + ": " + error.what());
        }
    });
}

void PackCreate(const fs::path& output, const std::vector<std::string>& files) {
    std::vector<pack::ZSourceData> sources;
    // Entry names lose folder and extension, so different files can collide: a/hero.png and
    // b/hero.txt both give hero. The set catches this before anything is written.
    std::set<std::string> names;
    for (const fs::path file : files) {
        std::string name = file.stem().string();
        if (!pack::CompressBase::IsBareEntryName(name)) throw ToolError("entry name \"" + name + "\" cannot be unpacked");
        if (!names.insert(name).second) throw ToolError("two files give the entry name \"" + name + "\"");
        // The name can be moved only now: the checks and their messages above need it, and the set
        // holds its own copy.
        sources.push_back({std::move(name), platform::ReadFileBytes(file), {}});
    }
    // Set from inside the callback, and so meaningful only once WriteToolOutput has returned.
    std::int64_t length = 0;
    WriteToolOutput(output, {files.begin(), files.end()},
                    [&](const fs::path& partial) { length = pack::ZlibFilesPack::GeneratePack(partial, sources); });
    std::cout << output.string() << ": " << sources.size() << " entries, " << length << " bytes\n";
}

// Shared gate for list and extract: an empty result from ReadInfos means the data is no pack and
// becomes a ToolError naming the file.
std::vector<pack::ZFileInfo> PackRecords(const fs::path& file, const pack::Bytes& data) {
    pack::ZPackHeader header;
    auto records = header.ReadInfos(data, 0, data.size());
    if (!records) throw ToolError(file.string() + " is not a file pack (ReadInfos Info Error)");
    return *records;
}

// Prints what the header records say; no entry is decompressed, so the sizes are the stated ones.
void PackList(const fs::path& file) {
    const pack::Bytes data = platform::ReadFileBytes(file);
    for (const auto& record : PackRecords(file, data)) {
        // Names come from the pack: escaped, they cannot break the columns or drive the terminal.
        std::cout << platform::EscapeUnprintable(record.name) << '\t' << record.cmpSize << '\t' << record.rawSize
                  << '\n';
    }
}

void PackExtract(const fs::path& file, const fs::path& folder) {
    const pack::Bytes data = platform::ReadFileBytes(file);
    // Called for its check alone, the records are dropped. It stands before create_directories so
    // that a file that is not a pack leaves no new folder behind.
    PackRecords(file, data);
    fs::create_directories(folder);
    pack::LZ4Compress reader;
    // Despite the Test in its name, this is the call that unpacks the entries into the folder.
    reader.DataReadAndDeCompressTest(data, folder);
}

const ToolCommands commands([](CLI::App& app) {
    auto* lz4 = app.add_subcommand("lz4", "LZ4 chunk streams");
    lz4->require_subcommand(1);
    for (const bool compress : {true, false}) {
        auto* command = lz4->add_subcommand(compress ? "compress" : "decompress",
                                            compress ? "IN into the stream OUT" : "the stream IN into OUT");
        // Made anew in each round, so compress and decompress do not share their paths. The
        // callback captures compress by value because the loop variable is gone when it runs.
        auto paths = std::make_shared<std::pair<std::string, std::string>>();
        command->add_option("IN", paths->first)->required();
        command->add_option("OUT", paths->second)->required();
        command->callback([paths, compress] {
            compress ? Lz4Compress(paths->first, paths->second) : Lz4Decompress(paths->first, paths->second);
        });
    }

    auto* packs = app.add_subcommand("pack", "file packs (.zfp)");
    packs->require_subcommand(1);
    auto createArgs = std::make_shared<std::pair<std::string, std::vector<std::string>>>();
    auto* create = packs->add_subcommand("create", "OUT.zfp from FILE...; entry name = file name without extension");
    create->add_option("OUT", createArgs->first)->required();
    // CLI11 fills positionals in the order they are added, so OUT must come first: the vector
    // takes the paths that remain.
    create->add_option("FILE", createArgs->second)->required();
    create->callback([createArgs] { PackCreate(createArgs->first, createArgs->second); });

    auto listFile = std::make_shared<std::string>();
    auto* list = packs->add_subcommand("list", "one line per entry: name, cmpSize, rawSize");
    list->add_option("FILE", *listFile)->required();
    list->callback([listFile] { PackList(*listFile); });

    auto extractArgs = std::make_shared<std::pair<std::string, std::string>>();
    auto* extract = packs->add_subcommand("extract", "unpack FILE.zfp into DIR");
    extract->add_option("FILE", extractArgs->first)->required();
    extract->add_option("DIR", extractArgs->second)->required();
    extract->callback([extractArgs] { PackExtract(extractArgs->first, extractArgs->second); });
});

}  // namespace
}  // namespace quarnel::tool
