#include <cmath>

#include "MatchFixture.h"
#include "app/match/HeadlessMatch.h"

using namespace DartsTest;

TEST_F(MatchFixture, TheClockCountsWholeSecondsDownToTheTimeOut) {
    std::vector<int> counted;
    auto s = clock->Counted.Subscribe([&](int r) { counted.push_back(r); });
    clock->StartClock();
    EXPECT_EQ(counted, std::vector<int>{180});
    EXPECT_EQ(gc->SecondsLeft(), 180);
    rt.RunFor(0.99f, DT);
    EXPECT_EQ(counted.size(), 1u);
    rt.RunFor(0.05f, DT);
    EXPECT_EQ(counted.back(), 179);
    EXPECT_EQ(gc->SecondsLeft(), 179);
    rt.RunFor(178.0f, DT);
    EXPECT_EQ(gc->SecondsLeft(), 1);
    EXPECT_FALSE(gc->IsTimeOut());
    rt.RunFor(1.0f, DT);
    EXPECT_TRUE(gc->IsTimeOut());
    EXPECT_EQ(gc->SecondsLeft(), 1);
    EXPECT_EQ(counted.back(), 0);
    const auto n = counted.size();
    EXPECT_EQ(n, 181u) << "every second once";
    rt.RunFor(3.0f, DT);
    EXPECT_EQ(counted.size(), n) << "nothing after 180";

    clock->StopClock();
    EXPECT_FALSE(clock->IsRunning());
    EXPECT_EQ(Darts::MatchClock::FormatClock(180), "<mspace=\"40em\">3:00</mspace>");
    EXPECT_EQ(Darts::MatchClock::FormatClock(9), "<mspace=\"40em\">0:09</mspace>");
    EXPECT_EQ(Darts::MatchClock::FormatClock(-3), "<mspace=\"40em\">0:00</mspace>");
}

TEST_F(MatchFixture, TheStageFitsTheBoardToTheScreen) {
    // The whole 540 x 960 screen is taller than half its height wide, so the
    // panel is narrowed to 480 pixels, centred: its right edge at pixel 510.
    const Engine::Rect panel = scene.stage->stagePanel;
    EXPECT_FLOAT_EQ(panel.x, 30.0f);
    EXPECT_FLOAT_EQ(panel.width, 480.0f);
    // The scene's camera shows 0.55 units above and below its centre, so pixel
    // 510 is 0.275 units right of it; the board's edge is at 0.23. The zoom is
    // atan(0.275) / atan(0.23) = 1.18710, for the size and the field of view (60) alike.
    EXPECT_NEAR(scene.camera->orthographicSize, 0.463313f, 1e-5f);
    EXPECT_NEAR(scene.camera->fieldOfView, 50.5433f, 1e-3f);
    // The board is centred in the panel, which is centred on the camera (0.2 below the board's first place).
    EXPECT_NEAR(board->transform().Position().y, -0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(board->transform().Position().x, 0.0f);
    EXPECT_FLOAT_EQ(board->transform().Position().z, 0.0f);
    // Camera and board now at one height: the throwing position moves to the board's.
    EXPECT_NEAR(gc->transform().Position().y, board->transform().Position().y, 1e-6f);
    EXPECT_FLOAT_EQ(gc->transform().Position().z, -2.4f);
    // The board's edge sits at the panel's right edge.
    const glm::vec3 edge = scene.camera->WorldToScreenPoint(board->transform().Position() + glm::vec3(0.23f, 0, 0));
    EXPECT_NEAR(edge.x, 510.0f, 2.0f);
}

TEST(HeadlessMatchTest, TheSameSeedPlaysTheSameMatch) {
    Engine::Log::SetConsole(false);
    std::vector<std::string> a, b;
    Darts::HeadlessMatchOptions options;
    options.seed = 42;
    const auto ra = Darts::RunHeadlessMatch(options, [&](const std::string& l) { a.push_back(l); });
    Darts::RunHeadlessMatch(options, [&](const std::string& l) { b.push_back(l); });
    ASSERT_TRUE(ra.finished);
    EXPECT_EQ(a, b);
    ASSERT_EQ(a.size(), 27u + 27u + 9u + 1u);
    EXPECT_EQ(a.front(), R"({"event":"rule","shot":0,"step":0,"target":"RING_OUTER","number":14})");
    EXPECT_EQ(a[1].rfind(R"({"event":"hit","shot":0,"throw":0,"number":14,"target":"RING_OUTER",)", 0), 0u);
    EXPECT_EQ(a.back(), R"({"event":"end","total":)" + std::to_string(ra.total) + R"(,"gameOver":"REGULAR"})");
    EXPECT_EQ(ra.gameOver, GameOverType::REGULAR);

    // Scattered aim: still a whole match, usually lower.
    options.accuracy = 0.2f;
    std::vector<std::string> c;
    const auto rc = Darts::RunHeadlessMatch(options, [&](const std::string& l) { c.push_back(l); });
    EXPECT_TRUE(rc.finished);
    EXPECT_LT(rc.total, ra.total);

    options.accuracy = 1.5f;
    EXPECT_THROW(Darts::RunHeadlessMatch(options, [](const std::string&) {}), std::invalid_argument);
}

// On 19.5:9 and taller screens half the height is wider than the screen: the
// board must still fit the width, number ring included.
TEST(StageTest, OnATallScreenTheBoardFitsTheWidth) {
    Engine::RuntimeOptions options = FreshDevice();
    options.screenWidth = 540;
    options.screenHeight = 1170;
    Engine::HeadlessRuntime rt(options);
    Engine::Log::SetConsole(false);
    RecordingPorts ports;
    Darts::MatchScene scene = Darts::BuildMatchScene(rt, ports.Ports());
    rt.Step(1.0f / 60.0f);
    const Engine::Rect panel = scene.stage->stagePanel;
    EXPECT_FLOAT_EQ(panel.x, 0.0f);
    EXPECT_FLOAT_EQ(panel.width, 540.0f);
    const glm::vec3 centre = scene.board->transform().Position();
    const glm::vec3 edge = scene.camera->WorldToScreenPoint(centre + glm::vec3(0.23f, 0, 0));
    EXPECT_NEAR(edge.x, 540.0f, 2.0f) << "the board's edge at the screen's";
    std::filesystem::remove_all(rt.App().PersistentDataPath());
}
