/*
 * Hashes files, packs and unpacks them with zlib, copies streams, pads numbers and renames files
 * by extension. Both zlib directions take one path: CopyStream pumps the input file in blocks into
 * an ostream whose buffer runs zlib and writes the result to the output file. Finish must follow
 * the last block, because it completes a packed stream or detects a cut-off one. The zlib file
 * functions log their errors, while the other functions let exceptions reach the caller.
 */
#include "resource/RMSGlobal.h"

#include "platform/core/Error.h"
#include "platform/core/Hex.h"
#include "platform/core/Log.h"
#include "platform/core/Md5.h"
#include "platform/core/WholeFile.h"
#include "resource/CRC.h"

#include <zlib.h>

#include <array>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <vector>

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// An output stream buffer that deflates or inflates what is written to it
// and passes the result on to `target`.
class ZlibWriteBuffer final : public std::streambuf {
public:
    enum class Mode { Deflate, Inflate };

    ZlibWriteBuffer(std::ostream& target, Mode mode) : target_(target), mode_(mode) {
        const int status = mode == Mode::Deflate ? deflateInit(&stream_, 9) : inflateInit(&stream_);
        if (status != Z_OK) throw platform::StateError("zlib stream could not start");
    }
    ~ZlibWriteBuffer() override {
        if (mode_ == Mode::Deflate) {
            deflateEnd(&stream_);
        } else {
            inflateEnd(&stream_);
        }
    }
    // The z_stream owns memory that the destructor frees, so a copy would free it twice.
    ZlibWriteBuffer(const ZlibWriteBuffer&) = delete;
    ZlibWriteBuffer& operator=(const ZlibWriteBuffer&) = delete;

    // Ends the zlib stream; an inflated stream must have reached its end.
    void Finish() {
        if (mode_ == Mode::Deflate) {
            // Deflate holds data back until Z_FINISH, so without this call the output would lack
            // its tail and checksum.
            Feed(nullptr, 0, Z_FINISH);
        } else if (!ended_) {
            throw platform::FormatError("zlib data ends early");
        }
    }

protected:
    int_type overflow(int_type ch) override {
        // An eof argument carries no byte, and not_eof reports success without touching the zlib
        // stream.
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        const char c = traits_type::to_char_type(ch);
        Feed(&c, 1, Z_NO_FLUSH);
        return ch;
    }
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        Feed(data, static_cast<std::size_t>(size), Z_NO_FLUSH);
        return size;
    }

private:
    // Runs zlib until the input is used up and no output is pending. `size` must fit uInt;
    // CopyStream passes at most 2048 bytes. Input after the end of an inflated stream is ignored.
    void Feed(const char* data, std::size_t size, int flush) {
        if (ended_) return;
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream_.avail_in = static_cast<uInt>(size);
        for (;;) {
            stream_.next_out = output_.data();
            stream_.avail_out = static_cast<uInt>(output_.size());
            const int status = mode_ == Mode::Deflate ? deflate(&stream_, flush) : inflate(&stream_, Z_NO_FLUSH);
            // Z_BUF_ERROR only means that no progress was possible, so it is not treated as a
            // failure.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                throw platform::FormatError(mode_ == Mode::Deflate ? "zlib deflate failed" : "Data is not zlib data");
            }
            const std::size_t produced = output_.size() - stream_.avail_out;
            target_.write(reinterpret_cast<const char*>(output_.data()), static_cast<std::streamsize>(produced));
            if (!target_) throw platform::IoError("Cannot write the zlib output");
            if (status == Z_STREAM_END) {
                ended_ = true;
                return;
            }
            // A full output buffer may hide more pending data, so the loop goes on even with no
            // input left: 20000 bytes of output take one pass of 16384 and one of 3616.
            if (stream_.avail_out != 0 && (stream_.avail_in == 0 || status == Z_BUF_ERROR)) return;
        }
    }

    std::ostream& target_;
    Mode mode_;
    // Zeroed before the constructor body runs, because zlib reads the allocator fields at init and
    // takes null as its default allocator.
    z_stream stream_{};
    std::array<Bytef, 16384> output_{};
    bool ended_ = false;
};

// The two paths must name different files, since the output is truncated before the input is read.
void ZlibCopy(const fs::path& inFile, const fs::path& outFile, ZlibWriteBuffer::Mode mode) {
    try {
        std::ofstream out(outFile, std::ios::binary | std::ios::trunc);
        if (!out) throw platform::IoError("Cannot create " + outFile.string());
        std::ifstream in(inFile, std::ios::binary);
        if (!in) throw platform::IoError("Cannot open " + inFile.string());
        ZlibWriteBuffer buffer(out, mode);
        std::ostream zlibStream(&buffer);
        // Without this the ostream would swallow what Feed throws and only set badbit, losing the
        // zlib error text.
        zlibStream.exceptions(std::ios::badbit);
        RMSGlobal::CopyStream(in, zlibStream);
        buffer.Finish();
        out.flush();
        if (!out) throw platform::IoError("Cannot write " + outFile.string());
    } catch (const std::exception& error) {
        platform::Log::Error(error.what());
    }
}

// Matches the whole name, case-sensitively: '*' takes any run, even an empty one, and '?' exactly
// one character. "a.txt" fits "*.txt" once the star has taken "a"; "a.txt.bak" does not.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    if (pattern.empty()) return name.empty();
    if (pattern.front() == '*') {
        for (std::size_t skip = 0; skip <= name.size(); ++skip) {
            if (MatchesPattern(name.substr(skip), pattern.substr(1))) return true;
        }
        return false;
    }
    if (name.empty() || (pattern.front() != '?' && pattern.front() != name.front())) return false;
    return MatchesPattern(name.substr(1), pattern.substr(1));
}

}  // namespace

std::string RMSGlobal::GetFileMD5(const fs::path& filePath) {
    // Each byte without its leading zero: not the list form, but stored
    // files carry it, so it stays.
    std::string text;
    for (const std::uint8_t byte : platform::Md5Of(platform::ReadFileBytes(filePath))) {
        if (byte >= 0x10) text.push_back(platform::HexDigit(byte >> 4));
        text.push_back(platform::HexDigit(byte));
    }
    // A byte such as 0x0A adds one digit, so the text has 16 to 32 characters.
    return text;
}

std::int64_t RMSGlobal::GetFileCRC(const fs::path& filePath) {
    const auto bytes = platform::ReadFileBytes(filePath);
    CRC crc;
    for (const std::uint8_t b : bytes) crc.UpdateByte(b);
    return crc.GetDigest();
}

void RMSGlobal::CompressFile(const fs::path& inFile, const fs::path& outFile) {
    ZlibCopy(inFile, outFile, ZlibWriteBuffer::Mode::Deflate);
}

void RMSGlobal::DecompressFile(const fs::path& inFile, const fs::path& outFile) {
    ZlibCopy(inFile, outFile, ZlibWriteBuffer::Mode::Inflate);
}

void RMSGlobal::CopyStream(std::istream& input, std::ostream& output) {
    std::array<char, 2048> buffer{};
    for (;;) {
        input.read(buffer.data(), buffer.size());
        // The last short read sets failbit, so the byte count decides, not the stream state: 5000
        // bytes arrive as 2048, 2048, 904 and then 0.
        const std::streamsize read = input.gcount();
        if (read <= 0) break;
        output.write(buffer.data(), read);
        if (!output) throw platform::IoError("Cannot write stream");
    }
    if (input.bad()) throw platform::IoError("Cannot read stream");
    output.flush();
    if (!output) throw platform::IoError("Cannot write stream");
}

std::string RMSGlobal::PadLeftZero(std::int32_t num, std::uint8_t totalwidth) {
    std::string text = std::to_string(num);
    // 7 at width 3 gives "007"; 1234 at width 3 stays whole.
    if (text.size() < totalwidth) text.insert(0, totalwidth - text.size(), '0');
    return text;
}

// `rawExtension` is a pattern for the full file name, such as "*.txt", and subfolders are not
// searched.
void RMSGlobal::FileExtensionReName(const fs::path& rawPath, const std::string& rawExtension,
                                    const std::string& renameExtension) {
    std::vector<fs::path> matches;
    for (const auto& entry : fs::directory_iterator(rawPath)) {
        if (entry.is_regular_file() && MatchesPattern(entry.path().filename().string(), rawExtension)) {
            matches.push_back(entry.path());
        }
    }
    // Renamed after listing, so a renamed file is never visited again.
    // "\\" is an ordinary file-name character here, not a separator: the
    // file keeps its folder and name.
    for (const fs::path& match : matches) {
        fs::path target = match;
        // Swaps only the part after the last dot and adds a missing dot: "a.b.txt" with "dat"
        // gives "a.b.dat".
        target.replace_extension(renameExtension);
        fs::rename(match, target);
    }
}

}  // namespace quarnel
