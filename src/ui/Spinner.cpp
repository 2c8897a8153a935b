/*
 * Turns and fades a busy indicator by writing rotation and alpha to its node's OpacityGroup.
 * Activate switches the object on before fading in and off only after fading out, so Update keeps
 * it turning throughout; OnDisable resets it for the next use.
 */
#include "ui/Spinner.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/WidgetNode.h"
#include "support/Tween.h"

namespace Darts {

Engine::Ui::OpacityGroup* Spinner::Group() const { return Engine::Ui::WidgetNode::Of<Engine::Ui::OpacityGroup>(gameObject()); }

void Spinner::Awake() {
    if (auto* g = Group()) g->alpha = 0;
}

float Spinner::Alpha() const { return Group() ? Group()->alpha : 0.0f; }

float Spinner::Rotation() const { return Group() ? Group()->rotation : 0.0f; }

void Spinner::Update() {
    turned += Engine::Runtime::Current().GetClock().deltaTime;
    // fmod drops whole turns: 1.25 s gives -90 degrees, a quarter turn clockwise.
    if (auto* g = Group()) g->rotation = -360.0f * std::fmod(turned, 1.0f);
}

void Spinner::Activate(bool b) {
    // Ends a fade still running, so two never write alpha at once; the new one starts from the
    // alpha reached.
    seqFade.Dispose();
    Engine::Ui::OpacityGroup* g = Group();
    if (!g) return;
    std::weak_ptr<const void> life = g->LifeToken();
    if (b) gameObject().SetActive(true);
    Engine::Ref<Engine::GameObject> self(&gameObject());
    seqFade = TweenRx::Tween::Play(g->alpha, b ? 1.0f : 0.0f, FADE_TIME, TweenRx::EaseType::Linear)
                  .Subscribe([g, life](float a) {
                      if (!life.expired()) g->alpha = a;
                  },
                             [b, self] {
                                 if (!b && self) self->SetActive(false);
                             });
}

void Spinner::OnDisable() {
    seqFade.Dispose();
    turned = 0;
    if (auto* g = Group()) {
        g->alpha = 0;
        g->rotation = 0;
    }
}

void Spinner::OnDestroy() { seqFade.Dispose(); }

}  // namespace Darts
