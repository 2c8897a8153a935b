// The match scene comes from its document at run time: a changed number in
// the document changes the game, and a broken document says what is wrong.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/match/MatchScene.h"
#include "app/match/PendingMatchServices.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "game/Board.h"
#include "game/Dart.h"

namespace {

// Builds whole matches from the match document and measures how they differ when one piece of its
// text is changed. A Game loads the shipped text, lets an edit function alter it, parses it and
// builds the scene in a runtime of its own; the tests then compare a shipped Game with an edited
// one, or expect the build to throw. The edits work on the raw text, so they depend on the exact
// spelling and spacing of the document. All simulation here advances in steps of DT.
constexpr float DT = 1.0f / 60.0f;

// One game built from one version of the match document.
struct Game {
    explicit Game(const std::function<std::string(const std::string&)>& edit = {}) : rt(Options()) {
        std::string text = *rt.GetResources().LoadText(Darts::MATCH_SCENE_DOCUMENT);
        if (edit) text = edit(text);
        scene = Darts::BuildMatchScene(rt, Engine::SceneDocument::Parse(text, "match.json"), services.Ports());
        rt.Step(DT);
    }
    static Engine::RuntimeOptions Options() {
        // Options runs while `rt` is being initialised, so the console is quiet before the runtime
        // exists.
        Engine::Log::SetConsole(false);
        Engine::RuntimeOptions o;
        o.dataDir = ::testing::TempDir();
        return o;
    }
    // Where a dart thrown straight (5.6 degrees up, 11.4 units a second) from the throwing plane lands.
    glm::vec3 LandingOfAStraightThrow() {
        Engine::GameObject* o = rt.Templates().Instantiate("Dart", rt.GetScene());
        auto* dart = o->GetComponent<Darts::Dart>();
        // Set before the dart's first frame, so that it already holds when the dart starts.
        dart->DoBlockStart = true;
        o->transform().SetPosition(scene.controller->transform().Position());
        rt.Step(DT);
        dart->Throw(5.6f, 0.0f, 11.4f);
        // A dart still flying after 3 s is recorded as a failure, but the position is returned all
        // the same.
        EXPECT_TRUE(rt.RunUntil([&] { return !dart->IsFlying(); }, 3.0f, DT));
        return o->transform().Position();
    }

    // Declared first and so destroyed last: the pointers in `scene` lead to objects that live in
    // this runtime.
    Engine::HeadlessRuntime rt;
    Darts::PendingMatchServices services;
    Darts::MatchScene scene;
};

// Replaces `from` (which must occur) by `to`.
std::function<std::string(const std::string&)> Replace(std::string from, std::string to) {
    // The strings are captured by copy because the function is called after Replace has returned.
    // Only the first occurrence is changed; if there is none, the test fails and the text passes
    // through unaltered.
    return [from, to](std::string text) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
}

}  // namespace

TEST(MatchScene, TheBoardsEdgeComesFromTheDocument) {
    float shippedLimit = 0;
    bool shippedOutside = false;
    {
        // The results are copied into plain variables because this Game and its board are gone at
        // the end of the block.
        Game shipped;
        const glm::vec3 centre = shipped.scene.board->transform().Position();
        // 0.25 lies between the two radii: beyond the shipped edge of 0.23, but inside the widened
        // one of 0.3.
        shippedOutside = shipped.scene.board->Evaluate(centre + glm::vec3(0.25f, 0, 0), false).outsideBoard;
        shippedLimit = shipped.scene.controller->dragLimitX;
    }
    EXPECT_TRUE(shippedOutside);
    EXPECT_FLOAT_EQ(shippedLimit, 0.23f) << "the drag limit is the board's edge";

    Game wider(Replace("\"boardRadius\": 0.23", "\"boardRadius\": 0.3"));
    const glm::vec3 centre = wider.scene.board->transform().Position();
    EXPECT_FALSE(wider.scene.board->Evaluate(centre + glm::vec3(0.25f, 0, 0), false).outsideBoard);
    EXPECT_FLOAT_EQ(wider.scene.controller->dragLimitX, 0.3f);
}

TEST(MatchScene, TheThrowDistanceMovesTheThrowingPlaneAndLengthensTheFlight) {
    glm::vec3 near, nearFrom;
    {
        Game shipped;
        nearFrom = shipped.scene.controller->transform().Position();
        near = shipped.LandingOfAStraightThrow();
    }
    EXPECT_FLOAT_EQ(nearFrom.z, -2.4f);
    Game farther(Replace("\"throwDistance\": 2.4", "\"throwDistance\": 3.0"));
    const glm::vec3 farFrom = farther.scene.controller->transform().Position();
    // The board face is at z = 0 and the player stands on the negative side, so a distance of 3.0
    // puts the plane at -3.0.
    EXPECT_FLOAT_EQ(farFrom.z, -3.0f);
    const glm::vec3 far = farther.LandingOfAStraightThrow();
    // Both land on the board face; the longer flight drops further.
    EXPECT_FLOAT_EQ(near.z, 0.0f);
    EXPECT_FLOAT_EQ(far.z, 0.0f);
    // Heights are taken relative to each release point, so only the flight counts. Leaving drag
    // aside, a forward speed of about 11.35 needs 0.21 s for 2.4 units and 0.26 s for 3.0.
    EXPECT_LT(far.y - farFrom.y, near.y - nearFrom.y);
}

TEST(MatchScene, ADocumentWithoutAPartOfTheMatchNamesIt) {
    try {
        // Renaming the object leaves the document valid as text, so the fault shows up when the
        // match looks for its parts, and the message must quote the missing name.
        Game broken(Replace("\"name\": \"Stage\"", "\"name\": \"Podium\""));
        ADD_FAILURE() << "a match without its stage was built";
    } catch (const Engine::SceneDocumentError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Stage\""), std::string::npos) << e.what();
    }
}
