/*
 * Takes a window from transparent to faded in and later to destroyed. Show places it and stores
 * the callback; ShowAnimation and Hide run their fades as sequences of the base class;
 * OnHideCompleted destroys the object and then reports the result. A tap outside closes nothing by
 * itself but asks the controller to hide the modal after a short delay.
 */
#include "ui/UIWindow.h"

#include "engine/core/Scene.h"
#include "engine/rx/Scheduler.h"
#include "support/Tween.h"
#include "ui/UIController.h"

namespace Darts {

using TweenRx::Tween;

void UIWindow::Awake() {
    // A window is switched on from the start; SetActive(false) locks it while it waits on something.
    isWindow = true;
    // Set before the base Awake, whose closing UpdateActive already evaluates the rule with it.
    ActivateManually.Set(true);
    UIView::Awake();
}

bool UIWindow::ComputeActive() const {
    return currentModal == this && ActivateManually.Value() && AllowActive.Value();
}

// Takes the root if it is an opacity group, else the first one among its direct children. With
// null the fades change nothing but still complete.
Engine::Ui::OpacityGroup* UIWindow::Group() const {
    Engine::Ui::Widget* root = Rect();
    if (!root) return nullptr;
    if (auto* g = dynamic_cast<Engine::Ui::OpacityGroup*>(root)) return g;
    for (const auto& c : root->Children())
        if (auto* g = dynamic_cast<Engine::Ui::OpacityGroup*>(c.get())) return g;
    return nullptr;
}

void UIWindow::PrepareShow() {
    if (auto* g = Group()) g->alpha = 0;
}

void UIWindow::Show(int _z, std::function<void(int)> _callback) {
    callback = std::move(_callback);
    isHiding = false;
    shown = true;
    if (Engine::Ui::Widget* rt = Rect()) {
        rt->anchoredPosition = {0, 0};
        if (rt->anchorMin == glm::vec2(0, 0) && rt->anchorMax == glm::vec2(1, 1)) rt->SetOffsets({0, 0}, {1, 1});
        if (Engine::Ui::Widget* parent = rt->Parent()) rt->SetSiblingIndex(parent->Children().size() - 1);
    }
    // Stored negated: a _z of 5 gives -0.005, which z() returns as 0.005.
    localDepth = -static_cast<float>(_z) / 1000.0f;
}

void UIWindow::ShowAnimation() {
    Engine::Ui::OpacityGroup* g = Group();
    std::weak_ptr<const void> life = g ? g->LifeToken() : std::weak_ptr<const void>{};
    AddSequence(Tween::Play(0.0f, 1.0f, FADE_TIME, TweenRx::EaseType::Linear)
                    .Subscribe([g, life](float t) {
                        // Squared, so the window comes in slowly: halfway through, alpha is 0.25.
                        if (g && !life.expired()) g->alpha = t * t;
                    },
                               [this] { OnShowCompleted(); }));
}

void UIWindow::Hide() {
    isHiding = true;
    Engine::Ui::OpacityGroup* g = Group();
    std::weak_ptr<const void> life = g ? g->LifeToken() : std::weak_ptr<const void>{};
    // The fade-in may still run: the fade-out takes over from here.
    ClearSequences();
    AddSequence(Tween::Play(1.0f, 0.0f, FADE_TIME, TweenRx::EaseType::Linear)
                    .Subscribe([g, life](float t) {
                        if (g && !life.expired()) g->alpha = t;
                    },
                               [this] { OnHideCompleted(); }));
}

void UIWindow::OnHideCompleted() {
    // Result and callback are taken out first, so nothing of the window is read after Destroy.
    const int result = GetResult();
    auto done = std::move(callback);
    callback = nullptr;
    scene().Destroy(gameObject());
    if (done) done(result);
}

void UIWindow::ClickOutside() {
    // isHiding starts true and Show clears it, so a tap before Show is ignored too.
    if (!allowClickOutside || isHiding) return;
    // Kept as a sequence, so Hide or the object's end cancels a pending close.
    AddSequence(Engine::Rx::MainThread().Timer(CLICK_OUTSIDE_DELAY).Subscribe([](const Engine::Rx::Unit&) {
        if (UIController* ui = Engine::ExistingInstance<UIController>()) ui->HideModal();
    }));
}

void UIWindow::OnDestroy() {
    UIView::OnDestroy();
    disposableSeqs.Dispose();
}

}  // namespace Darts
