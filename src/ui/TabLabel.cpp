/*
 * Keeps a tab caption's look in step with its toggle, and makes a banner pulse. TabLabel finds
 * both widgets in Start and then compares the toggle with its last state each frame; Banner
 * computes its scale from the time passed.
 */
#include "ui/TabLabel.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WidgetNode.h"

namespace Darts {

void TabLabel::Start() {
    label = Engine::Ui::WidgetNode::Of<Engine::Ui::Text>(gameObject());
    for (Engine::Transform* t = &transform(); t && !toggle; t = t->Parent())
        toggle = Engine::Ui::WidgetNode::Of<Engine::Ui::Toggle>(t->gameObject());
    if (!label || !toggle) {
        Engine::Log::Error("TAB LABEL WITHOUT TEXT OR TOGGLE: " + gameObject().Name());
        return;
    }
    // Kept as the unchecked position; SetState always offsets from it, so repeated switching does
    // not make the caption drift.
    pos = label->anchoredPosition;
    SetState(toggle->IsOn());
}

void TabLabel::Update() {
    if (toggle && toggle->IsOn() != isChecked) SetState(toggle->IsOn());
}

void TabLabel::SetState(bool c) {
    isChecked = c;
    if (!label) return;
    label->color = c ? activeColor : inactiveColor;
    const int size = c ? maxFontSizeActive : maxFontSizeInactive;
    if (size != 0) label->maxSize = static_cast<float>(size);
    label->anchoredPosition = c ? pos + activeOffset : pos;
}

void Banner::Update() {
    t += Engine::Runtime::Current().GetClock().deltaTime;
    if (auto* w = Engine::Ui::WidgetNode::Of(gameObject()))
        w->scale = {1.0f - delta + delta * std::sin(2.0f * 3.14159265f * speed * t), 1.0f};
}

}  // namespace Darts
