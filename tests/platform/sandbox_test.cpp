// The sandbox SDKs on a headless runtime.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "engine/net/Frames.h"
#include "platform/DeviceServices.h"
#include "platform/JsonLinesEventLog.h"
#include "platform/SandboxGameServices.h"
#include "platform/ScriptedPresenters.h"
#include "server/src/services/SandboxTokens.h"

namespace {

using namespace Darts;

// These tests run the desktop and sandbox replacements of platform services: opening addresses,
// sign-in with achievements, the event log and sharing. Sign-in, achievements and sharing answer
// through callbacks that arrive while the headless runtime runs frames, so a call is followed by
// RunUntil or RunFor before its result is read. The event log needs no frames, and its file is
// read straight after the calls.
TEST(UrlOpener, OnlyPlainWebAddressesAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://darts.example/store?id=1", true}, {"http://127.0.0.1:47800/", true},
        {"file:///etc/passwd", false},              {"javascript:alert(1)", false},
        {"https://", false},                        {"https:///path", false},
        {"https://a.example/ b", false},            {"https://a.example/\n--help", false},
        {"-https://a.example", false},              {"HTTPS://a.example", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(IsOpenableUrl(url), ok) << url;
    // A refused address never reaches the opener program.
    SystemUrlOpener opener("/nonexistent/opener");
    Engine::Log::SetConsole(false);
    EXPECT_FALSE(opener.OpenUrl("javascript:alert(1)"));
    EXPECT_FALSE(opener.OpenUrl("https://a.example/"));  // the program is missing: said, not pretended
}

class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetConsole(false); }
    Testing::TempDir dir{"sandbox"};
};

TEST_F(SandboxTest, GoogleSignInNeedsTheChooserOnceAndItsCodeIsOneTheServerAccepts) {
    Engine::RuntimeOptions o;
    o.dataDir = dir.path.string();
    Engine::HeadlessRuntime runtime(o);
    ScriptedAccountChooser chooser;
    // The fixed clock makes the issue time predictable: the same number comes back as "iat" below.
    // The secret has to equal the one given to Verify.
    SandboxGameServices gs(chooser, nullptr, "secret", [] { return std::int64_t{1'741'176'000}; });
    gs.Activate({true, false});
    // Turns the callback into a return value by running frames until it has fired. If it does not
    // fire within the limit the result is InternalError, which none of the checks expects, so a
    // lost callback fails the test.
    auto signIn = [&](SignInMode mode) {
        std::optional<SignInStatus> status;
        gs.SignIn(mode, [&](SignInStatus s) { status = s; });
        runtime.RunUntil([&] { return status.has_value(); }, 1);
        return status.value_or(SignInStatus::InternalError);
    };
    // Nothing is remembered yet and Silent may not ask, so the caller is told that a prompt is
    // needed.
    EXPECT_EQ(signIn(SignInMode::Silent), SignInStatus::UiSignInRequired);
    // The chooser has no answer set, which counts as the player closing it.
    EXPECT_EQ(signIn(SignInMode::AllowPrompt), SignInStatus::Canceled);
    chooser.answer = SandboxAccount{"acc-1", "Robin"};
    EXPECT_EQ(signIn(SignInMode::AllowPrompt), SignInStatus::Success);
    auto code = gs.GetServerAuthCode();
    ASSERT_TRUE(code);
    EXPECT_FALSE(gs.GetServerAuthCode()) << "a code is handed out once";
    auto payload = TournamentServer::SandboxTokens::Verify("secret", *code);
    ASSERT_TRUE(payload);
    EXPECT_EQ((*payload)["sub"], "acc-1");
    EXPECT_EQ((*payload)["iat"], 1'741'176'000);
    // The same code under another secret is refused, so the payload above was accepted for its
    // signature and not just because it could be read.
    EXPECT_FALSE(TournamentServer::SandboxTokens::Verify("other", *code));

    // The account is remembered: a silent sign-in works without the chooser.
    const int asked = chooser.asked;
    EXPECT_EQ(signIn(SignInMode::Silent), SignInStatus::Success);
    // The chooser still has an answer set, so only the unchanged count proves that it was not
    // consulted.
    EXPECT_EQ(chooser.asked, asked);

    std::optional<bool> done;
    // One call adds both steps, and the list read back afterwards must show the achievement
    // unlocked with currentSteps at 2.
    gs.IncrementAchievement("bulls", 2, [&](bool ok) { done = ok; });
    runtime.RunUntil([&] { return done.has_value(); }, 1);
    std::vector<AchievementState> list;
    gs.LoadAchievements([&](std::vector<AchievementState> l) { list = std::move(l); });
    // The list is its own signal: the wait ends when it has an entry, and if it stays empty the
    // size check below fails.
    runtime.RunUntil([&] { return !list.empty(); }, 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].unlocked);
    EXPECT_EQ(list[0].currentSteps, 2);

    // Signing out also forgets the account, so Silent is back to needing a prompt.
    gs.SignOut();
    EXPECT_EQ(signIn(SignInMode::Silent), SignInStatus::UiSignInRequired);
}

TEST_F(SandboxTest, EventsAreWrittenAsJsonLinesWithoutTheReceipt) {
    // The test does not create the "state" folder, so the log has to.
    const std::string path = (dir.path / "state" / "events.jsonl").string();
    JsonLinesEventLog log(path, [] { return std::int64_t{42}; });
    log.DesignEvent("match_start:bonus_attack", 50.0f);
    log.ResourceEvent(ResourceFlow::Sink, "cash", 50, "entry_fee", "entry_fee");
    log.BusinessEvent("EUR", 499, "pack", "pack", "eyJzdG9yZSI6InNhbmRib3gifQ.c2lnbmF0dXJl");
    // The log object is still alive here, so each line must have reached the file by the time its
    // call returned.
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["sdk"], "analytics");
    EXPECT_EQ(lines[0]["value"], 50.0);
    EXPECT_EQ(lines[1]["flow"], "sink");
    EXPECT_EQ(lines[2]["time"], 42);
    // Looks for the part of the receipt after the dot, which must not appear in the "cart" field.
    EXPECT_EQ(lines[2]["cart"].get<std::string>().find("c2lnbmF0dXJl"), std::string::npos);
}

TEST_F(SandboxTest, SharingSavesThePictureAndTheTextToANewFolderAndOpensIt) {
    Engine::RuntimeOptions o;
    o.dataDir = dir.path.string();
    Engine::HeadlessRuntime runtime(o);
    const auto picture = dir.path / "result.png";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before Share reads it. The content need not be a real image.
    std::ofstream(picture) << "PNG";
    std::vector<std::string> opened;
    SandboxShare share((dir.path / "shared").string(), [&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    std::vector<bool> answers;
    share.Share(picture.string(), "I scored 1240!", [&](bool ok) { answers.push_back(ok); });
    // A missing picture answers false and opens no folder, which is why two calls give two answers
    // but one opened path.
    share.Share((dir.path / "missing.png").string(), "lost", [&](bool ok) { answers.push_back(ok); });
    runtime.RunFor(0.1f);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    ASSERT_EQ(opened.size(), 1u);
    // The copy keeps the file name of the picture, and the text lies beside it in the same folder.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(opened[0]) / "result.png"));
    std::ifstream text(std::filesystem::path(opened[0]) / "text.txt");
    std::string line;
    std::getline(text, line);
    EXPECT_EQ(line, "I scored 1240!");
    // Paths are opened only when they are what they say.
    SystemUrlOpener opener("/nonexistent/opener");
    // The first path is refused for not being absolute, the second is absolute but names nothing
    // that exists.
    EXPECT_FALSE(opener.OpenLocalPath("relative/folder"));
    EXPECT_FALSE(opener.OpenLocalPath((dir.path / "nothing-here").string()));
}

}  // namespace
