/*
 * Draws a widget's rectangle as an atlas sprite, a shader-shaped box or a plain texture.
 * Image::Draw looks up the sprite, falls back to the box while there is none, and otherwise picks
 * the simple, sliced or filled path. Each path works in canvas units from the widget's lower-left
 * corner, converts its corners with the state's transform and adds quads to the list. The
 * looked-up sprite is cached in the image and shared by measuring and drawing. RawImage skips the
 * lookup and names its texture directly.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/DrawList.h"

namespace Engine::Ui {

// Corners run bottom-left, bottom-right, top-right, top-left, the order DrawList::Quad expects.
// Each is transformed on its own, so a rotated widget stays rotated.
void ScreenCorners(const Affine& m, glm::vec2 lo, glm::vec2 hi, glm::vec2 (&out)[4]) {
    out[0] = m.Apply(lo);
    out[1] = m.Apply({hi.x, lo.y});
    out[2] = m.Apply(hi);
    out[3] = m.Apply({lo.x, hi.y});
}

namespace {
// Screen pixels per canvas unit along the widget's x axis (for pixel-sized shader values).
float PixelScale(const Affine& m) { return glm::length(m.x); }

glm::vec2 Lerp2(glm::vec2 a, glm::vec2 b, glm::vec2 t) { return a + (b - a) * t; }
}  // namespace

void Image::SetSprite(std::string_view name) {
    spriteName_ = std::string(name);
    hasSprite_ = false;
    // An empty name leaves nothing pending: the image becomes a plain box and no warning is
    // logged.
    pending_ = !name.empty();
    warned_ = false;
    Resolve();
}

// A name not found yet is looked up again on each call, so a sprite may become available after
// SetSprite. Once found, the copy is used and the lookup stops until the next SetSprite.
bool Image::Resolve() const {
    if (pending_) {
        if (const Sprite* s = SpriteAtlases::FindSprite(spriteName_)) {
            sprite_ = *s;
            hasSprite_ = true;
            pending_ = false;
        }
    }
    return hasSprite_;
}

glm::vec2 Image::PreferredSize() const {
    glm::vec2 s = Widget::PreferredSize();
    // The sprite's own size applies just to simple, aspect-keeping images with neither preferred
    // dimension set; a negative value means unset.
    if (Resolve() && type == Type::SIMPLE && preferredWidth < 0 && preferredHeight < 0 && preserveAspect)
        s = sprite_.size;
    return s;
}

void Image::Draw(DrawList& list, const DrawState& state) {
    const glm::vec4 tint{color.r, color.g, color.b, color.a * state.alpha};
    // Leaves before the lookup, so a fully faded image draws neither box nor shadow and logs no
    // warning.
    if (tint.a <= 0) return;
    if (!Resolve()) {
        // Drawing happens every frame, so the flag limits the warning to one per SetSprite.
        if (pending_ && !warned_) {
            warned_ = true;
            Log::Warning("SPRITE NOT FOUND: " + spriteName_);
        }
        return DrawBox(list, state, tint);
    }
    // A sliced image whose sprite has no border carries on to the simple path below.
    if (type == Type::SLICED && sprite_.HasBorder()) return DrawSliced(list, state, tint);
    if (type == Type::FILLED) return DrawFilled(list, state, tint);
    glm::vec2 lo{0}, hi = Size();
    if (preserveAspect && sprite_.size.x > 0 && sprite_.size.y > 0) {
        // The smaller ratio makes the sprite fit both ways: 100x50 in a 200x200 widget gives k =
        // 2, a 200x100 picture, and lo = (0, 50) centres it.
        const float k = std::min(hi.x / sprite_.size.x, hi.y / sprite_.size.y);
        const glm::vec2 sz = sprite_.size * k;
        lo = (hi - sz) * 0.5f;
        hi = lo + sz;
    }
    glm::vec2 c[4];
    ScreenCorners(state.toScreen, lo, hi, c);
    QuadStyle s;
    s.color = s.color2 = tint;
    s.uvRect = sprite_.uv;
    list.Quad(c, sprite_.texture, s);
}

void Image::DrawBox(DrawList& list, const DrawState& state, glm::vec4 tint) {
    const float px = PixelScale(state.toScreen);
    const glm::vec2 size = Size();
    // Limited to half the shorter side before conversion to pixels: a radius of 20 on a 60x30 box
    // becomes 15, giving round ends.
    const float radius = std::min(cornerRadius, std::min(size.x, size.y) * 0.5f) * px;
    glm::vec2 c[4];
    if (shadowColor.a > 0 && outline <= 0) {
        // The shadow quad grows by its blur so the soft edge is not cut off.
        const float grow = shadowSoftness * 0.5f;
        ScreenCorners(state.toScreen, shadowOffset - glm::vec2(grow), size + shadowOffset + glm::vec2(grow), c);
        QuadStyle sh;
        sh.color = sh.color2 = {shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * state.alpha};
        // The radius grows by the same margin as the quad, so the shadow's corners keep following
        // those of the box.
        sh.shape.x = radius + grow * px;
        sh.shape2 = {0, shadowSoftness * px, 0, 0};
        list.Quad(c, "white", sh);
    }
    ScreenCorners(state.toScreen, {0, 0}, size, c);
    QuadStyle s;
    s.color = tint;
    // tint already carries the inherited alpha, but color2 does not, so it is multiplied in here;
    // otherwise one end of the gradient would not fade with its group.
    s.color2 = gradient ? glm::vec4(color2.r, color2.g, color2.b, color2.a * state.alpha) : tint;
    s.shape = {radius, gradient ? 1.0f : 0.0f, 0, 0};
    s.shape2 = {outline * px, softness * px, 0, 0};
    list.Quad(c, "white", s);
}

void Image::DrawSliced(DrawList& list, const DrawState& state, glm::vec4 tint) {
    const glm::vec2 size = Size();
    // Borders in canvas units (left, bottom, right, top), shrunk together when the rectangle is smaller.
    glm::vec2 bLo{sprite_.border.x, sprite_.border.w}, bHi{sprite_.border.z, sprite_.border.y};
    bLo *= borderScale;
    bHi *= borderScale;
    for (int a = 0; a < 2; ++a) {
        const float sum = bLo[a] + bHi[a];
        if (sum > size[a] && sum > 0) {
            // Two borders of 30 in a width of 40 give k = 2/3, so each becomes 20 and they meet
            // without crossing. The axes are handled separately.
            const float k = size[a] / sum;
            bLo[a] *= k;
            bHi[a] *= k;
        }
    }
    const float xs[4] = {0, bLo.x, size.x - bHi.x, size.x};
    const float ys[4] = {0, bLo.y, size.y - bHi.y, size.y};
    const glm::vec2 uv0{sprite_.uv.x, sprite_.uv.y}, uv1{sprite_.uv.z, sprite_.uv.w};
    const glm::vec2 duv = (uv1 - uv0) / sprite_.size;  // per sprite pixel
    // The texture is cut at the full, unscaled borders, so borders shrunk on screen show their
    // whole artwork squeezed rather than cropped.
    const float us[4] = {uv0.x, uv0.x + sprite_.border.x * duv.x, uv1.x - sprite_.border.z * duv.x, uv1.x};
    const float vs[4] = {uv0.y, uv0.y + sprite_.border.w * duv.y, uv1.y - sprite_.border.y * duv.y, uv1.y};
    QuadStyle s;
    s.color = s.color2 = tint;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips strips without area, such as a missing border or a middle that the borders
            // have used up.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            glm::vec2 c[4];
            ScreenCorners(state.toScreen, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, c);
            s.uvRect = {us[i], vs[j], us[i + 1], vs[j + 1]};
            list.Quad(c, sprite_.texture, s);
        }
}

void Image::DrawFilled(DrawList& list, const DrawState& state, glm::vec4 tint) {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    const glm::vec2 size = Size();
    const glm::vec2 uv0{sprite_.uv.x, sprite_.uv.y}, uv1{sprite_.uv.z, sprite_.uv.w};
    QuadStyle s;
    s.color = s.color2 = tint;
    if (fillMethod != FillMethod::RADIAL) {
        const int axis = fillMethod == FillMethod::HORIZONTAL ? 0 : 1;
        glm::vec2 lo{0}, hi{1};
        // A reversed fill is anchored at the far end: an amount of 0.25 covers 0.75 to 1 instead
        // of 0 to 0.25.
        if (fillReverse) lo[axis] = 1 - amount;
        else hi[axis] = amount;
        glm::vec2 c[4];
        ScreenCorners(state.toScreen, lo * size, hi * size, c);
        // The texture is cut by the same fractions as the rectangle, so filling uncovers the
        // picture instead of stretching it.
        const glm::vec2 a = Lerp2(uv0, uv1, lo), b = Lerp2(uv0, uv1, hi);
        s.uvRect = {a.x, a.y, b.x, b.y};
        list.Quad(c, sprite_.texture, s);
        return;
    }
    // Radial: clockwise from 12 o'clock, one quad (or triangle) per quarter turn.
    // Points are in [-1, 1] across the rectangle.
    auto edgePoint = [this](float deg) {
        const float r = glm::radians(deg);
        // Sine for x and cosine for y make 0 degrees point up and angles grow clockwise.
        glm::vec2 d{std::sin(r), std::cos(r)};
        if (fillReverse) d.x = -d.x;
        // Dividing by the larger component pushes the point from the circle out to the square's
        // edge: 45 degrees gives (0.71, 0.71), which becomes the corner (1, 1).
        return d / std::max(std::abs(d.x), std::abs(d.y));
    };
    const float end = amount * 360.0f;
    for (int q = 0; q < 4; ++q) {
        const float a0 = 90.0f * q, a1 = std::min(end, a0 + 90.0f);
        // The sweep ends before this quarter, so the later ones are empty as well.
        if (a1 <= a0) break;
        const float corner = a0 + 45.0f;
        // An amount of 0.375 sweeps 135 degrees. The first quarter is whole: centre, (0, 1), (1,
        // 1), (1, 0). The second stops at its corner (1, -1), so its last two points coincide and
        // the quad is a triangle.
        glm::vec2 pts[4] = {{0, 0}, edgePoint(a0), edgePoint(std::min(corner, a1)), edgePoint(a1)};
        if (a1 <= corner) pts[2] = pts[3];
        glm::vec2 c[4], uv[4];
        for (int k = 0; k < 4; ++k) {
            // The same fraction places the point on screen and in the texture, so the picture
            // stays still while the sweep moves.
            const glm::vec2 t = (pts[k] + 1.0f) * 0.5f;
            c[k] = state.toScreen.Apply(t * size);
            uv[k] = Lerp2(uv0, uv1, t);
        }
        if (fillReverse) {
            // Mirrored points run clockwise on screen; keep the winding of the rest.
            std::swap(c[1], c[3]);
            // Texture points are swapped along with their corners, or the picture would be twisted
            // within the quad.
            std::swap(uv[1], uv[3]);
        }
        list.Quad(c, uv, sprite_.texture, s);
    }
}

namespace {
const PropertyTable<Image>& ImageProps() {
    static const PropertyTable<Image> table = {
        ColorProp("color", &Image::color),
        {"sprite", [](Image& w, const PropertyValue& v) {
             auto s = AsString(v);
             // Goes through SetSprite because a new name must also reset the cached sprite and the
             // warning flag.
             if (s) w.SetSprite(*s);
             return s.has_value();
         }},
        EnumProp("type", &Image::type, {"simple", "sliced", "filled"}),
        FloatProp("borderScale", &Image::borderScale),
        BoolProp("preserveAspect", &Image::preserveAspect),
        EnumProp("fillMethod", &Image::fillMethod, {"horizontal", "vertical", "radial"}),
        FloatProp("fillAmount", &Image::fillAmount),
        BoolProp("fillReverse", &Image::fillReverse),
        FloatProp("cornerRadius", &Image::cornerRadius),
        FloatProp("outline", &Image::outline),
        FloatProp("softness", &Image::softness),
        BoolProp("gradient", &Image::gradient),
        ColorProp("color2", &Image::color2),
        ColorProp("shadowColor", &Image::shadowColor),
        Vec2Prop("shadowOffset", &Image::shadowOffset),
        FloatProp("shadowSoftness", &Image::shadowSoftness),
    };
    return table;
}
const PropertyTable<RawImage>& RawImageProps() {
    static const PropertyTable<RawImage> table = {
        StringProp("texture", &RawImage::texture),
        Vec4Prop("uvRect", &RawImage::uvRect),
        ColorProp("color", &RawImage::color),
        FloatProp("cornerRadius", &RawImage::cornerRadius),
    };
    return table;
}
}  // namespace

bool Image::SetProperty(std::string_view name, const PropertyValue& value) {
    // A result from the table is final even when it is false; the base class is asked just when
    // the table returns none.
    if (auto r = SetFromTable(ImageProps(), *this, name, value)) return *r;
    return Widget::SetProperty(name, value);
}

void RawImage::Draw(DrawList& list, const DrawState& state) {
    const glm::vec4 tint{color.r, color.g, color.b, color.a * state.alpha};
    if (tint.a <= 0) return;
    glm::vec2 c[4];
    ScreenCorners(state.toScreen, {0, 0}, Size(), c);
    QuadStyle s;
    s.color = s.color2 = tint;
    s.uvRect = uvRect;
    // The same half-side limit as in DrawBox, converted to pixels for the shader.
    s.shape.x = std::min(cornerRadius, std::min(Size().x, Size().y) * 0.5f) * PixelScale(state.toScreen);
    list.Quad(c, texture, s);
}

bool RawImage::SetProperty(std::string_view name, const PropertyValue& value) {
    if (auto r = SetFromTable(RawImageProps(), *this, name, value)) return *r;
    return Widget::SetProperty(name, value);
}

}  // namespace Engine::Ui
