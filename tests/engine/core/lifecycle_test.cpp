/*
 * Pins down when the scene calls a component's lifecycle methods, and what happens to objects on
 * destruction, cloning and scene changes. Probe components append their calls to one shared list,
 * and the tests compare that list with the expected order. Waking and enabling happen at once,
 * whereas Start, updates and the removal of destroyed objects wait for a Step. The last test
 * covers transforms and their rotation conventions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HeadlessRuntime.h"
#include "engine/math/MathUtil.h"
#include <algorithm>
#include <cmath>

using Engine::Component;
using Engine::GameObject;

namespace {

// Shared by all probes, so that calls from several objects appear in one order. It outlives a
// test, and the fixture clears it before the next one.
std::vector<std::string> g_calls;

// Updates are counted and not listed, which keeps the expected call lists independent of the
// number of frames. The tag tells probes apart and is carried over to clones.
class LifecycleProbe : public Engine::Cloneable<LifecycleProbe> {
public:
    explicit LifecycleProbe(std::string tag = "p") : tag(std::move(tag)) {}
    std::string tag;
    int updates = 0;

protected:
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { ++updates; }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

// Destroys another object from inside its own update.
class Destroyer : public Component {
public:
    Engine::Ref<GameObject> victim;

protected:
    void Update() override {
        // Get gives null once the victim is gone, so later frames do nothing.
        if (auto* v = victim.Get()) scene().Destroy(*v);
    }
};

// A binding with nothing to do per frame.
class FramelessProbe : public Engine::Cloneable<FramelessProbe, LifecycleProbe> {
public:
    // Skipping frames drops Start along with Update, as the test for it shows.
    FramelessProbe() : Cloneable("q") { SkipFrames(); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Engine::HeadlessRuntime rt;
};

}  // namespace

TEST_F(LifecycleTest, OrderFromCreationToDestruction) {
    GameObject& o = rt.GetScene().CreateObject("o");
    LifecycleProbe& p = o.AddComponent<LifecycleProbe>();
    // Both calls are made inside AddComponent, because the object is already active.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    rt.Step();
    rt.Step();
    EXPECT_EQ(g_calls.back(), "p.Start");
    // The first Step brings Start and an update together, so two steps give two updates.
    EXPECT_EQ(p.updates, 2);
    o.SetActive(false);
    rt.Step();
    EXPECT_EQ(p.updates, 2) << "an inactive object gets no updates";
    o.SetActive(true);
    // The object was switched on again just before, which adds a second OnEnable but no second
    // Awake or Start. Destroy only marks the object; the Step below carries out OnDisable and then
    // OnDestroy.
    rt.GetScene().Destroy(o);
    EXPECT_FALSE(o.ActiveSelf() == false);  // still there until the frame ends
    rt.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.OnDisable", "p.OnEnable",
                                                 "p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(rt.GetScene().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, AComponentThatSkipsFramesGetsEverythingButTheFrames) {
    GameObject& o = rt.GetScene().CreateObject("o");
    o.AddComponent<FramelessProbe>();
    // The clone is a live object at once, so its Awake and OnEnable come before the first Step.
    GameObject& copy = rt.GetScene().Instantiate(o);
    rt.Step();
    rt.Step();
    EXPECT_EQ(o.GetComponent<FramelessProbe>()->updates, 0);
    EXPECT_EQ(copy.GetComponent<FramelessProbe>()->updates, 0) << "a copy skips the frames as well";
    o.SetActive(false);
    rt.GetScene().Destroy(copy);
    rt.Step();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "q.Start"), 0);
    // Two wake-ups, first the original and then the copy. The first OnDisable comes from switching
    // the original off, and the last two calls from destroying the copy.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"q.Awake", "q.OnEnable", "q.Awake", "q.OnEnable", "q.OnDisable",
                                                 "q.OnDisable", "q.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstActivated) {
    GameObject& parent = rt.GetScene().CreateObject("parent");
    parent.SetActive(false);
    // The child is active itself but sits under an inactive parent, and that is enough to hold
    // back its Awake.
    GameObject& child = rt.GetScene().CreateObject("child", &parent.transform());
    child.AddComponent<LifecycleProbe>("c");
    EXPECT_TRUE(g_calls.empty());
    parent.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentWakesButIsNotEnabled) {
    GameObject& o = rt.GetScene().CreateObject("o");
    o.SetActive(false);
    LifecycleProbe& p = o.AddComponent<LifecycleProbe>();
    // Disabled before the object first wakes: Awake still comes with the activation, while
    // OnEnable and Start wait until the component is enabled.
    p.SetEnabled(false);
    o.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake"}));
    rt.Step();
    EXPECT_EQ(p.updates, 0);
    p.SetEnabled(true);
    rt.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start"}));
    EXPECT_EQ(p.updates, 1);
}

TEST_F(LifecycleTest, DestroyDuringUpdateLeavesNothingDangling) {
    GameObject& victim = rt.GetScene().CreateObject("victim");
    GameObject& child = rt.GetScene().CreateObject("child", &victim.transform());
    child.AddComponent<LifecycleProbe>("child");
    Engine::Ref<LifecycleProbe> ref = &victim.AddComponent<LifecycleProbe>("victim");
    // The killer's update destroys the victim in the middle of the frame, while the scene is still
    // going through its objects.
    rt.GetScene().CreateObject("killer").AddComponent<Destroyer>().victim = &victim;
    rt.Step();
    EXPECT_FALSE(ref) << "the reference turns empty once the object is gone";
    // The child goes with its parent, so the killer is what remains.
    EXPECT_EQ(rt.GetScene().ObjectCount(), 1u);
    // Children are torn down before their parent.
    const auto childDestroyed = std::find(g_calls.begin(), g_calls.end(), "child.OnDestroy");
    const auto victimDestroyed = std::find(g_calls.begin(), g_calls.end(), "victim.OnDestroy");
    ASSERT_NE(childDestroyed, g_calls.end());
    EXPECT_LT(childDestroyed, victimDestroyed);
    // One more frame, in which the killer's own reference is empty and must do nothing.
    rt.Step();
}

TEST_F(LifecycleTest, DestroyingTheOwnerCancelsItsSubscriptions) {
    GameObject& o = rt.GetScene().CreateObject("o");
    LifecycleProbe& p = o.AddComponent<LifecycleProbe>();
    int ticks = 0;
    // The callback writes to a local variable, so the subscription has to end before this test
    // does; AddTo ties it to the component.
    Engine::AddTo(rt.GetScheduler().EveryUpdate().Subscribe([&](std::uint64_t) { ++ticks; }), p);
    rt.Step();
    EXPECT_EQ(ticks, 1);
    rt.GetScene().Destroy(o);
    rt.Step();
    // Taken after the frame that removes the object, so the test does not depend on whether that
    // frame still ticks.
    const int after = ticks;
    rt.RunFor(0.5f);
    EXPECT_EQ(ticks, after);
}

TEST_F(LifecycleTest, InstantiateClonesTreeAndCloneableComponents) {
    GameObject& original = rt.GetScene().CreateObject("dart");
    original.transform().SetLocalPosition({1, 2, 3});
    GameObject& grip = rt.GetScene().CreateObject("grabber", &original.transform());
    grip.SetActive(false);
    original.AddComponent<LifecycleProbe>("tpl");
    // Drops the calls of the original, so what is listed at the end belongs to the copy.
    g_calls.clear();
    GameObject& copy = rt.GetScene().Instantiate(original);
    EXPECT_EQ(copy.Name(), "dart");
    EXPECT_EQ(copy.transform().LocalPosition(), glm::vec3(1, 2, 3));
    ASSERT_NE(copy.FindChild("grabber"), nullptr);
    // The child's own inactive flag is copied, not just its name and place in the tree.
    EXPECT_FALSE(copy.FindChild("grabber")->ActiveSelf());
    ASSERT_NE(copy.GetComponent<LifecycleProbe>(), nullptr);
    EXPECT_NE(copy.GetComponent<LifecycleProbe>(), original.GetComponent<LifecycleProbe>());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"tpl.Awake", "tpl.OnEnable"}));
}

TEST_F(LifecycleTest, SceneChangeKeepsPersistentObjects) {
    GameObject& keep = rt.GetScene().CreateObject("keep");
    rt.GetScene().CreateObject("child", &keep.transform());
    // Keeping the root keeps its child too, although the child was not marked itself.
    rt.GetScene().DontDestroyOnLoad(keep);
    rt.GetScene().CreateObject("level");
    rt.GetScene().Clear();
    EXPECT_NE(rt.GetScene().Find("keep"), nullptr);
    EXPECT_NE(keep.FindChild("child"), nullptr);
    EXPECT_EQ(rt.GetScene().Find("level"), nullptr);
}

TEST(TransformTest, HierarchyEulerAndLookRotation) {
    Engine::HeadlessRuntime rt;
    GameObject& parent = rt.GetScene().CreateObject("parent");
    GameObject& child = rt.GetScene().CreateObject("child", &parent.transform());
    parent.transform().SetLocalPosition({1, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 0, 90});  // x axis turns to y
    // Turned by 90 degrees around z, the child's (1, 0, 0) becomes (0, 1, 0); adding the parent's
    // (1, 0, 0) gives (1, 1, 0) in the world.
    child.transform().SetLocalPosition({1, 0, 0});
    const glm::vec3 p = child.transform().Position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    // SetPosition takes world coordinates, so the local position has to be worked back through the
    // parent's rotation and offset.
    child.transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(child.transform().Position().x, 0, 1e-5);

    // Euler degrees round-trip, z then x then y.
    const glm::vec3 e(30, 40, 50);
    child.transform().SetLocalEulerAngles(e);
    const glm::vec3 back = child.transform().LocalEulerAngles();
    EXPECT_NEAR(back.x, e.x, 1e-3);
    EXPECT_NEAR(back.y, e.y, 1e-3);
    EXPECT_NEAR(back.z, e.z, 1e-3);
    // A positive y rotation turns forward (+z) to the right (+x).
    const glm::vec3 f = Engine::Math::Euler(0, 90, 0) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1, 1e-5);
    // The direction (0, 1, 1) is not of length 1; forward turns into its normalized form, with y
    // and z both the square root of 0.5.
    const glm::vec3 look = Engine::Math::LookRotation({0, 1, 1}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(look.y, std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(look.z, std::sqrt(0.5f), 1e-5);
}
