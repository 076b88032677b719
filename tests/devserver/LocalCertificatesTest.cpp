/*
 * Checks in a scratch folder named after the process that the server's private key is written with
 * owner-only access, and that generating certificates refuses to write through a symbolic link.
 */
#include "devserver/LocalCertificates.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace quarnel::devserver {
namespace {

namespace fs = std::filesystem;

class LocalCertificatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quarnel-certs-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(LocalCertificatesTest, TheKeyIsReadableByItsOwnerOnly) {
    const CertificateFiles files = LocalCertificates::Ensure(dir / "certs");
    struct stat info {};
    ASSERT_EQ(::stat(files.serverKey.c_str(), &info), 0);
    // The mask drops the file-type bits, leaving the permissions to compare.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_GT(fs::file_size(files.caCertificate), 0u);
}

TEST_F(LocalCertificatesTest, ALinkWhereAFileGoesIsRefusedNotWrittenThrough) {
    const fs::path outside = dir / "outside.txt";
    { std::ofstream(outside) << "keep me"; }
    const CertificateFiles first = LocalCertificates::Generate(dir / "certs", "Test CA", {"127.0.0.1"});
    // A first run lays down the files; the key is then swapped for a link to a file outside the
    // folder, so a second run that followed it would overwrite "keep me".
    fs::remove(first.serverKey);
    fs::create_symlink(outside, first.serverKey);

    EXPECT_THROW(LocalCertificates::Generate(dir / "certs", "Test CA", {"127.0.0.1"}), platform::IoError);
    std::ifstream in(outside);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep me");
}

}  // namespace
}  // namespace quarnel::devserver
