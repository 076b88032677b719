/*
 * Builds a ZIP wholly in memory with libzip and returns its bytes. Write loads the files, opens an
 * archive over a memory buffer, adds the entries, closes the archive, which is when the ZIP is
 * produced, and reads the buffer back. Libzip failures become FormatError, and the small owner
 * types free what is held when one is thrown.
 */
#include "publish/AssetArchiveWriter.h"

#include "platform/core/Error.h"

#include <zip.h>

#include <memory>
#include <string>
#include <sys/stat.h>

namespace quarnel::publish {
namespace {

// The upper 16 bits of a ZIP entry's external attributes hold the Unix mode: octal 100644 is
// 0x81A4, which gives 0x81A40000.
constexpr zip_uint32_t kUnixFileMode = (S_IFREG | 0644u) << 16;

[[noreturn]] void Fail(const std::string& what, zip_error_t* error) {
    throw platform::FormatError("publish: cannot write an asset archive: " + what + ": " + zip_error_strerror(error));
}

[[noreturn]] void Fail(const std::string& what, zip_t* archive) { Fail(what, zip_get_error(archive)); }

struct ZipError {
    zip_error_t error;
    ZipError() { zip_error_init(&error); }
    ~ZipError() { zip_error_fini(&error); }
    ZipError(const ZipError&) = delete;
    ZipError& operator=(const ZipError&) = delete;
};

struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDiscard>;

void AddEntry(zip_t* archive, const std::string& name, const pack::Bytes& contents) {
    // The final 0 leaves the bytes with the caller: the source only points at them, so they must
    // stay alive until the archive is closed.
    zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
    if (!source) Fail(name, archive);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // zip_file_add takes over the source only on success, so a refused one is freed here.
    if (index < 0) {
        zip_source_free(source);
        Fail(name, archive);
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    // Without a set time libzip would date the entry from the clock, and the bytes would differ
    // from run to run.
    if (zip_file_set_dostime(archive, entry, AssetArchiveWriter::kDosTime, AssetArchiveWriter::kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(archive, entry, 0, ZIP_OPSYS_UNIX, kUnixFileMode) != 0 ||
        zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, 9) != 0) {
        Fail(name, archive);
    }
}

pack::Bytes ReadAll(zip_source_t* source) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        Fail("reading back", zip_source_error(source));
    }
    pack::Bytes bytes(stat.size);
    if (zip_source_open(source) != 0) Fail("reading back", zip_source_error(source));
    const zip_int64_t read = zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    // A short read counts as a failure too, so a truncated archive is not returned.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) Fail("reading back", zip_source_error(source));
    return bytes;
}

}  // namespace

pack::Bytes AssetArchiveWriter::Write(const std::vector<SourceFile>& files) {
    // libzip reads the entry contents only when the archive is closed.
    std::vector<pack::Bytes> contents;
    contents.reserve(files.size());
    for (const SourceFile& file : files) contents.push_back(file.Read());

    ZipError error;
    SourcePtr buffer(zip_source_buffer_create(nullptr, 0, 0, &error.error));
    if (!buffer) Fail("memory", &error.error);
    // On success the archive takes over the caller's reference to the source; on failure the
    // reference stays with buffer, which frees it.
    ArchivePtr archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error.error));
    if (!archive) Fail("opening", &error.error);
    // The archive now holds a reference too; ours keeps the buffer after close.
    zip_source_keep(buffer.get());

    for (std::size_t i = 0; i < files.size(); ++i) AddEntry(archive.get(), files[i].path, contents[i]);
    // zip_close frees the archive only when it succeeds. After a failure the pointer still serves
    // for the message and is then discarded; after success, release keeps the deleter from freeing
    // it twice.
    if (zip_close(archive.get()) != 0) Fail("closing", archive.get());
    archive.release();
    return ReadAll(buffer.get());
}

}  // namespace quarnel::publish
