/*
 * Runs WebClient with the curl transport against loopback servers and checks delivery, error
 * reporting, parallel requests, certificate checks and lifetime. Send in the fixture ties a
 * request to a shared Outcome that the callback fills; Finish then runs frames until that has
 * happened or ten seconds have passed. Answers are delivered while the runtime steps, so a test
 * that sends must also run frames before it looks at the result. The client has to go before the
 * server, whose shutdown waits for idle connections.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "engine/net/WebClient.h"
#include "engine/platform/native/CurlHttpTransport.h"
#include "engine/net/Frames.h"
#include "engine/net/LoopbackServer.h"
#include "engine/net/TestCertificate.h"

using Engine::Net::WebClient;
using Engine::Net::WebRequest;
using Engine::Net::WebResponse;
using Testing::Reply;

namespace {

// What one request's callback saw.
struct Outcome {
    // A count instead of a flag, so that a second answer to the same request would show.
    int calls = 0;
    WebResponse response;
    bool Done() const { return calls > 0; }
};

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetConsole(false);
        runtime = std::make_unique<Engine::HeadlessRuntime>(Options());
        client = std::make_unique<WebClient>(Engine::Native::CreateCurlTransport());
    }
    void TearDown() override {
        // Closes the client's connections first; the server member is destroyed after TearDown and
        // would otherwise wait for an idle one.
        client.reset();
        runtime.reset();
    }

    Engine::RuntimeOptions Options() const {
        Engine::RuntimeOptions o;
        o.dataDir = dir.path.string();
        return o;
    }

    // The callback shares ownership of the outcome, so a late answer still writes to valid memory
    // after a test has given up on it.
    std::shared_ptr<Outcome> Send(WebRequest request) {
        auto out = std::make_shared<Outcome>();
        client->Send(std::move(request), [out](WebResponse r) {
            ++out->calls;
            out->response = std::move(r);
        });
        return out;
    }
    std::shared_ptr<Outcome> Get(const std::string& url) { return Send({"GET", url, "", {}}); }
    bool Finish(const std::shared_ptr<Outcome>& out) {
        return Testing::RunFramesUntil(*runtime, [&] { return out->Done(); });
    }

    Testing::TempDir dir{"net"};
    std::unique_ptr<Engine::HeadlessRuntime> runtime;
    std::unique_ptr<WebClient> client;
    Testing::LoopbackServer server;
};

TEST_F(WebClientTest, PostCarriesRawBodyAndHeadersAndAnswersOnceInALaterFrame) {
    server.On("/echo", [](const Testing::Received& r) { return Reply{201, "got " + r.body, "text/plain"}; });
    const std::string body = "{\"a\": 1, \"text\": \"\xc3\xa9\"}";
    auto out = Send({"POST", server.Url() + "/echo", body, {{"Content-Type", "application/json"}, {"X-Game", "darts"}}});
    EXPECT_FALSE(out->Done()) << "a request never answers inside Send";
    ASSERT_TRUE(Finish(out));
    // Extra frames after the answer give a duplicate callback the chance to appear.
    runtime->RunFor(0.2f);
    EXPECT_EQ(out->calls, 1);
    EXPECT_EQ(out->response.status, 201);
    EXPECT_EQ(out->response.body, "got " + body);
    EXPECT_FALSE(out->response.IsError());

    auto got = server.Requests().at(0);
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.body, body);
    EXPECT_EQ(got.headers.find("Content-Type")->second, "application/json");
    EXPECT_EQ(got.headers.find("X-Game")->second, "darts");
    // curl can add "Expect: 100-continue" to a POST by itself and hold the body back until the
    // server agrees.
    EXPECT_EQ(got.headers.count("Expect"), 0u);
    EXPECT_EQ(client->InFlight(), 0u);
}

TEST_F(WebClientTest, ErrorStatusesFailWithTheStatusAndKeepTheBody) {
    server.On("/boom", Reply{500, "{\"error\": \"kaputt\"}"});
    struct Case {
        std::string path;
        long status;
        std::string error;
    };
    // The path /nothing was not scripted, so the server's own 404 answers it, with a JSON body
    // that must be kept too.
    for (const Case& c : {Case{"/boom", 500, "HTTP 500 Internal Server Error"}, Case{"/nothing", 404, "HTTP 404 Not Found"}}) {
        auto out = Get(server.Url() + c.path);
        ASSERT_TRUE(Finish(out)) << c.path;
        EXPECT_EQ(out->response.status, c.status);
        EXPECT_EQ(out->response.error, c.error);
        EXPECT_FALSE(out->response.networkError);
        EXPECT_FALSE(out->response.body.empty());
    }
}

TEST_F(WebClientTest, NetworkFailuresAnswerWithTheTransportsDescription) {
    int closedPort;
    {
        Testing::LoopbackServer gone;
        // The port was free a moment ago and its server is gone at the end of the block, so a
        // connection to it finds no listener.
        closedPort = gone.Port();
    }
    // No HTTP answer exists in these three cases: nobody listens, the text is no URL, and the
    // scheme is not HTTP. The status is therefore 0 rather than an error code.
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(closedPort) + "/x", std::string("no url at all"),
                                  std::string("file:///etc/passwd")}) {
        auto out = Get(url);
        ASSERT_TRUE(Finish(out)) << url;
        EXPECT_TRUE(out->response.IsError()) << url;
        EXPECT_TRUE(out->response.networkError) << url;
        EXPECT_EQ(out->response.status, 0) << url;
        EXPECT_TRUE(out->response.body.empty()) << url;
    }
}

TEST_F(WebClientTest, SeveralRequestsAreInFlightAtOnce) {
    // Each answer waits until all three requests have reached the server, so
    // a client that sent them one after the other would never finish.
    server.On("/together", [this](const Testing::Received&) {
        // The wait gives up after ten seconds and answers 503, so a failure ends in a wrong body
        // or a time-out instead of a hang.
        return server.WaitForRequests(3) ? Reply{200, "ok"} : Reply{503, "alone"};
    });
    std::vector<std::shared_ptr<Outcome>> outs;
    for (int i = 0; i < 3; ++i) outs.push_back(Get(server.Url() + "/together"));
    EXPECT_EQ(client->InFlight(), 3u);
    ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] {
        return std::all_of(outs.begin(), outs.end(), [](const auto& o) { return o->Done(); });
    }));
    for (const auto& o : outs) EXPECT_EQ(o->response.body, "ok");
}

TEST_F(WebClientTest, ACallbackMayStartTheNextRequest) {
    server.On("/first", Reply{200, "1"});
    server.On("/second", Reply{200, "2"});
    std::string seen;
    client->Send({"GET", server.Url() + "/first", "", {}}, [&](WebResponse r) {
        seen += r.body;
        // Sent while the first answer is still being delivered. The text becomes "12" when both
        // callbacks run once and in this order.
        client->Send({"GET", server.Url() + "/second", "", {}}, [&](WebResponse r2) { seen += r2.body; });
    });
    ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return seen == "12"; }));
}

TEST_F(WebClientTest, HttpsTrustsOnlyVerifiedCertificatesOrTheExtraCaFile) {
    Testing::TestCertificate cert(dir.path);
    Testing::LoopbackServer secure(cert.certFile, cert.keyFile);
    secure.On("/hello", Reply{200, "secure"});

    auto refused = Get(secure.Url("https") + "/hello");
    ASSERT_TRUE(Finish(refused));
    EXPECT_TRUE(refused->response.networkError);
    EXPECT_NE(refused->response.error.find("certificate"), std::string::npos) << refused->response.error;

    client->SetExtraCaFile(cert.certFile);
    auto trusted = Get(secure.Url("https") + "/hello");
    ASSERT_TRUE(Finish(trusted));
    EXPECT_FALSE(trusted->response.IsError()) << trusted->response.error;
    EXPECT_EQ(trusted->response.body, "secure");

    // The previous request succeeded, so for this one to fail the new setting must apply at once
    // and no connection from before may be reused.
    client->SetExtraCaFile((dir.path / "missing.pem").string());
    auto badFile = Get(secure.Url("https") + "/hello");
    ASSERT_TRUE(Finish(badFile));
    EXPECT_TRUE(badFile->response.networkError);
    client.reset();  // hang up before the server goes, or it waits for the idle connection
}

TEST_F(WebClientTest, RequestsDieWithTheRuntimeThatDroveThem) {
    server.On("/late", Reply{200, "late"});
    auto orphan = Get(server.Url() + "/late");
    runtime.reset();  // the game ends before the answer arrives
    EXPECT_EQ(client->InFlight(), 0u);

    // The client is kept and has to work with the new runtime.
    runtime = std::make_unique<Engine::HeadlessRuntime>(Options());
    auto next = Get(server.Url() + "/late");
    ASSERT_TRUE(Finish(next));
    EXPECT_EQ(next->response.body, "late");
    // Checked after another request has gone through, so the orphan had frames in which to turn
    // up. Its callback is dropped, not called with an error.
    EXPECT_EQ(orphan->calls, 0);
}

}  // namespace
