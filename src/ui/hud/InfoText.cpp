/*
 * Animates the banners by writing scale, alpha and width of the borrowed widgets from tweens. Run
 * chains Show, a blink over the display time and Hide, each started when the one before completes;
 * as Show and Hide are virtual, the same chain drives both banners. Each tween is held in a
 * subscription, and disposing it stops the tween without its callback, which is how Reset cuts an
 * animation off. A vertical scale of 0 means closed, and IsVisible reads just that.
 */
#include "ui/hud/InfoText.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/ui/Image.h"
#include "support/Tween.h"
#include "ui/WidgetLookup.h"

namespace Darts {

using TweenRx::EaseType;
using TweenRx::Tween;

InfoText::InfoText(Engine::Ui::Widget& r) : root(r), label(Require<Engine::Ui::Text>(r, "Label")) {
    background = r.Find("Background");
    root.scale.y = 0;
}

glm::vec4 InfoText::BackgroundColor() const {
    auto* image = dynamic_cast<Engine::Ui::Image*>(background);
    return image ? image->color : glm::vec4(0, 0, 0, 1);
}

// A cosine mapped to 0..1 that starts and ends opaque. FLASH dips once, reaching 0 at f = 0.5;
// FLASH_FAST dips three times, at 1/6, 1/2 and 5/6.
float InfoText::BlinkAlpha(Effect effect, float f) {
    if (effect == Effect::NONE) return 1;
    const float k = effect == Effect::FLASH ? 2 * Engine::Math::PI : 6 * Engine::Math::PI;
    return (std::cos(k * f) + 1) / 2;
}

void InfoText::SetLabelAlpha(float a) { label.color.a = a; }

void InfoText::StopRun() {
    run.Dispose();
    // A blink stopped halfway would otherwise leave the label faded for the next text.
    SetLabelAlpha(1);
}

void InfoText::Reset() {
    open.Dispose();
    close.Dispose();
    StopRun();
    root.scale.y = 0;
}

void InfoText::Show(const std::string& text, Size size, std::function<void()> callback) {
    (void)size;  // the tutorial panel keeps its own height
    open.Dispose();
    close.Dispose();
    root.scale.y = 0;
    label.SetText(text);
    open = Tween::Execute(0, 1, OPEN_TIME, EaseType::EaseOutSine)
               .DoOnCompleted([callback] {
                   if (callback) callback();
               })
               .Subscribe([this](float t) { root.scale.y = t; });
}

void InfoText::Hide(std::function<void()> callback) {
    open.Dispose();
    // Closing during the opening shrinks from the height reached so far, without a jump.
    const float from = root.scale.y;
    close = Tween::Execute(from, 0, CLOSE_TIME, EaseType::EaseInSine)
                .DoOnCompleted([callback] {
                    if (callback) callback();
                })
                .Subscribe([this](float s) { root.scale.y = s; });
}

void InfoText::Run(const std::string& text, Effect effect, Size size, std::function<void()> callback) {
    StopRun();
    const float d = DisplayTime(size);
    Show(text, size, [this, effect, d, callback] {
        // Blink over the display time, then close 0.3 s after it.
        run = Tween::Execute(0, 1, d + CLOSE_TIME)
                  .DoOnCompleted([this, callback] {
                      SetLabelAlpha(1);
                      Hide(callback);
                  })
                  .Subscribe([this, effect, d](float u) {
                      // Rescales u to the display time alone: with d = 2.2, u = 0.88 already gives
                      // f = 1, and the label stays opaque for the remaining 0.3 s.
                      const float f = std::min(1.0f, u * (d + CLOSE_TIME) / d);
                      SetLabelAlpha(BlinkAlpha(effect, f));
                  });
    });
}

InfoTextNew::InfoTextNew(Engine::Ui::Widget& r) : InfoText(r), innerFrame(Require<Engine::Ui::OpacityGroup>(r, "InnerFrame")) {
    for (const auto& child : r.Children())
        if (child->Name().rfind("Highlight", 0) == 0) highlights.push_back(child.get());
    Closed();
}

void InfoTextNew::Closed() {
    root.scale.y = 0;
    innerFrame.sizeDelta.x = 0;
    innerFrame.alpha = 0;
}

void InfoTextNew::Reset() {
    widen.Dispose();
    hiding = false;
    InfoText::Reset();
    Closed();
}

void InfoTextNew::Show(const std::string& text, Size size, std::function<void()> callback) {
    // TUTORIAL and CURRENT match neither line and keep the height the banner has.
    if (size == Size::LARGE) root.sizeDelta.y = LARGE_HEIGHT;
    if (size == Size::SMALL || size == Size::MEDIUM) root.sizeDelta.y = SMALL_HEIGHT;
    open.Dispose();
    close.Dispose();
    widen.Dispose();
    // The close disposed above never completes, so its flag is cleared here; left set, it would
    // make the next Hide return early.
    hiding = false;
    Closed();
    label.SetText(text);
    // Falls back on sizeDelta while Size() reports no width. A banner 900 wide widens its frame to
    // 1000.
    const float width = (root.Size().x > 0 ? root.Size().x : root.sizeDelta.x) + FRAME_EXTRA;
    for (auto* h : highlights) h->scale = glm::vec2(1);
    open = Tween::Execute(0, 1, OPEN_TIME, EaseType::EaseOutSine)
               .DoOnCompleted([this, width, callback] {
                   // The frame starts to widen once the banner has its full height, and the
                   // callback waits for this second step.
                   widen = Tween::Execute(0, 1, OPEN_TIME, EaseType::Linear, 0.1f)
                               .DoOnCompleted([callback] {
                                   if (callback) callback();
                               })
                               .Subscribe([this, width](float t) {
                                   // The cube holds width and highlights back while the alpha runs
                                   // ahead: at t = 0.2 the frame is opaque but has 0.8 percent of
                                   // its width.
                                   const float a = t * t * t;
                                   innerFrame.alpha = std::min(1.0f, 5 * t);
                                   for (auto* h : highlights) h->scale = glm::vec2(1 + 0.7f * a);
                                   innerFrame.sizeDelta.x = a * width;
                               });
               })
               .Subscribe([this](float t) { root.scale.y = t; });
}

void InfoTextNew::Hide(std::function<void()> callback) {
    open.Dispose();
    widen.Dispose();
    // Returning here keeps the running close and its callback; a second tween would replace them.
    if (hiding) return;
    hiding = true;
    const float from = root.scale.y;
    close = Tween::Execute(from, 0, CLOSE_TIME, EaseType::EaseInSine)
                .DoOnCompleted([this, callback] {
                    hiding = false;
                    if (callback) callback();
                })
                .Subscribe([this](float s) { root.scale.y = s; });
}

}  // namespace Darts
