#pragma once
// The match's two banners: `InfoText`, a plain text panel that opens and
// closes vertically (the tutorial text), and `InfoTextNew`, the big banner of
// "GAME ON!" and the messages, whose inner frame widens and whose decorative
// highlights swell as it opens. Both can show a text for a while, blinking.
// They animate widgets of the HUD tree they were given (borrowed, they must
// outlive the banner). Main thread; times are seconds of game time.
#include <functional>
#include <string>
#include <vector>

#include "engine/rx/Subscription.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/Text.h"

namespace Darts {

class InfoText {
public:
    enum class Effect { NONE = 0, FLASH = 1, FLASH_FAST = 2 };
    enum class Size { SMALL = 0, MEDIUM = 1, LARGE = 2, TUTORIAL = 3, CURRENT = 4 };
    static constexpr float OPEN_TIME = 0.3f;
    static constexpr float CLOSE_TIME = 0.3f;

    // `root` holds a Text "Label" and may hold an Image "Background".
    explicit InfoText(Engine::Ui::Widget& root);
    virtual ~InfoText() = default;
    InfoText(const InfoText&) = delete;
    InfoText& operator=(const InfoText&) = delete;

    virtual void Show(const std::string& text, Size size, std::function<void()> callback);
    virtual void Hide(std::function<void()> callback);
    // Shows `text` for 2.2 s (MEDIUM, LARGE) or 1.2 s, blinking by `effect`, then hides.
    void Run(const std::string& text, Effect effect, Size size, std::function<void()> callback);
    // Closed at once, every animation stopped, no callback.
    virtual void Reset();

    bool IsVisible() const { return root.scale.y > 0; }
    const std::string& Text() const { return label.GetText(); }
    glm::vec4 BackgroundColor() const;
    Engine::Ui::Widget& Root() const { return root; }

    static float DisplayTime(Size size) { return size == Size::MEDIUM || size == Size::LARGE ? 2.2f : 1.2f; }
    // Label opacity of a blink at `f` (0..1 of the display time).
    static float BlinkAlpha(Effect effect, float f);

protected:
    void SetLabelAlpha(float a);
    void StopRun();

    Engine::Ui::Widget& root;
    Engine::Ui::Text& label;
    Engine::Ui::Widget* background = nullptr;
    Engine::Rx::Subscription open, close, run;
};

class InfoTextNew : public InfoText {
public:
    static constexpr float SMALL_HEIGHT = 170, LARGE_HEIGHT = 220;  // canvas units
    static constexpr float FRAME_EXTRA = 100;                          // the frame's width beyond the banner's

    // `root` also holds an OpacityGroup "InnerFrame" and widgets named "Highlight..." (decorative frames).
    explicit InfoTextNew(Engine::Ui::Widget& root);

    void Show(const std::string& text, Size size, std::function<void()> callback) override;
    // A second hide while one runs does nothing more (its callback is not called).
    void Hide(std::function<void()> callback) override;
    void Reset() override;

    Engine::Ui::OpacityGroup& InnerFrame() const { return innerFrame; }

private:
    void Closed();

    Engine::Ui::OpacityGroup& innerFrame;
    std::vector<Engine::Ui::Widget*> highlights;
    Engine::Rx::Subscription widen;
    bool hiding = false;
};

}  // namespace Darts
