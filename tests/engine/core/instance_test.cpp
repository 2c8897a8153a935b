/*
 * Checks how Engine::Instance finds or makes the single object of a class, and how the log filters
 * its lines. The accessor returns a registered instance if there is one, then looks in the scene,
 * then uses a registered template, and otherwise creates a bare object. The tests tell these ways
 * apart by the log line, by the origin text and by a count of Init calls. Console output and the
 * log's filters are shared by the whole process, so tests restore what they change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Instance.h"

namespace {

// origin keeps "bare" unless the code that places the component changes it. inits shows whether
// Init ran, and that it did not run twice.
class Jukebox : public Engine::Singleton<Jukebox> {
public:
    static constexpr std::string_view ClassName = "Jukebox";
    int inits = 0;
    std::string origin = "bare";

protected:
    void Init() override { ++inits; }
};

// Collects log lines while it exists. The listener holds a pointer to this object, so it must not
// be copied or moved. sub is declared after lines and so is destroyed before them.
struct LogLines {
    std::vector<std::string> lines;
    Engine::Rx::Subscription sub = Engine::Log::AddListener([this](Engine::Log::Level, const std::string& l) {
        lines.push_back(l);
    });
    bool Has(const std::string& text) const {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetConsole(false); }
    void TearDown() override { Engine::Log::SetConsole(true); }
    Engine::HeadlessRuntime rt;
    LogLines log;
};

}  // namespace

TEST_F(InstanceTest, CreatesBareObjectOnceAndKeepsItAcrossSceneChanges) {
    Jukebox* a = Engine::Instance<Jukebox>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject().Name(), "Jukebox");
    EXPECT_EQ(a->inits, 1);
    EXPECT_TRUE(log.Has("INSTANCE CREATED: Jukebox"));
    // A scene change normally removes objects; the instance has to survive it with the same
    // address and without a second Init.
    rt.GetScene().Clear();
    EXPECT_EQ(Engine::Instance<Jukebox>(), a);
    EXPECT_EQ(a->inits, 1);
}

TEST_F(InstanceTest, PrefersSceneInstanceThenTemplate) {
    rt.Templates().Register("Jukebox", [](Engine::Scene& scene, Engine::Transform* parent) -> Engine::GameObject& {
        auto& root = scene.CreateObject("JukeboxFromTemplate", parent);
        // While the root is inactive, adding the component does not wake it, so origin is set
        // before Init runs.
        root.SetActive(false);  // woken by the accessor, like a prefab
        root.AddComponent<Jukebox>().origin = "template";
        return root;
    });
    Jukebox* made = Engine::Instance<Jukebox>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->origin, "template");
    EXPECT_EQ(made->inits, 1);
    EXPECT_TRUE(log.Has("INSTANCE CREATED FROM TEMPLATE: Jukebox"));
}

TEST_F(InstanceTest, FindsUnregisteredInstanceInScene) {
    auto& holder = rt.GetScene().CreateObject("holder");
    // An inactive holder keeps the component from waking and registering itself, so the accessor
    // has to search the scene, and then wakes what it finds.
    holder.SetActive(false);
    holder.AddComponent<Jukebox>().origin = "scene";
    Jukebox* found = Engine::Instance<Jukebox>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->origin, "scene");
    EXPECT_EQ(found->inits, 1);
    EXPECT_TRUE(log.Has("INSTANCE FOUND IN SCENE: Jukebox"));
}

TEST_F(InstanceTest, SecondInstanceDoesNotTakeOverAndQuitClearsRegistration) {
    Jukebox* first = Engine::Instance<Jukebox>();
    auto& other = rt.GetScene().CreateObject("other").AddComponent<Jukebox>();
    // The second component wakes on an active object, but the place is taken, so its Init is
    // skipped.
    EXPECT_EQ(other.inits, 0);
    EXPECT_EQ(Engine::Instance<Jukebox>(), first);
    rt.Quit();
    // ExistingInstance looks without creating, so it can show that quitting left nothing
    // registered.
    EXPECT_EQ(Engine::ExistingInstance<Jukebox>(), nullptr);
}

TEST(LogTest, SecretsAreMaskedAndErrorsOnlyFilters) {
    Engine::Log::SetConsole(false);
    LogLines log;
    Engine::Log::AddSecret("tok_123456789");
    Engine::Log::Info("LOGIN OK tok_123456789 done");
    Engine::Log::SetErrorsOnly(true);
    Engine::Log::Info("hidden info");
    Engine::Log::Error("shown error");
    // The filter and the list of secrets are static, and left in place they would alter the lines
    // that later tests see.
    Engine::Log::SetErrorsOnly(false);
    Engine::Log::ClearSecrets();
    Engine::Log::SetConsole(true);
    // Two of the three lines arrive: the info line sent while the errors-only filter was on never
    // reaches the listener.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "LOGIN OK *** done");
    EXPECT_EQ(log.lines[1], "shown error");
}
