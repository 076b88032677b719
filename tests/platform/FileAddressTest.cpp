#include "platform/core/Error.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/web/FileAddress.h"
#include "platform/web/WebRequest.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace quarnel::platform {
namespace {

namespace fs = std::filesystem;

// Local file addresses below the installation's read-only directory and the
// data directory, read through web requests.
class FileAddressTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so dir must stay ahead of the two
    // folders built from it.
    fs::path dir = fs::temp_directory_path() /
                   ("quarnel-file-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path readonly = dir / "readonly";
    fs::path data = dir / "data";

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(readonly);
        fs::create_directories(data);
        Application::Configure(readonly, data);
    }
    // remove_all deletes a symlink itself and does not follow it, which matters for the link back
    // to dir that one test creates.
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode and the string's own length keep each byte as given, zero bytes included.
    void Write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // Returns the request whether or not it succeeded, so the caller can look at the result and
    // the error.
    static WebRequestPtr Read(const std::string& address) {
        auto request = WebRequest::Get(address);
        request->SendBlocking();
        return request;
    }
};

TEST_F(FileAddressTest, ReadsShippedAndStoredFilesWhateverTheirNames) {
    // The length is given because the literal contains a zero byte, at which the constructor would
    // otherwise stop. The byte 0xff is not valid UTF-8, so text() has to hand the bytes over
    // unchanged.
    const std::string binary("a\0b\xff\n", 5);
    Write(readonly / "dir with space/50%?#x.dat", binary);
    Write(data / "ResourceList.dat", "{}");

    // The name holds a space, %, ? and #, which FromPath has to escape; a bare ? would start the
    // query and cut the path short.
    auto shipped = Read(FileAddress::FromPath(readonly / "dir with space/50%?#x.dat"));
    EXPECT_EQ(shipped->result(), WebResult::Success) << shipped->error();
    EXPECT_EQ(shipped->text(), binary);

    // The cache stamp the server addresses carry does not change the file.
    auto stamped = Read("file://" + (data / "ResourceList.dat").string() + "?45000.5");
    EXPECT_EQ(stamped->text(), "{}");

    // An asynchronous send of a local file completes in the sending call.
    Engine engine;
    // The engine is never stepped, so the request cannot owe its completion to a later frame.
    auto async = WebRequest::Get(FileAddress::FromPath(data / "ResourceList.dat"))->SendWebRequest();
    EXPECT_TRUE(async->isDone());
    EXPECT_EQ(async->text(), "{}");
}

TEST_F(FileAddressTest, WhatCannotBeReadFailsAsAConnectionError) {
    // This file exists, so the addresses that point to it fail because of where it lies and not
    // because it is missing.
    Write(dir / "outside.txt", "secret");
    // A path through this link begins below the read-only folder but resolves to a file outside
    // it.
    fs::create_directory_symlink(dir, readonly / "link");
    fs::create_directories(readonly / "folder");
    // "%2e%2e" becomes ".." only after decoding, so the location has to be judged on the decoded
    // path. In the last address "relative" stands where the host belongs.
    const std::vector<std::string> addresses = {
        FileAddress::FromPath(readonly / "missing.dat"),
        FileAddress::FromPath(readonly / "folder"),
        FileAddress::FromPath(dir / "outside.txt"),
        "file://" + (readonly / "../outside.txt").string(),
        FileAddress::FromPath(readonly / "link/outside.txt"),
        "file://" + readonly.string() + "/%2e%2e/outside.txt",
        "file://relative/outside.txt",
    };
    for (const std::string& address : addresses) {
        auto request = Read(address);
        EXPECT_TRUE(request->isNetworkError()) << address;
        EXPECT_FALSE(request->isHttpError()) << address;
        EXPECT_TRUE(request->data().empty()) << address;
        EXPECT_EQ(request->error(), "cannot read " + address);
    }
}

TEST_F(FileAddressTest, FileAddressesAreOnlyRead) {
    Write(data / "notes.txt", "keep");
    // Building the request is allowed; the refusal comes on sending, and the file keeps its
    // content.
    auto post = WebRequest::Post(FileAddress::FromPath(data / "notes.txt"), "overwrite", "text/plain");
    EXPECT_THROW(post->SendBlocking(), StateError);
    std::ifstream in(data / "notes.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");

    // A request can be sent once, even when the first send succeeded.
    auto twice = Read(FileAddress::FromPath(data / "notes.txt"));
    EXPECT_THROW(twice->SendBlocking(), StateError);
}

TEST_F(FileAddressTest, AddressesBecomePathsOnlyWhenWellFormed) {
    struct Case {
        std::string address;
        std::optional<fs::path> path;
    };
    // Only the text is examined, so the paths need not exist. In the third case the part from ? on
    // is dropped and %20 becomes a space, giving "/a/b c.dat". The rejected ones have a foreign
    // host, a cut or non-hex escape, an encoded zero byte or another scheme.
    const std::vector<Case> cases = {
        {"file:///a/b.dat", fs::path("/a/b.dat")},
        {"file://localhost/a/b.dat", fs::path("/a/b.dat")},
        {"file:///a/b%20c.dat?1#x", fs::path("/a/b c.dat")},
        {"file://a/b.dat", std::nullopt},
        {"file:///a/b%2", std::nullopt},
        {"file:///a/b%zz", std::nullopt},
        {"file:///a%00b", std::nullopt},
        {"https://host/a", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(FileAddress::ToPath(c.address), c.path) << c.address;
}

}  // namespace
}  // namespace quarnel::platform
