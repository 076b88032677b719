#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace quarnel {

// File helpers shared by the resource update and the resource build tool.
class RMSGlobal {
public:
    // MD5 of a file, each byte in upper-case hex without a leading zero, so
    // possibly shorter than 32 digits. Not the list form (ExtensionUtil::MD5).
    static std::string GetFileMD5(const std::filesystem::path& filePath);
    // CRC-32 of a file's bytes, 0 to 4294967295.
    static std::int64_t GetFileCRC(const std::filesystem::path& filePath);

    // zlib (RFC 1950) copy of a file at level 9, and back. A failure is
    // written to the error log; the output may then be partial or empty.
    static void CompressFile(const std::filesystem::path& inFile, const std::filesystem::path& outFile);
    static void DecompressFile(const std::filesystem::path& inFile, const std::filesystem::path& outFile);

    // Copies in pieces of 2048 bytes to the end of `input`, then flushes.
    static void CopyStream(std::istream& input, std::ostream& output);
    // `num` in decimal, left-padded with "0" to `totalwidth`; never cut.
    static std::string PadLeftZero(std::int32_t num, std::uint8_t totalwidth);
    // Gives every file directly in `rawPath` that matches the pattern
    // `rawExtension` (e.g. "*.txt") the extension `renameExtension`.
    static void FileExtensionReName(const std::filesystem::path& rawPath, const std::string& rawExtension,
                                    const std::string& renameExtension);
};

}  // namespace quarnel
