#pragma once
// Localizes a label whose design-time text is a key: the first time the
// label becomes active its text is replaced by the key's text in the player's
// language. Sits beside the text component (any component that is an
// ITextLabel) on the same object.
#include "engine/core/Component.h"

namespace Darts {

class LocalizedLabel : public Engine::Cloneable<LocalizedLabel> {
public:
    LocalizedLabel() { SkipFrames(); }
    bool IsLocalized() const { return localized; }

protected:
    void OnEnable() override;

private:
    bool localized = false;
};

}  // namespace Darts
