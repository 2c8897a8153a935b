#pragma once
// One highlightable field of the board: fades in while it is the rule's
// target, and flashes its "Hit" child after a dart landed in it.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Darts {

class BoardHighlight : public Engine::Cloneable<BoardHighlight> {
public:
    static constexpr float FADE_TIME = 0.5f;   // seconds
    static constexpr float FLASH_TIME = 0.5f;  // seconds

    BoardHighlight() = default;
    // A copy is a fresh, unprepared highlight of the copied object.
    BoardHighlight(const BoardHighlight& other) : Engine::Cloneable<BoardHighlight>(other) {}

    void SetActive(bool on);
    void SetHit();

    bool IsActive() const { return isActive; }
    bool IsPrepared() const { return static_cast<bool>(renderer); }
    Engine::Renderer* ZoneRenderer() const { return renderer.Get(); }
    Engine::Material* ZoneMaterial() const { return matZone.get(); }
    Engine::Material* HitMaterial() const { return matHit.get(); }
    Engine::GameObject* HitObject() const { return hit.Get(); }
    const glm::vec4& ZoneColor() const { return zoneColor; }

private:
    void Prepare();

    Engine::Ref<Engine::GameObject> hit;
    Engine::Ref<Engine::Renderer> renderer;
    std::shared_ptr<Engine::Material> matZone;
    Engine::Ref<Engine::Renderer> hitRenderer;
    std::shared_ptr<Engine::Material> matHit;
    glm::vec4 zoneColor{1.0f};
    bool isActive = false;
    Engine::Rx::Subscription seq;
};

}  // namespace Darts
