#pragma once
// The caption of a tab that follows its toggle: colour, maximum font size and
// a small offset for the checked look. Sits on the caption's object; the
// toggle is the nearest ancestor with a Toggle widget.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine::Ui {
class Text;
class Toggle;
}  // namespace Engine::Ui

namespace Darts {

class TabLabel : public Engine::Component {
public:
    glm::vec4 activeColor{1}, inactiveColor{1};
    int maxFontSizeActive = 0, maxFontSizeInactive = 0;  // 0: leave the size alone
    glm::vec2 activeOffset{0};                           // canvas units

    void SetState(bool c);
    bool IsChecked() const { return isChecked; }

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Ui::Toggle* toggle = nullptr;
    Engine::Ui::Text* label = nullptr;
    bool isChecked = false;
    glm::vec2 pos{0};
};

// A horizontal breathing pulse: x-scale 1 - delta + delta * sin(2 pi speed t).
class Banner : public Engine::Component {
public:
    float delta = 0.02f, speed = 1.0f;  // speed in pulses per second

protected:
    void Update() override;

private:
    float t = 0;
};

}  // namespace Darts
