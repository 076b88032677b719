/*
 * Unpacks a pack held in memory: the header is collected and parsed into records, then each
 * entry's bytes are cut out in record order, decoded to a temporary file and moved into place. The
 * step-wise path runs as nested routines, while the methods ending in Test do the same work in one
 * call. Both share the header buffer, the entry bytes and the counters, so a run starts with Clear
 * and must not overlap another. The decoding itself comes from the subclass.
 */
#include "pack/CompressBase.h"

#include "platform/core/Error.h"
#include "platform/core/FileReplacement.h"

#include <algorithm>

namespace quarnel::pack {
namespace {

platform::IoError DecompressError(const std::string& name) {
    return platform::IoError("Decompress Error : " + name);
}

}  // namespace

CompressBase::CompressBase() : mBuffer(BUFFER_SIZE) {}

CompressBase::~CompressBase() = default;

void CompressBase::Dispose() {
    mBuffer.clear();
    // clear alone would keep the capacity, so the buffer's memory is only offered back here.
    mBuffer.shrink_to_fit();
    mZFileInfoAy.reset();
    mDataWirte.reset();
}

void CompressBase::Clear() {
    mHeadInfoSize = 0;
    mfrcvsz = 0;
    mDecompressCount = 0;
    // A pack that failed half-way must not leave its entry bytes to the next.
    mDataWirte.reset();
}

float CompressBase::GetDecompressProgress() const {
    if (!mZFileInfoAy) return 0;
    if (mZFileInfoAy->empty()) return 1;
    // Both casts are needed, because integer division would give 0 until the last entry. With 1 of
    // 4 entries done the result is 0.25.
    return static_cast<float>(mDecompressCount) / static_cast<float>(mZFileInfoAy->size());
}

bool CompressBase::IsBareEntryName(std::string_view name) {
    // The explicit length 3 makes the NUL part of the searched set; built from a plain literal,
    // the view would stop before it. Any ".." is refused, even inside a name such as "a..b".
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

bool CompressBase::CollectHeader(std::span<const std::uint8_t> data, std::size_t off, std::size_t len) {
    // At most HEAD_INFO_BUFFER_SIZE bytes are gathered. A 50000-byte pack contributes its first
    // 10240, a 300-byte pack all 300.
    const std::size_t count = std::min(HEAD_INFO_BUFFER_SIZE - mHeadInfoSize, len);
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(off), count,
                mHeadInfoBuffer.begin() + static_cast<std::ptrdiff_t>(mHeadInfoSize));
    mHeadInfoSize += count;
    // Each call parses again from the start of the buffer, so a header may arrive in parts. A
    // failed parse with room left only returns false, and RequireParsedHeader turns that into an
    // error once the whole pack has been given.
    mZFileInfoAy = mZPackHeader.ReadInfos(mHeadInfoBuffer, 0, mHeadInfoSize);
    if (!mZFileInfoAy && mHeadInfoSize == HEAD_INFO_BUFFER_SIZE) throw platform::FormatError("ReadInfos Info Error");
    return mZFileInfoAy.has_value();
}

platform::Routine CompressBase::ReadInfo(SharedBytes data, std::size_t off, std::size_t len) {
    // Entries are read even when no data follows the header: an empty file
    // is an entry of zero bytes.
    if (CollectHeader(*data, off, len) && !mZFileInfoAy->empty() && len >= std::size_t(mZPackHeader.infosSize)) {
        const auto infosSize = static_cast<std::size_t>(mZPackHeader.infosSize);
        // Entry data starts right behind the header: with infosSize 40 in a 1000-byte pack,
        // ReadFile gets offset 40 and length 960.
        co_yield ReadFile(data, off + infosSize, len - infosSize);
    }
}

void CompressBase::ReadInfoTest(std::span<const std::uint8_t> data, std::size_t off, std::size_t len) {
    if (CollectHeader(data, off, len) && !mZFileInfoAy->empty() && len >= std::size_t(mZPackHeader.infosSize)) {
        const auto infosSize = static_cast<std::size_t>(mZPackHeader.infosSize);
        ReadFileTest(data, off + infosSize, len - infosSize);
    }
}

Bytes CompressBase::CollectEntry(const ZFileInfo& info, std::span<const std::uint8_t> data, std::size_t& off,
                                 std::size_t& len) {
    // The name comes from the pack and becomes part of a path, so it is checked before any of the
    // entry's bytes are collected.
    if (!IsBareEntryName(info.name)) throw DecompressError(info.name);
    if (!mDataWirte) mDataWirte.emplace();
    const std::size_t missing = static_cast<std::size_t>(info.cmpSize) - mfrcvsz;
    // An entry takes no more than its own share. With cmpSize 100 and 250 bytes left, 100 are
    // taken and the next entry starts behind them; with 60 left, count is below missing and the
    // entry is rejected.
    const std::size_t count = std::min(len, missing);
    const auto begin = data.begin() + static_cast<std::ptrdiff_t>(off);
    mDataWirte->insert(mDataWirte->end(), begin, begin + static_cast<std::ptrdiff_t>(count));
    off += count;
    len -= count;
    mfrcvsz += count;
    // The whole pack is in memory: an entry cut short means a truncated pack.
    if (count < missing) throw DecompressError(info.name);
    Bytes entry = std::move(*mDataWirte);
    // A moved-from vector is still an engaged optional, so it is reset to let the next entry begin
    // with a new one.
    mDataWirte.reset();
    return entry;
}

std::filesystem::path CompressBase::EntryPath(const ZFileInfo& info) const {
    const std::string_view extension =
        info.name == RESOURCES_LIST_FILENAME ? RESOURCES_LIST_EXTENSION : RESOURCES_EXTENSION;
    return SavePath + info.name + std::string(extension);
}

void CompressBase::EntryDone() {
    mfrcvsz = 0;
    ++mDecompressCount;
}

platform::Routine CompressBase::UnpackEntry(Bytes entry, std::filesystem::path target) {
    platform::FileReplacement file(std::move(target));
    co_yield Decompress(std::move(entry), file.partial());
    // Commit has to follow the decode, since it puts the partial file in the target's place.
    file.Commit();
}

void CompressBase::UnpackEntryNow(std::span<const std::uint8_t> entry, const ZFileInfo& info) {
    try {
        platform::FileReplacement file(EntryPath(info));
        if (DecompressCheck(entry, file.partial())) {
            file.Commit();
            return;
        }
    } catch (const platform::IoError&) {
        // Reported as the entry's failure, like a stream that does not decode.
    }
    // Reached after a false result or an IoError, so both carry the entry's name. An exception of
    // another type passes through unchanged.
    throw DecompressError(info.name);
}

platform::Routine CompressBase::ReadFile(SharedBytes data, std::size_t off, std::size_t len) {
    // The records are copied because this task suspends inside the loop, and a Dispose in between
    // would destroy the vector being iterated.
    const std::vector<ZFileInfo> records = mZFileInfoAy.value_or(std::vector<ZFileInfo>{});
    for (const ZFileInfo& info : records) {
        Bytes entry = CollectEntry(info, *data, off, len);
        co_yield FailWith(UnpackEntry(std::move(entry), EntryPath(info)), "Decompress Error : " + info.name);
        // Counted only after the nested unpack has ended, so progress covers finished entries. It
        // also zeroes mfrcvsz, from which CollectEntry works out what the next entry still needs.
        EntryDone();
    }
}

void CompressBase::ReadFileTest(std::span<const std::uint8_t> data, std::size_t off, std::size_t len) {
    const std::vector<ZFileInfo> records = mZFileInfoAy.value_or(std::vector<ZFileInfo>{});
    for (const ZFileInfo& info : records) {
        UnpackEntryNow(CollectEntry(info, data, off, len), info);
        EntryDone();
    }
}

void CompressBase::RequireParsedHeader() const {
    // The whole pack was handed over: a header that still does not parse is
    // broken, not incomplete.
    if (!mZFileInfoAy) throw platform::FormatError("ReadInfos Info Error");
}

platform::Routine CompressBase::DataReadAndDeCompress(Bytes downloadData, std::filesystem::path saveFolder) {
    SavePath = saveFolder.string() + "/";
    // A pack that failed earlier never reached the final Clear.
    Clear();
    // The nested tasks share the pack through this pointer, which keeps the bytes alive across
    // suspensions without copying them.
    auto data = std::make_shared<const Bytes>(std::move(downloadData));
    co_yield ReadInfo(data, 0, data->size());
    RequireParsedHeader();
    Clear();
}

void CompressBase::DataReadAndDeCompressTest(std::span<const std::uint8_t> downloadData,
                                             const std::filesystem::path& saveFolder) {
    SavePath = saveFolder.string() + "/";
    Clear();
    ReadInfoTest(downloadData, 0, downloadData.size());
    RequireParsedHeader();
    Clear();
}

// Drives the task by hand so that errors from each step can be caught. The yields stay outside the
// try block, which therefore covers only MoveNext.
platform::Routine CompressBase::FailWith(platform::Routine task, std::string message) {
    for (;;) {
        bool running = false;
        try {
            running = task.MoveNext();
        } catch (const std::exception&) {
            throw platform::IoError(message);
        }
        if (!running) co_return;
        platform::YieldValue value = task.TakeCurrent();
        if (auto* nested = std::get_if<platform::Routine>(&value)) {
            // A nested routine is run by whoever receives it, outside the try above, so it gets a
            // wrapper of its own. This is how a failure inside Decompress, yielded by UnpackEntry,
            // still ends up with the entry's name.
            co_yield FailWith(std::move(*nested), message);
        } else {
            co_yield std::move(value);
        }
    }
}

}  // namespace quarnel::pack
