#pragma once
// A part of a view whose controls are locked while the view is not active:
// under a modal window nothing below it can be pressed, and among windows
// only the top one's controls work. Main thread only.
#include <vector>

#include "engine/core/Component.h"
#include "engine/rx/Subscription.h"
#include "engine/ui/Widget.h"

namespace Darts {

class UIView;

class UIComponent : public Engine::Component {
public:
    // `parent` is borrowed; it lives at least as long as this component (it is an ancestor).
    virtual void Init(UIView* parent);
    virtual void SetBusy(bool b);
    bool IsBusy() const { return isBusy; }
    UIView* ParentView() const { return parentView; }

protected:
    void OnDestroy() override;

private:
    UIView* parentView = nullptr;
    bool isBusy = false;
    // Controls below the component that were active at Init; borrowed from the
    // widget tree, each with its life token.
    struct Selectable {
        Engine::Ui::Widget* widget;
        std::weak_ptr<const void> life;
    };
    std::vector<Selectable> selectables;
    Engine::Rx::Subscription activeStream;
};

}  // namespace Darts
