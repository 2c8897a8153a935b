#pragma once
// A coloured or sprite-textured rectangle. Without a sprite it is a rounded
// box drawn exactly by the shader (corner radius, outline, soft edge,
// optional gradient and drop shadow), which is what most panels are. With a
// sprite it is drawn whole, nine-sliced (the sprite's border stays unscaled)
// or filled: horizontally, vertically or radially from 12 o'clock, the way
// progress bars and rings show a fraction.
#include <string>

#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Widget.h"

namespace Engine::Ui {

class Image : public Widget {
public:
    enum class Type { SIMPLE, SLICED, FILLED };
    enum class FillMethod { HORIZONTAL, VERTICAL, RADIAL };

    using Widget::Widget;
    std::string_view TypeName() const override { return "Image"; }

    glm::vec4 color{1};
    // Sprite by name across the loaded atlases; empty: the rounded box. A name no loaded
    // atlas has yet is looked up again when the image is measured or drawn, so screens
    // can be built before their atlas loads; one still missing when drawn is logged once.
    void SetSprite(std::string_view name);
    void SetSprite(const Sprite& sprite) { sprite_ = sprite, spriteName_ = {}; hasSprite_ = true, pending_ = false; }
    void ClearSprite() { hasSprite_ = pending_ = false, spriteName_.clear(); }
    const std::string& SpriteName() const { return spriteName_; }
    bool HasSprite() const { return Resolve(); }

    Type type = Type::SIMPLE;
    // Canvas units per sprite pixel of a nine-slice border.
    float borderScale = 1;
    // A simple sprite keeps its aspect, centred in the rectangle.
    bool preserveAspect = false;

    FillMethod fillMethod = FillMethod::HORIZONTAL;
    float fillAmount = 1;     // 0..1
    bool fillReverse = false;  // from the right / the top; radial: counter-clockwise

    // The rounded box (canvas units).
    float cornerRadius = 0;
    float outline = 0;    // 0: filled
    float softness = 0;
    bool gradient = false;  // from `color` at the bottom to `color2` at the top
    glm::vec4 color2{1};
    // A drop shadow under the box (offset and blur in canvas units); drawn when its alpha is above zero.
    glm::vec4 shadowColor{0, 0, 0, 0};
    glm::vec2 shadowOffset{0, -4};
    float shadowSoftness = 12;

    void Draw(DrawList& list, const DrawState& state) override;
    glm::vec2 PreferredSize() const override;
    bool SetProperty(std::string_view name, const PropertyValue& value) override;

private:
    void DrawBox(DrawList& list, const DrawState& state, glm::vec4 tint);
    void DrawSliced(DrawList& list, const DrawState& state, glm::vec4 tint);
    void DrawFilled(DrawList& list, const DrawState& state, glm::vec4 tint);

    // Looks a pending name up; whether there is a sprite to draw.
    bool Resolve() const;

    mutable Sprite sprite_;
    std::string spriteName_;
    mutable bool hasSprite_ = false;
    mutable bool pending_ = false;  // named, but in no atlas loaded so far
    bool warned_ = false;
};

// A whole texture by its registry name (a downloaded picture, a render target).
class RawImage : public Widget {
public:
    using Widget::Widget;
    std::string_view TypeName() const override { return "RawImage"; }

    std::string texture = "white";
    glm::vec4 uvRect{0, 0, 1, 1};  // u0, v0, u1, v1, v up
    glm::vec4 color{1};
    float cornerRadius = 0;

    void Draw(DrawList& list, const DrawState& state) override;
    bool SetProperty(std::string_view name, const PropertyValue& value) override;
};

// Corners of the local rectangle [lo, hi] on screen, counter-clockwise from the bottom-left.
void ScreenCorners(const Affine& toScreen, glm::vec2 lo, glm::vec2 hi, glm::vec2 (&out)[4]);

}  // namespace Engine::Ui
