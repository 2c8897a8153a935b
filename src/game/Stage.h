#pragma once
// Fits the board and the throwing position to the screen once, when the
// stage first wakes: zooms the camera so the board fills the stage panel's
// width, centres the board in the panel and places the throwing position.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"

namespace Darts {

class Stage : public Engine::Component {
public:
    // The stage panel of the HUD and its parent; an empty rectangle stands for
    // the whole screen (until the HUD exists, the stage is the screen).
    Engine::Rect stagePanel, stageParent;  // pixels, origin bottom-left
    Engine::Ref<Engine::GameObject> boardTopLeft, boardBottomRight;  // world markers at the board's corners
    Engine::Ref<Engine::GameObject> board;
    Engine::Ref<Engine::GameObject> controller;  // the throwing position
    Engine::Ref<Engine::Camera> cam;

    void Layout();
    // Fits again after the screen changed size (a resized window).
    void Relayout() {
        done = false;
        // A panel that stood for the screen is taken from the new screen, not from the last fit.
        if (panelFromScreen) stagePanel = {};
        Layout();
    }
    bool Done() const { return done; }

protected:
    void Start() override;

private:
    bool done = false;
    bool panelFromScreen = false;
};

}  // namespace Darts
