/*
 * Derives one flag, active, from three inputs: the allow switch, the manual switch and the
 * controller's current modal window. Awake subscribes to all three, and each change recomputes the
 * flag through the virtual ComputeActive, so a subclass can replace the rule without touching the
 * wiring. The first enable collects the components and gives each one this view before
 * OnFirstActive runs.
 */
#include "ui/UIView.h"

#include "engine/core/Log.h"
#include "ui/UIComponent.h"
#include "ui/UIController.h"

namespace Darts {

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

UIView::~UIView() { watches.Dispose(); }

void UIView::Awake() {
    UIController* ui = Engine::Instance<UIController>();
    auto update = [this](bool) { UpdateActive(); };
    watches.Add(AllowActive.Changes().Subscribe(update));
    watches.Add(ActivateManually.Changes().Subscribe(update));
    if (ui) {
        watches.Add(ui->CurrentModalView.Subscribe([this](UIWindow* const& w) {
            currentModal = w;
            UpdateActive();
        }));
    }
    // Sets the starting value, also when there is no controller to report a modal window.
    UpdateActive();
}

void UIView::OnEnable() {
    // Later enables stop here, so the components are searched and initialised once.
    if (firstActiveDone) return;
    firstActiveDone = true;
    if (!isWindow) {
        watches.Add(active.Changes().Subscribe([this](bool b) {
            Engine::Log::Info("SET VIEW ACTIVE " + gameObject().Name() + " " + TrueFalse(b));
        }));
    }
    FindComponents();
    OnFirstActive();
}

void UIView::FindComponents() {
    components = gameObject().GetComponentsInChildren<UIComponent>(true);
    for (UIComponent* c : components) c->Init(this);
    Engine::Log::Info("#UIVIEW " + gameObject().Name());
    Engine::Log::Info("FOUND " + std::to_string(components.size()) + " SELECTABLES");
}

void UIView::OnDestroy() {
    UISequenceHandler::OnDestroy();
    watches.Dispose();
}

void UIView::SetActive(bool b) {
    Engine::Log::Info(std::string("SET ACTIVAE MANUALLY: ") + TrueFalse(b) + " " + gameObject().Name());
    ActivateManually.Set(b);
}

bool UIView::ComputeActive() const { return AllowActive.Value() && ActivateManually.Value() && currentModal == nullptr; }

void UIView::UpdateActive() { active.Set(ComputeActive()); }

}  // namespace Darts
