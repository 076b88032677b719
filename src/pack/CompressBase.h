#pragma once

#include "pack/Bytes.h"
#include "pack/ZFileInfo.h"
#include "pack/ZPackHeader.h"
#include "platform/engine/Routine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::pack {

// The pack reader: unpacks a file pack held in memory into SavePath, entry by
// entry, and declares the stream operations its subclass provides. One
// instance serves the process (CompressManager), so one pack at a time.
class CompressBase {
public:
    static constexpr std::size_t HEAD_INFO_BUFFER_SIZE = 10240;
    static constexpr std::size_t BUFFER_SIZE = 1000000;
    static constexpr std::string_view RESOURCES_LIST_FILENAME = "ResourceList";
    static constexpr std::string_view RESOURCES_LIST_EXTENSION = ".dat";
    static constexpr std::string_view RESOURCES_EXTENSION = ".bndl";

    CompressBase();
    virtual ~CompressBase();
    CompressBase(const CompressBase&) = delete;
    CompressBase& operator=(const CompressBase&) = delete;

    virtual void Dispose();
    virtual void Clear();
    // Collects the header from data[off, off + len) and, once it parses, runs
    // ReadFile over the entry data behind it. Fails with "ReadInfos Info
    // Error" when a full header buffer does not parse.
    virtual platform::Routine ReadInfo(SharedBytes data, std::size_t off, std::size_t len);
    // Unpacks every entry from the entry data; fails with "Decompress Error : "
    // and the entry's name on the first entry that cannot be unpacked.
    virtual platform::Routine ReadFile(SharedBytes data, std::size_t off, std::size_t len);
    // Unpacks a whole pack into `saveFolder`.
    virtual platform::Routine DataReadAndDeCompress(Bytes downloadData, std::filesystem::path saveFolder);

    // The same in one call, each entry through DecompressCheck.
    virtual void ReadInfoTest(std::span<const std::uint8_t> data, std::size_t off, std::size_t len);
    virtual void ReadFileTest(std::span<const std::uint8_t> data, std::size_t off, std::size_t len);
    virtual void DataReadAndDeCompressTest(std::span<const std::uint8_t> downloadData,
                                           const std::filesystem::path& saveFolder);

    virtual bool Compress(const std::filesystem::path& openFilePath, const std::filesystem::path& saveFilePath) = 0;
    virtual bool Compress(std::span<const std::uint8_t> buffer, const std::filesystem::path& saveFilePath) = 0;
    virtual Bytes Decompress(std::span<const std::uint8_t> data) = 0;
    virtual bool DecompressCheck(std::span<const std::uint8_t> data, const std::filesystem::path& saveFilePath) = 0;
    virtual platform::Routine Decompress(Bytes data, std::filesystem::path saveFilePath) = 0;
    virtual platform::Routine Decompress(std::filesystem::path openFilePath, std::filesystem::path saveFilePath) = 0;

    // Entries unpacked / entries of the parsed header; 0 before a header is
    // parsed, 1 for a header without entries.
    float GetDecompressProgress() const;
    // True for a name that can only become a file directly inside SavePath.
    static bool IsBareEntryName(std::string_view name);

    // Output folder, ending in "/".
    std::string SavePath;

protected:
    std::vector<std::uint8_t> mBuffer;

private:
    // Header collection of ReadInfo; true once the header parses.
    bool CollectHeader(std::span<const std::uint8_t> data, std::size_t off, std::size_t len);
    // Appends the entry's share of data[off, off + len) and advances both;
    // the entry's bytes once complete. Throws "Decompress Error : " for an
    // unsafe name or an entry cut short.
    Bytes CollectEntry(const ZFileInfo& info, std::span<const std::uint8_t> data, std::size_t& off,
                       std::size_t& len);
    std::filesystem::path EntryPath(const ZFileInfo& info) const;
    // An entry is decoded into a new temporary file beside its target and
    // moved over it only once whole: a failed entry leaves the file of its
    // name as it was, and a link there is replaced, never written through.
    platform::Routine UnpackEntry(Bytes entry, std::filesystem::path target);
    // The same in one call; throws "Decompress Error : " and the name.
    void UnpackEntryNow(std::span<const std::uint8_t> entry, const ZFileInfo& info);
    void EntryDone();
    void RequireParsedHeader() const;
    // Runs `task`, turning any error it raises into `message`.
    static platform::Routine FailWith(platform::Routine task, std::string message);

    std::array<std::uint8_t, HEAD_INFO_BUFFER_SIZE> mHeadInfoBuffer{};
    std::size_t mHeadInfoSize = 0;
    ZPackHeader mZPackHeader;
    std::optional<std::vector<ZFileInfo>> mZFileInfoAy;
    std::optional<Bytes> mDataWirte;
    std::size_t mfrcvsz = 0;
    int mDecompressCount = 0;
};

}  // namespace quarnel::pack
