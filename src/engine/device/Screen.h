#pragma once
// The drawable area in pixels and the part of it that is safe from notches.
#include "engine/math/Rect.h"

namespace Engine {

class Screen {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    float Aspect() const { return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f; }
    void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
        safeArea_ = {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    }
    const Rect& SafeArea() const { return safeArea_; }
    void SetSafeArea(const Rect& area) { safeArea_ = area; }

private:
    int width_ = 540;
    int height_ = 960;
    Rect safeArea_{0, 0, 540, 960};
};

}  // namespace Engine
