/*
 * Wraps a libzip archive for reading only. Both open functions check the archive's consistency,
 * turn libzip's errors into exceptions and pass the handle to the constructor, which lists the
 * file entries once. Read then maps a position in that list to the archive's own index and unpacks
 * the entry under the lock. The handle belongs to the reader, which closes it when destroyed.
 */
#include "platform/assets/ZipReader.h"

#include "platform/core/Error.h"

#include <zip.h>

namespace quarnel::platform {
namespace {

std::string TextOfCode(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before zip_error_fini frees it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string TextOf(zip_error_t* error) { return zip_error_strerror(error); }

[[noreturn]] void EntryError(const std::string& name, const std::string& cause) {
    throw FormatError("cannot read " + name + " in an asset archive: " + cause);
}

struct FileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

std::shared_ptr<ZipReader> ZipReader::OpenFile(const std::filesystem::path& file) {
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        const std::string cause = "cannot open asset archive " + file.string() + ": " + TextOfCode(code);
        // These codes mean the file is absent or cannot be opened or read; other failures are put
        // down to its content.
        if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ) throw IoError(cause);
        throw FormatError(cause);
    }
    return std::shared_ptr<ZipReader>(new ZipReader(archive, {}));
}

std::shared_ptr<ZipReader> ZipReader::OpenBytes(std::vector<std::uint8_t> bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays the vector's. It must live as long as
    // the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        const std::string cause =
            "cannot open an asset archive of " + std::to_string(bytes.size()) + " bytes: " + TextOf(&error);
        // Only a successful open hands the source to the archive, so after a failure it must be
        // freed here. The message is built first because it reads the error object.
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        throw FormatError(cause);
    }
    zip_error_fini(&error);
    // Moving a vector keeps its buffer, which the source reads.
    return std::shared_ptr<ZipReader>(new ZipReader(archive, std::move(bytes)));
}

ZipReader::ZipReader(zip_t* archive, std::vector<std::uint8_t> bytes) : archive_(archive), bytes_(std::move(bytes)) {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
        // Folder entries end in a slash and are skipped, so list positions and archive indices can
        // differ. An archive of "ui/", "ui/a.png" and "b.txt" gives two entries with the indices 1
        // and 2.
        if (!name || !*name || std::string_view(name).back() == '/') continue;
        entries_.emplace_back(name);
        indices_.push_back(static_cast<std::uint64_t>(i));
    }
}

// Closes the archive without writing anything. This runs before the members are destroyed, so
// bytes_ still exists for a source that reads it.
ZipReader::~ZipReader() { zip_discard(archive_); }

std::vector<std::uint8_t> ZipReader::Read(std::size_t index) const {
    // at() throws std::out_of_range for a bad index, which also covers the unchecked
    // indices_[index] below, as both lists have the same length. The list does not change after
    // construction, so no lock is needed yet.
    const std::string& name = entries_.at(index);
    // The handle has one read state and one error state for all callers. The file below is
    // declared after the lock, so it is closed before the lock is released.
    std::lock_guard lock(mutex_);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, indices_[index], 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        EntryError(name, TextOf(zip_get_error(archive_)));
    }
    // The size comes from the archive, so it is tested before the allocation below. Exactly 256
    // MiB still passes.
    if (stat.size > kMaxEntrySize) EntryError(name, std::to_string(stat.size) + " bytes is too large");
    std::unique_ptr<zip_file_t, FileClose> file(zip_fopen_index(archive_, indices_[index], 0));
    if (!file) EntryError(name, TextOf(zip_get_error(archive_)));
    std::vector<std::uint8_t> contents(stat.size);
    std::uint64_t filled = 0;
    // zip_fread may give less than asked, so reading goes on until the stated size is reached. A
    // result of 0 before that means the data is shorter than stated. An empty entry skips the
    // loop.
    while (filled < stat.size) {
        const zip_int64_t read = zip_fread(file.get(), contents.data() + filled, stat.size - filled);
        if (read <= 0) EntryError(name, read < 0 ? TextOf(zip_file_get_error(file.get())) : "it ends early");
        filled += static_cast<std::uint64_t>(read);
    }
    // The checksum is compared once the end has been read.
    std::uint8_t probe = 0;
    if (zip_fread(file.get(), &probe, 1) < 0) EntryError(name, TextOf(zip_file_get_error(file.get())));
    return contents;
}

}  // namespace quarnel::platform
