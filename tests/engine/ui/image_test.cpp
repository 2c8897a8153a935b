// An image may be built before the atlas of its sprite loads (screens built ahead of
// their icons): the name is found when the image is measured or drawn.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"

using namespace Engine::Ui;

namespace {

TEST(Image, ASpriteNamedBeforeItsAtlasLoadsIsFoundOnceItHasLoaded) {
    SpriteAtlases::Clear();
    Image icon("icon");
    icon.preserveAspect = true;
    icon.SetSprite("icon_late");
    Image missing("missing");
    missing.SetSprite("icon_nowhere");
    EXPECT_FALSE(icon.HasSprite());

    std::string error;
    auto atlas = SpriteAtlas::Parse(R"({"width": 64, "height": 32, "sprites": {"icon_late": {"x": 0, "y": 0, "w": 48, "h": 24}}})",
                                    "atlas:test", error);
    ASSERT_NE(atlas, nullptr) << error;
    SpriteAtlases::Add("test", std::move(atlas));
    EXPECT_EQ(icon.PreferredSize(), glm::vec2(48, 24));
    EXPECT_TRUE(icon.HasSprite());
    EXPECT_FALSE(missing.HasSprite());
    // Cleared names stay cleared whatever loads later.
    icon.ClearSprite();
    EXPECT_FALSE(icon.HasSprite());
    SpriteAtlases::Clear();
}

}  // namespace
