#pragma once
// Fades, disables or lets the pointer through a whole subtree: `alpha`
// multiplies every opacity below, `interactable` false makes every control
// below inert, `blocksPointer` false makes the subtree invisible to touches.
#include "engine/ui/Widget.h"

namespace Engine::Ui {

class OpacityGroup : public Widget {
public:
    explicit OpacityGroup(std::string name = {}) : Widget(std::move(name)) { Stretch(); }
    std::string_view TypeName() const override { return "OpacityGroup"; }

    float alpha = 1;
    bool interactable = true;
    bool blocksPointer = true;

    bool SetProperty(std::string_view name, const PropertyValue& value) override {
        if (name == "alpha") return Set(alpha, AsFloat(value));
        if (name == "interactable") return Set(interactable, AsBool(value));
        if (name == "blocksPointer") return Set(blocksPointer, AsBool(value));
        return Widget::SetProperty(name, value);
    }

protected:
    float OwnAlpha() const override { return alpha; }
    bool OwnInteractable() const override { return interactable; }
    bool OwnBlocksPointer() const override { return blocksPointer; }

private:
    template <class T, class O>
    static bool Set(T& field, const O& v) {
        if (v) field = *v;
        return v.has_value();
    }
};

}  // namespace Engine::Ui
