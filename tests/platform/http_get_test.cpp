// The polled GET: size limit, redirects and failures, against a local server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/desktop/HttpGet.h"
#include "services/LocalHttpServer.h"

namespace {

// Polls until the response is in (or 4 s pass).
platform::HttpResponse Fetch(const std::string& url) {
    // Built anew for each call, so no earlier request can be pending; Start would refuse a second
    // one.
    platform::HttpGet get;
    EXPECT_TRUE(get.Start(url));
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
        // Poll gives an empty result while the request runs. Once it hands over the response, the
        // object must already count as idle.
        if (auto r = get.Poll()) {
            EXPECT_FALSE(get.Busy());
            return *r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // ADD_FAILURE marks the test as failed without stopping it, so the caller goes on with a
    // default response.
    ADD_FAILURE() << "no response from " << url;
    return {};
}

class HttpGetTest : public ::testing::Test {
protected:
    // The handler calls Port() only when a request arrives, by which time server is fully
    // constructed. Reading server.Base() while this member is still being initialised would touch
    // an unfinished object.
    LocalHttpServer server{[this](const TestRequest& req, TestResponse& res) {
        if (req.path == "/exact") {
            res.body.assign(1 << 20, 'a');
        } else if (req.path == "/over") {
            res.body.assign((1 << 20) + 1, 'a');
        } else if (req.path == "/hop") {
            res.status = 302;
            res.headers["Location"] = "/exact";
        } else if (req.path == "/loop") {
            res.status = 302;
            res.headers["Location"] = "/loop";
        } else if (req.path == "/to-https") {
            res.status = 302;
            // Host, port and path match the target of /hop; only the scheme differs.
            res.headers["Location"] = "https://127.0.0.1:" + Port() + "/exact";
        } else {
            res.status = 404;
        }
    }};
    std::string Port() const { return server.Base().substr(server.Base().rfind(':') + 1); }
};

TEST_F(HttpGetTest, BodyUpToOneMebibyteIsAcceptedOneByteMoreIsRefused) {
    auto ok = Fetch(server.Base() + "/exact");
    EXPECT_TRUE(ok.completed);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body.size(), 1u << 20);

    auto over = Fetch(server.Base() + "/over");
    EXPECT_FALSE(over.completed);
    EXPECT_TRUE(over.body.empty());
    EXPECT_NE(over.error.find("larger than"), std::string::npos) << over.error;
}

TEST_F(HttpGetTest, RedirectsAreFollowedOnlyAFewTimesAndOnTheSameScheme) {
    auto hop = Fetch(server.Base() + "/hop");
    EXPECT_TRUE(hop.completed);
    // The 302 itself has no body, so a full mebibyte shows that the redirect's target was fetched.
    EXPECT_EQ(hop.body.size(), 1u << 20);

    EXPECT_FALSE(Fetch(server.Base() + "/loop").completed);
    EXPECT_FALSE(Fetch(server.Base() + "/to-https").completed);
}

TEST_F(HttpGetTest, NonHttpAddressesAreRefusedAndOneRequestRunsAtATime) {
    platform::HttpGet get;
    EXPECT_FALSE(get.Start("file:///etc/passwd"));
    EXPECT_FALSE(get.Start("ftp://127.0.0.1/"));
    EXPECT_TRUE(get.Start(server.Base() + "/exact"));
    // Nothing has polled the first request yet, so it still occupies the object.
    EXPECT_FALSE(get.Start(server.Base() + "/exact"));
    get.Cancel();
    EXPECT_FALSE(get.Busy());
}

TEST(HttpGet, RefusedConnectionIsAnIncompleteResponse) {
    auto r = Fetch("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/");
    EXPECT_FALSE(r.completed);
    // No status line ever arrived, so the status stays 0 and the error text alone tells what
    // happened. Start still succeeds here; the failure comes through Poll.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

}  // namespace
