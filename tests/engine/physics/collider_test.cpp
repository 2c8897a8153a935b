/*
 * Casts rays at sphere, box and capsule colliders in a headless scene and checks whether and where
 * they hit. Each test gets a fresh runtime from the fixture, adds shapes through Make, and asks
 * either one collider or the scene-wide Physics::Raycast. A hit carries distance, point and
 * collider; a miss is an empty result. The expected numbers follow from the positions, sizes and
 * transforms set just before, so changing a setup value means working them out again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/HeadlessRuntime.h"
#include "engine/physics/Collider.h"

using Engine::Ray;

namespace {

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : rt(Options()) {}
    static Engine::RuntimeOptions Options() {
        Engine::RuntimeOptions o;
        o.dataDir = (std::filesystem::temp_directory_path() / "darts-physics-test").string();
        return o;
    }
    template <class T>
    T& Make(glm::vec3 pos) {
        auto& o = rt.GetScene().CreateObject("shape");
        o.transform().SetPosition(pos);
        return o.AddComponent<T>();
    }
    Engine::HeadlessRuntime rt;
};

// The origin is at z = -10 and the direction has length 1, so a surface met at z gives distance z
// + 10.
const Ray ALONG_Z{{0, 0, -10}, {0, 0, 1}};

}  // namespace

TEST_F(PhysicsTest, ShapesReportTheNearSurface) {
    auto& sphere = Make<Engine::SphereCollider>({0, 0, 0});
    sphere.radius = 0.5f;
    auto hit = sphere.Raycast(ALONG_Z, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-5f);
    EXPECT_NEAR(hit->point.z, -0.5f, 1e-5f);
    EXPECT_EQ(hit->collider, &sphere);

    auto& box = Make<Engine::BoxCollider>({0, 0, 2});
    // Half the depth of 2 in front of the centre at z = 2 puts the near face at z = 1, so the
    // distance is 11.
    box.size = {1, 1, 2};
    hit = box.Raycast(ALONG_Z, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 11.0f, 1e-5f);

    // Lying along z, the capsule is met by its cap: centre 0, half length 1, radius 0.25.
    auto& capsule = Make<Engine::CapsuleCollider>({0, 0, 5});
    capsule.direction = 2;
    capsule.radius = 0.25f;
    capsule.height = 2.0f;
    hit = capsule.Raycast(ALONG_Z, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 14.0f, 1e-5f);
    // Standing along y, a ray from the side meets its round flank.
    capsule.direction = 1;
    hit = capsule.Raycast(Ray{{0.2f, 0.5f, -10}, {0, 0, 1}}, 100);
    ASSERT_TRUE(hit);
    // At y = 0.5 the ray is below the cap, which starts at 0.75. At 0.2 off the axis the surface
    // lies sqrt(0.0625 - 0.04) = 0.15 before the centre, at z = 4.85.
    EXPECT_NEAR(hit->point.z, 5.0f - std::sqrt(0.25f * 0.25f - 0.04f), 1e-4f);

    // Physics::Raycast gives the nearest of them.
    auto nearest = Engine::Physics::Raycast(ALONG_Z, 100);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->collider, &sphere);
}

TEST_F(PhysicsTest, MissesBeyondReachBesideOrBehind) {
    auto& sphere = Make<Engine::SphereCollider>({0, 0, 0});
    sphere.radius = 0.5f;
    EXPECT_FALSE(sphere.Raycast(ALONG_Z, 9.4f)) << "too short";
    // The near surface is exactly 9.5 away: a hit at the full reach still counts.
    EXPECT_TRUE(sphere.Raycast(ALONG_Z, 9.5f));
    EXPECT_FALSE(sphere.Raycast(Ray{{0.51f, 0, -10}, {0, 0, 1}}, 100)) << "beside";
    EXPECT_FALSE(sphere.Raycast(Ray{{0, 0, 1}, {0, 0, 1}}, 100)) << "behind the origin";
    auto inside = sphere.Raycast(Ray{{0, 0, 0.2f}, {0, 0, 1}}, 100);
    ASSERT_TRUE(inside) << "a ray starting inside hits at once";
    EXPECT_EQ(inside->distance, 0.0f);
}

TEST_F(PhysicsTest, ARayStartingInsideACapsuleHitsAtOnceWhateverItsDirection) {
    // Lying along z: centre 5, cap centres at 4.25 and 5.75, radius 0.25.
    auto& capsule = Make<Engine::CapsuleCollider>({0, 0, 5});
    capsule.direction = 2;
    capsule.radius = 0.25f;
    capsule.height = 2.0f;
    const Ray rays[] = {
        {{0.1f, 0, 5}, {0, 0, 1}},   // along the axis, towards a cap
        {{0.1f, 0, 5}, {0, 0, -1}},  // along the axis, the other way
        {{0.1f, 0, 5}, {1, 0, 0}},   // across it
    };
    for (const Ray& r : rays) {
        // The shortest way out is 0.15, across the axis, which is beyond the reach of 0.1:
        // reporting the exit instead of the start would miss.
        auto hit = capsule.Raycast(r, 0.1f);
        ASSERT_TRUE(hit) << r.direction.x << " " << r.direction.z;
        EXPECT_EQ(hit->distance, 0.0f) << r.direction.x << " " << r.direction.z;
    }
}

TEST_F(PhysicsTest, FollowsTheTransformAndIgnoresHiddenShapes) {
    auto& sphere = Make<Engine::SphereCollider>({0, 0, 0});
    sphere.radius = 0.1f;
    sphere.transform().SetLocalScale(glm::vec3(5.0f));  // 0.5 in the world
    auto hit = sphere.Raycast(Ray{{0.4f, 0, -10}, {0, 0, 1}}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, -0.3f, 1e-4f);

    // A dart rotated so its body runs up: the capsule turns with it.
    auto& capsule = Make<Engine::CapsuleCollider>({1, 0, 0});
    capsule.direction = 2;
    capsule.radius = 0.05f;
    capsule.height = 1.0f;
    capsule.transform().SetLocalEulerAngles({-90, 0, 0});  // local +z now points up
    // Turned up, the capsule spans y from -0.5 to 0.5, so 0.4 meets it and 0.6 passes over.
    EXPECT_TRUE(capsule.Raycast(Ray{{1, 0.4f, -10}, {0, 0, 1}}, 100));
    EXPECT_FALSE(capsule.Raycast(Ray{{1, 0.6f, -10}, {0, 0, 1}}, 100));

    sphere.transform().SetLocalScale(glm::vec3(0.0f));
    EXPECT_FALSE(sphere.Raycast(ALONG_Z, 100)) << "scaled to nothing";
    // Back at a size ALONG_Z would hit, so the misses below come from the disabled component and
    // then from the inactive object alone.
    sphere.transform().SetLocalScale(glm::vec3(1.0f));
    sphere.SetEnabled(false);
    EXPECT_FALSE(sphere.Raycast(ALONG_Z, 100));
    sphere.SetEnabled(true);
    sphere.gameObject().SetActive(false);
    EXPECT_FALSE(sphere.Raycast(ALONG_Z, 100));
    EXPECT_FALSE(Engine::Physics::Raycast(ALONG_Z, 100).has_value() &&
                 Engine::Physics::Raycast(ALONG_Z, 100)->collider == &sphere);
}
