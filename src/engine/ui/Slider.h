#pragma once
// A horizontal slider: a track, its filled part and a round handle, drawn by
// the slider itself. Touching the track jumps the value there; dragging moves it.
#include <functional>

#include "engine/ui/Widget.h"

namespace Engine::Ui {

class Slider : public Widget {
public:
    explicit Slider(std::string name = {});
    std::string_view TypeName() const override { return "Slider"; }

    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    float Value() const { return value_; }
    // Clamped (and rounded for whole numbers); `notify` false skips onValueChanged.
    void SetValue(float v, bool notify = true);
    std::function<void(float)> onValueChanged;

    glm::vec4 trackColor{1, 1, 1, 0.15f}, fillColor{0.961f, 0.773f, 0.259f, 1}, handleColor{0.957f, 0.937f, 0.890f, 1};
    float trackHeight = 8;  // canvas units
    float handleSize = 28;

    void Draw(DrawList& list, const DrawState& state) override;
    bool IsInteractive() const override { return interactable; }
    bool OnPointerDown(const PointerEvent& e) override;
    bool OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    bool SetProperty(std::string_view name, const PropertyValue& value) override;

protected:
    bool OwnInteractable() const override { return interactable; }

private:
    void SetFromScreen(glm::vec2 screen);
    float value_ = 0;
};

}  // namespace Engine::Ui
