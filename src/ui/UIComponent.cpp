/*
 * Locks a component's buttons and sliders whenever its parent view is not active. Init gathers the
 * controls and subscribes to the view's active state, which drives SetBusy.
 */
#include "ui/UIComponent.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/WidgetNode.h"
#include "ui/UIView.h"

namespace Darts {

namespace {
bool IsSelectable(const Engine::Ui::Widget& w) {
    return dynamic_cast<const Engine::Ui::Button*>(&w) || dynamic_cast<const Engine::Ui::Slider*>(&w);
}
// Objects switched on now (their widgets may not show yet while the view wakes).
void Collect(const Engine::GameObject& o, std::vector<Engine::Ui::Widget*>& out) {
    // An object switched off hides its whole subtree from the search, so controls switched on
    // after Init are not locked.
    if (!o.ActiveSelf()) return;
    if (Engine::Ui::Widget* w = Engine::Ui::WidgetNode::Of(o); w && IsSelectable(*w)) out.push_back(w);
    for (Engine::Transform* c : o.transform().Children()) Collect(c->gameObject(), out);
}
void SetInteractable(Engine::Ui::Widget& w, bool on) {
    if (auto* b = dynamic_cast<Engine::Ui::Button*>(&w)) b->interactable = on;
    if (auto* s = dynamic_cast<Engine::Ui::Slider*>(&w)) s->interactable = on;
}
}  // namespace

void UIComponent::Init(UIView* parent) {
    parentView = parent;
    // Clearing the list and dropping the old subscription lets Init run again without doubled
    // entries or callbacks.
    selectables.clear();
    std::vector<Engine::Ui::Widget*> found;
    Collect(gameObject(), found);
    for (Engine::Ui::Widget* w : found) selectables.push_back({w, w->LifeToken()});
    activeStream.Dispose();
    activeStream = parent->Active().Subscribe([this](bool active) { SetBusy(!active); });
}

void UIComponent::SetBusy(bool b) {
    if (!parentView) return;
    for (const Selectable& s : selectables)
        if (!s.life.expired()) SetInteractable(*s.widget, !b);
    isBusy = b;
}

void UIComponent::OnDestroy() { activeStream.Dispose(); }

}  // namespace Darts
