#pragma once
// A component that draws 2D quads over the 3D scene (HUD texts, panels).
// Drawn every frame in ascending `sortingOrder` while active and enabled.
#include "engine/core/Component.h"
#include "engine/render/QuadBatcher.h"

namespace Engine {

class CanvasRenderer : public Component {
public:
    int sortingOrder = 0;
    virtual void DrawCanvas(QuadBatcher& batch, int screenWidth, int screenHeight) = 0;
};

}  // namespace Engine
