#pragma once
// A tappable image: normal, pressed and disabled looks. Pressing shrinks it
// to 0.96 over 80 ms; letting go springs back with an ease-out-back over
// 0.25 s. `onClick` runs on a tap that lifts over the button.
#include <functional>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"

namespace Engine::Ui {

class Button : public Image {
public:
    static constexpr float PRESS_TIME = 0.08f;    // seconds
    static constexpr float RELEASE_TIME = 0.25f;  // seconds
    static constexpr float PRESS_SCALE = 0.96f;

    Button(std::string name = {});
    std::string_view TypeName() const override { return "Button"; }

    bool interactable = true;
    glm::vec4 normalColor{1};
    // Colour when fully pressed; with a negative alpha (the default) the normal colour 12 % darker.
    glm::vec4 pressedColor{-1};
    // Multiplies the normal colour while not interactable: a faded version of the same button.
    glm::vec4 disabledTint{1, 1, 1, 0.45f};
    std::function<void()> onClick;
    // More listeners beside onClick (a click sound and a screen's handler on one
    // button), called after it in the order added; they live as long as the button.
    void AddClickListener(std::function<void()> listener) { clickListeners_.push_back(std::move(listener)); }

    bool IsPressed() const { return pressed_; }
    // 0 at rest, 1 fully pressed (drives the scale).
    float PressAmount() const { return press_; }

    void Tick(float dt) override;
    bool IsInteractive() const override { return interactable; }
    bool OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerCancel() override;
    bool OnClick(const PointerEvent& e) override;
    bool SetProperty(std::string_view name, const PropertyValue& value) override;

protected:
    bool OwnInteractable() const override { return interactable; }
    // A click after the look and sound: toggles override this.
    virtual void Clicked();

private:
    void UpdateLook();
    std::vector<std::function<void()>> clickListeners_;
    bool pressed_ = false;
    float press_ = 0;         // 0..1 pressed look
    float releaseT_ = 1;      // seconds since release, for the spring back
    float releaseFrom_ = 0;   // press amount when released
};

}  // namespace Engine::Ui
