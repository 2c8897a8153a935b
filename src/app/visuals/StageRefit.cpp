/*
 * Remembers the screen size from Start and compares it on each update; a change lays the stage out
 * again and counts one refit, or is merely recorded when no stage is set.
 */
#include "app/visuals/StageRefit.h"

#include "engine/core/Runtime.h"

namespace Darts::Visuals {

void StageRefit::Start() {
    const Engine::Screen& s = Engine::Runtime::Current().GetScreen();
    width = s.Width();
    height = s.Height();
}

void StageRefit::Update() {
    const Engine::Screen& s = Engine::Runtime::Current().GetScreen();
    if (s.Width() == width && s.Height() == height) return;
    width = s.Width();
    height = s.Height();
    if (Stage* st = stage.Get()) {
        st->Relayout();
        ++refits;
    }
}

}  // namespace Darts::Visuals
