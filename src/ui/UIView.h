#pragma once
// A screen area that is "active" only while nothing covers it: a plain view
// is active while it is allowed, switched on by hand (SetActive) and no modal
// window is open. Its UIComponents lock their widgets while it is not.
// Main thread only.
#include <string>
#include <vector>

#include "engine/rx/Subject.h"
#include "ui/UISequenceHandler.h"

namespace Darts {

class UIComponent;
class UIWindow;

class UIView : public UISequenceHandler {
public:
    ~UIView() override;

    Engine::Rx::Property<bool> AllowActive{true};
    Engine::Rx::Property<bool> ActivateManually{false};
    // Notifies only on change.
    const Engine::Rx::Property<bool>& Active() const { return active; }
    bool IsActive() const { return active.Value(); }

    virtual void SetActive(bool b);
    const std::vector<UIComponent*>& Components() const { return components; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    // Runs once, the first time the view's object is active, after its components were found.
    virtual void OnFirstActive() {}
    // The rule of Active; windows replace it.
    virtual bool ComputeActive() const;
    void UpdateActive();
    // The controller's top window, as the view last heard it.
    UIWindow* currentModal = nullptr;

private:
    void FindComponents();

    Engine::Rx::Property<bool> active{false};
    std::vector<UIComponent*> components;
    Engine::Rx::CompositeSubscription watches;
    bool firstActiveDone = false;
    bool isWindow = false;
    friend class UIWindow;
};

}  // namespace Darts
