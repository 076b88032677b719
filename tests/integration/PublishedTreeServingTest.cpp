/*
 * Publishes a sample tree, serves it over HTTPS and compares what curl fetched with the files on
 * disk. The fixture builds the tree before each test and collects its relative paths, which
 * FetchAll requests and ReadTree compares. One test covers the tool's own server, including
 * refused paths, its request log and its shutdown; the other serves the same tree through nginx
 * and expects identical bytes.
 */
#include "integration/LocalServers.h"
#include "publish/PublishFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

// A published tree, and a file beside it that no server may hand out.
class PublishedTreeServingTest : public ::testing::Test {
protected:
    // Must stay declared before tree, whose initializer uses its path.
    TempFolder temp;
    fs::path tree = temp.path / "tree";
    std::vector<std::string> paths;

    void SetUp() override {
        WriteSource(temp.path / "source", SampleSource());
        publish::TreePublisher::Publish(Options(temp.path / "source", tree, "rv1"));
        WriteFile(temp.path / "secret.txt", "secret");
        for (const auto& [path, bytes] : ReadTree(tree)) paths.push_back(path);
    }
};

TEST_F(PublishedTreeServingTest, ServeHandsThePublishedTreeToCurlAndStopsOnSigterm) {
    ServeProcess serve(tree, temp.path / "certs");
    EXPECT_EQ(serve.baseAddress().rfind("https://127.0.0.1:", 0), 0u) << serve.baseAddress();

    ASSERT_EQ(FetchAll(serve.baseAddress(), serve.caFile(), paths, temp.path / "fetched"), 0);
    EXPECT_EQ(ReadTree(temp.path / "fetched"), ReadTree(tree));

    const std::string base = serve.baseAddress();
    EXPECT_EQ(StatusOf(base + "rv1/missing.dat", serve.caFile()), "404");
    EXPECT_EQ(StatusOf(base + "../secret.txt", serve.caFile()), "404");
    EXPECT_EQ(StatusOf(base + "rv1/../../secret.txt", serve.caFile()), "404");
    EXPECT_EQ(StatusOf(base + "%2e%2e/secret.txt", serve.caFile()), "404");
    // The base already ends in a slash, so this asks for a path starting with two slashes, such as
    // "//tmp/x/secret.txt", which a careless join with the root could take as absolute.
    EXPECT_EQ(StatusOf(base + "/" + (temp.path / "secret.txt").string().substr(1), serve.caFile()), "404")
        << "an absolute path is not served";

    // The system trust store does not hold the generated CA.
    EXPECT_EQ(Curl({"--output", "/dev/null", base + "ResourcePath_ANDROID.dat"}), 60) << "certificate problem";

    // Each request is logged: method, path without the stamp, status, bytes.
    bool sawVersionMap = false;
    bool sawMissing = false;
    const std::string versionMapLine =
        "GET /ResourcePath_ANDROID.dat 200 " + std::to_string(fs::file_size(tree / "ResourcePath_ANDROID.dat"));
    // Reads until no line arrives for half a second, so the server must still be running and all
    // requests must be done by now.
    while (auto line = serve.process().ReadLine(std::chrono::milliseconds(500))) {
        sawVersionMap = sawVersionMap || *line == versionMapLine;
        sawMissing = sawMissing || *line == "GET /rv1/missing.dat 404 0";
    }
    EXPECT_TRUE(sawVersionMap);
    EXPECT_TRUE(sawMissing);

    // Stop returns a raw wait status. A server that died from the signal, rather than handling it
    // and exiting with 0, would fail WIFEXITED.
    const int status = serve.process().Stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(PublishedTreeServingTest, NginxWithTlsServesTheSameBytesAsServe) {
    const auto nginx = NginxServer::Binary();
    if (!nginx) GTEST_SKIP() << "nginx is not installed";

    ServeProcess serve(tree, temp.path / "certs");
    // Uses the certificate folder that serve was given, because the fetches from nginx below are
    // checked against serve's CA file.
    NginxServer server(*nginx, tree, devserver::LocalCertificates::Ensure(temp.path / "certs"), temp.path / "nginx");

    ASSERT_EQ(FetchAll(serve.baseAddress(), serve.caFile(), paths, temp.path / "from-serve"), 0);
    ASSERT_EQ(FetchAll(server.baseAddress(), serve.caFile(), paths, temp.path / "from-nginx"), 0);
    const auto fromNginx = ReadTree(temp.path / "from-nginx");
    EXPECT_EQ(fromNginx.size(), paths.size());
    EXPECT_EQ(fromNginx, ReadTree(temp.path / "from-serve"));
    EXPECT_EQ(fromNginx, ReadTree(tree));
    EXPECT_EQ(StatusOf(server.baseAddress() + "rv1/missing.dat", serve.caFile()), "404");
}

}  // namespace
}  // namespace quarnel::integration
