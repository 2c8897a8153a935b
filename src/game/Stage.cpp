#include "game/Stage.h"
#include "game/Fault.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Darts {

void Stage::Start() { Layout(); }

void Stage::Layout() {
    if (done) return;
    if (!cam || !board || !controller || !boardTopLeft || !boardBottomRight) {
        Fault("Stage: missing camera, board, controller or board markers");
    }
    done = true;
    const Engine::Screen& screen = Engine::Runtime::Current().GetScreen();
    const Engine::Rect whole{0, 0, static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
    Engine::Rect parent = stageParent.width > 0 && stageParent.height > 0 ? stageParent : whole;
    panelFromScreen = !(stagePanel.width > 0 && stagePanel.height > 0);
    Engine::Rect panel = panelFromScreen ? parent : stagePanel;

    Engine::Transform& camT = cam->transform();
    Engine::Transform& boardT = board->transform();
    const float a = camT.Position().y;
    const float b = boardT.Position().y;

    if (panel.height > parent.height * 0.5f) {
        // Half the height, but never wider than the screen: on tall screens
        // (19.5:9 and taller) half the height is more than the width, and a
        // board sized by it would lose its number ring at the sides.
        const float width = std::min(parent.width, parent.height * 0.5f);
        panel.x = parent.x + (parent.width - width) / 2.0f;
        panel.width = width;
    }
    stagePanel = panel;

    const float depth = -camT.Position().z;
    const glm::vec3 corner = cam->ScreenToWorldPoint(glm::vec3(panel.BottomRight(), depth));
    const float ratio = std::atan(corner.x) / std::atan(boardBottomRight->transform().Position().x);
    // The camera is orthographic: its size plays the part of the field of view.
    // The field of view follows by the same ratio, so whoever watches it for
    // changes (the background) still sees the zoom.
    cam->orthographicSize /= ratio;
    cam->fieldOfView /= ratio;

    const glm::vec2 centre = (panel.TopLeft() + panel.BottomRight()) * 0.5f;
    const glm::vec3 mid = cam->ScreenToWorldPoint(glm::vec3(centre, depth));
    glm::vec3 bp = boardT.Position();
    bp.y = mid.y;
    boardT.SetPosition(bp);

    const float span = boardTopLeft->transform().Position().y - boardBottomRight->transform().Position().y;
    // Camera and board at one height before the layout leave no distance to scale by.
    const float scale = std::abs(a - b) > 1e-6f ? std::abs(camT.Position().y - bp.y) / std::abs(a - b) : 0.0f;
    Engine::Transform& ctrl = controller->transform();
    ctrl.SetPosition({0.0f, bp.y - 0.4f * span * scale, ctrl.Position().z});
}

}  // namespace Darts
