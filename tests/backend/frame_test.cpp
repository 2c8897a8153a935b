/*
 * Tests the steps of a request in isolation, with no server or runtime: argument pairs become a
 * JSON object, the standard keys are laid over it, a POST is built from it, and a response is
 * turned into a Result. Each step gets its input directly, so rare cases such as broken text or
 * extreme nesting are easy to produce.
 */
#include <gtest/gtest.h>

#include "backend/RequestFrame.h"

using namespace Tandrel::Tournaments;
using Engine::Net::WebResponse;

namespace {

TEST(RequestFrame, PairListsKeepCompletePairsAndDropNoneValues) {
    // The second "a" overwrites the first, giving 2. The null drops "b", and the last key has no
    // partner.
    const Json p = Frame::ParametersFromPairs({"a", 1, "b", nullptr, "c", "x", "a", 2, "dangling"});
    EXPECT_EQ(p, Json::parse(R"({"a": 2, "c": "x"})"));
    EXPECT_EQ(Frame::ParametersFromPairs({}), Json::object());
    EXPECT_EQ(Frame::ParametersFromPairs({"only"}), Json::object());
}

TEST(RequestFrame, StandardKeysOverwriteTheCallersAndEmptyOnesStayOut) {
    Json p = Json::parse(R"({"locale": "xx-XX", "api_token": "mine", "game_id": "g0", "score": 3})");
    Frame::AddStandardKeys(p, std::string("tok"), "game", "de-DE");
    EXPECT_EQ(p, Json::parse(R"({"locale": "de-DE", "api_token": "tok", "game_id": "game", "score": 3})"));

    Json bare = Json::object();
    Frame::AddStandardKeys(bare, std::nullopt, "", "");
    EXPECT_EQ(bare, Json::object());
    // An empty token counts as no token, so only the game id is added.
    Frame::AddStandardKeys(bare, std::string(""), "g", "");
    EXPECT_EQ(bare, Json::parse(R"({"game_id": "g"})"));
}

TEST(RequestFrame, ThePostCarriesTheObjectAsJsonText) {
    const auto req = Frame::BuildPost("https://b.example/api", "/login", Json::parse(R"({"a": true, "b": [1, 2.5]})"));
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.url, "https://b.example/api/login");
    // Comparing parsed values keeps the test independent of key order and spacing.
    EXPECT_EQ(Json::parse(req.body), Json::parse(R"({"a": true, "b": [1, 2.5]})"));
    ASSERT_EQ(req.headers.size(), 1u);
    EXPECT_EQ(req.headers[0], (std::pair<std::string, std::string>{"Content-Type", "application/json"}));

    // A text that is not UTF-8 still goes out, as valid JSON.
    const auto odd = Frame::BuildPost("", "/x", Json{{"receipt", std::string("a\xff")}});
    // The byte 0xff cannot occur in UTF-8. The check is only that the body parses, not what stands
    // in that byte's place.
    EXPECT_TRUE(ParseJson(odd.body).has_value());
}

TEST(RequestFrame, AnswersBecomeResults) {
    struct Case {
        const char* what;
        WebResponse response;
        bool ok;
        std::optional<std::string> error;
    };
    // The last field is false for an answer that came from a server. Only the network case sets
    // it, together with status 0.
    auto http = [](long status, std::string body, std::string error = "") {
        return WebResponse{status, std::move(body), std::move(error), false};
    };
    // A transport or status error takes precedence over the body. After that the body must be an
    // object, and an "error" in it must be a text or null; the number 5 makes the whole answer
    // invalid. An empty 204 is no success either. Nesting past 32 levels gets a fixed message
    // instead of the body.
    const Case cases[] = {
        {"object", http(200, R"({"wallet": {"sc": 1}})"), true, std::nullopt},
        {"backend error", http(200, R"({"error": "Invalid personal_token", "user": {}})"), false,
         "Invalid personal_token"},
        {"null error", http(200, R"({"error": null})"), false, std::nullopt},
        {"error status with a JSON body",
         http(500, R"({"error": "database down"})", "HTTP 500 Internal Server Error"), false,
         "HTTP 500 Internal Server Error"},
        {"network", WebResponse{0, "", "Couldn't connect to server", true}, false, "Couldn't connect to server"},
        {"array", http(200, R"([{"a": 1}])"), false, R"(Invalid JSON: [{"a": 1}])"},
        {"html", http(200, "<html><body>Bad Gateway</body></html>"), false,
         "Invalid JSON: <html><body>Bad Gateway</body></html>"},
        {"empty", http(204, ""), false, "Invalid JSON: "},
        {"error not a text", http(200, R"({"error": 5})"), false, R"(Invalid JSON: {"error": 5})"},
        {"nested beyond the limit", http(200, "{\"a\":" + std::string(40000, '[') + std::string(40000, ']') + "}"),
         false, "Invalid JSON: nested deeper than 32 levels"},
    };
    for (const Case& c : cases) {
        const auto r = Frame::ReadAnswer(c.response);
        EXPECT_EQ(r.IsOk(), c.ok) << c.what;
        EXPECT_EQ(r.Error(), c.error) << c.what;
        if (!c.ok) {
            // A failed result can still be asked for its value and gives a null Json.
            EXPECT_EQ(r.Value(), Json()) << c.what;
        }
    }
}

TEST(RequestFrame, AnErrorPageIsCutToAReadableLengthBeforeAWholeLetter) {
    // 199 bytes, then a two-byte letter straddling the cut, then kilobytes more.
    const std::string page = std::string(199, 'x') + "\xc3\xa9" + std::string(5000, 'y');
    // The page has 199 + 2 + 5000 = 5201 bytes. A cut after 200 would split the two-byte letter,
    // so it moves back to 199, while the count in brackets still gives the full size.
    const auto r = Frame::ReadAnswer(WebResponse{200, page, "", false});
    EXPECT_EQ(r.Error(), "Invalid JSON: " + std::string(199, 'x') + "... (5201 bytes)");
    // A body of exactly the limit is shown whole, without dots or a byte count.
    const std::string exact(Frame::INVALID_JSON_SHOWN, 'z');
    EXPECT_EQ(Frame::ReadAnswer(WebResponse{200, exact, "", false}).Error(), "Invalid JSON: " + exact);
}

}  // namespace
