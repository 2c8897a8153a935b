/*
 * Fades one board field in and out and flashes its hit child. SetActive and SetHit both call
 * Prepare, which on first use finds the renderers and gives the field materials of its own. The
 * fade is held in seq and replaced by the next one, while flashes run independently of it.
 */
#include "game/BoardHighlight.h"
#include "game/Fault.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "game/SceneNames.h"
#include "support/Tween.h"

namespace Darts {

namespace {
const std::string BASE_COLOR = "_BaseColor";
const std::string HIGHLIGHT = "_Highlight";
}  // namespace

void BoardHighlight::Prepare() {
    // The renderer Ref doubles as the mark that setup is done, so later calls cost nothing.
    if (renderer) return;
    // Board leaves its cloned fields inactive; without this they would stay invisible.
    gameObject().SetActive(true);
    auto* r = gameObject().GetComponent<Engine::Renderer>();
    if (!r) Fault("BoardHighlight " + gameObject().Name() + ": no renderer");
    renderer = r;
    r->SetEnabled(false);
    r->GetMaterial();  // an own copy, so only this field fades
    matZone = r->SharedMaterial();
    // Read before any fade has changed the alpha, so it holds the full colour that later fades
    // return to.
    zoneColor = matZone->GetColor(BASE_COLOR);
    if (Engine::GameObject* h = gameObject().FindChild(SceneNames::HIGHLIGHT_HIT)) {
        hit = h;
        if (auto* hr = h->GetComponent<Engine::Renderer>()) {
            hitRenderer = hr;
            hr->GetMaterial();
            matHit = hr->SharedMaterial();
            matHit->SetFloat(HIGHLIGHT, 0.0f);
        }
    }
}

void BoardHighlight::SetActive(bool on) {
    // Repeating the current state must not restart the fade. A field that was never lit is not
    // even prepared by a call with false.
    if (on == isActive) return;
    // Ends the running fade first; otherwise two tweens would write the same colour.
    seq.Dispose();
    Prepare();
    std::shared_ptr<Engine::Material> mat = matZone;
    Engine::Ref<Engine::Renderer> r = renderer;
    const glm::vec4 current = mat->GetColor(BASE_COLOR);
    if (on) {
        r->SetEnabled(true);
        const glm::vec4 from(glm::vec3(current), 0.0f);
        seq = TweenRx::Tween::Play(from, zoneColor, FADE_TIME).Subscribe([mat, r](const glm::vec4& c) {
            if (r) mat->SetColor(BASE_COLOR, c);
        });
    } else {
        // Starts from the current colour, so a half-finished fade-in turns back without a jump.
        const glm::vec4 to(glm::vec3(zoneColor), 0.0f);
        seq = TweenRx::Tween::Play(current, to, FADE_TIME)
                  .DoOnCompleted([r] {
                      if (r) r->SetEnabled(false);
                  })
                  .Subscribe([mat, r](const glm::vec4& c) {
                      if (r) mat->SetColor(BASE_COLOR, c);
                  });
    }
    isActive = on;
}

void BoardHighlight::SetHit() {
    Prepare();
    Engine::Ref<Engine::GameObject> h = hit;
    // A field without a hit child simply has no flash.
    if (!h) return;
    h->SetActive(true);
    std::shared_ptr<Engine::Material> mat = matHit;
    Engine::Ref<Engine::Renderer> hr = hitRenderer;
    // Each flash runs to its end; a later one does not cut an earlier one short.
    Engine::AddTo(TweenRx::Tween::Execute(1.0f, 0.0f, FLASH_TIME)
                      .DoOnCompleted([h] {
                          if (h) h->SetActive(false);
                      })
                      .Subscribe([mat, hr](float v) {
                          if (hr && mat) mat->SetFloat(HIGHLIGHT, v);
                      }),
                  *this);
}

}  // namespace Darts
