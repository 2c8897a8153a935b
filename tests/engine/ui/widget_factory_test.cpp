// Widgets made by type name and set up by property name, as screens written
// as data do it; and the particle emitter over time.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace Engine::Ui;

namespace {

// Builds widgets from type names, sets them up through named properties, and steps a particle
// emitter through time by hand. Create returns a widget that reports the name it was made by, or
// null for an unknown name. SetProperty answers whether both the name and the kind of value were
// accepted, so a caller can report bad data. The emitter has no clock of its own here: its
// particles age and appear through Tick.
TEST(WidgetFactory, MakesEveryBuiltInTypeByName) {
    for (const char* type : {"Widget", "Image", "RawImage", "Text", "Button", "Toggle", "ToggleGroup", "Slider",
                             "ScrollArea", "VerticalLayout", "HorizontalLayout", "GridLayout", "OpacityGroup",
                             "ParticleEmitter"}) {
        auto w = WidgetFactory::Create(type);
        ASSERT_TRUE(w) << type;
        EXPECT_EQ(w->TypeName(), type);
    }
    EXPECT_FALSE(WidgetFactory::Create("Marquee"));
}

TEST(WidgetProperties, SetByNameWithTheRightKindOnly) {
    auto w = WidgetFactory::Create("Toggle");
    // The cast relies on the type name passed to Create just above.
    auto& t = static_cast<Toggle&>(*w);
    struct Case {
        const char* name;
        Engine::Ui::PropertyValue value;
        bool ok;
    };
    const Case cases[] = {
        {"anchorMin", glm::vec2(0, 1), true},     // from Widget
        {"cornerRadius", 12.0, true},             // from Image
        {"pressedColor", std::string("#D9A920"), true},  // from Button
        {"isOn", true, true},                     // its own
        {"type", std::string("sliced"), true},
        {"type", std::string("tiled"), false},    // no such value
        {"color", std::string("gold"), false},    // colours are #RRGGBB
        {"cornerRadius", std::string("12"), false},
        {"nonsense", 1.0, false},
    };
    // The cases run in order on one toggle, so a refused value must also leave an earlier accepted
    // one in place.
    for (const Case& c : cases) EXPECT_EQ(t.SetProperty(c.name, c.value), c.ok) << c.name;
    EXPECT_EQ(t.anchorMin, glm::vec2(0, 1));
    EXPECT_FLOAT_EQ(t.cornerRadius, 12);
    EXPECT_TRUE(t.IsOn());
    // The later "tiled" was refused without disturbing "sliced".
    EXPECT_EQ(t.type, Image::Type::SLICED);
    // The green byte of #D9A920 is A9, that is 169 of 255, or about 0.663.
    EXPECT_NEAR(t.pressedColor.g, 0xA9 / 255.0f, 1e-6f);

    Text label;
    EXPECT_TRUE(label.SetProperty("text", std::string("<b>hi")));
    EXPECT_TRUE(label.SetProperty("hAlign", std::string("right")));
    EXPECT_EQ(label.GetText(), "<b>hi");
    EXPECT_EQ(label.hAlign, HAlign::RIGHT);
    LinearLayout row;
    EXPECT_TRUE(row.SetProperty("padding", glm::vec4(16, 16, 8, 8)));
    EXPECT_EQ(row.padding, glm::vec4(16, 16, 8, 8));
}

TEST(ParticleEmitter, SparksFlyFallAndDie) {
    Engine::Ui::ParticleEmitter e;
    // A fixed seed makes the random part of the sparks repeat from run to run.
    e.Seed(1);
    e.lifetime = 0.5f;
    e.Burst(20);
    EXPECT_EQ(e.Alive(), 20u);
    e.rate = 10;
    for (int i = 0; i < 6; ++i) e.Tick(0.05f);  // 0.3 s: the burst lives, 3 more come
    EXPECT_EQ(e.Alive(), 23u);
    for (int i = 0; i < 5; ++i) e.Tick(0.05f);  // 0.55 s: the burst is gone
    // At 10 a second, 0.55 s brings 5.5 particles, of which five whole ones have appeared. None of
    // them has reached the lifetime of 0.5 s yet.
    EXPECT_EQ(e.Alive(), 5u);
    e.emitting = false;
    // One second is twice the lifetime, so with no new sparks the last one has died.
    for (int i = 0; i < 20; ++i) e.Tick(0.05f);
    EXPECT_EQ(e.Alive(), 0u);
    e.maxParticles = 5;
    e.Burst(50);
    // The cap holds for bursts too: 45 of the 50 are not created. The burst also works while
    // emitting is off.
    EXPECT_EQ(e.Alive(), 5u);
}

}  // namespace
