/*
 * Opens and closes the tuning panel from the keyboard: F2 toggles it and Escape closes it.
 * panelObject is the only record of an open panel, and Panel() counts it as open only while the
 * object exists and is active.
 */
#include "ui/tuning/ThrowParametersKey.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/PropertyValue.h"
#include "engine/core/Scene.h"
#include "ui/WidgetLookup.h"
#include "ui/tuning/ThrowParameters.h"

namespace Darts {

ThrowParameters* ThrowParametersKey::Panel() const {
    Engine::GameObject* o = panelObject.Get();
    return o && o->ActiveSelf() ? o->GetComponent<ThrowParameters>() : nullptr;
}

void ThrowParametersKey::Failed(Engine::GameObject& panel, const std::string& why) {
    Engine::Log::Error("THROW PARAMETERS PANEL FAILED: " + why);
    scene().Destroy(panel);
}

void ThrowParametersKey::Open() {
    if (Panel()) return;
    Engine::GameObject& o = scene().CreateObject("ThrowParameters");
    try {
        // panelObject is set only after this succeeds, so a failed panel is destroyed and the next
        // F2 tries again.
        o.AddComponent<ThrowParameters>();
    } catch (const Engine::SceneDocumentError& e) {
        return Failed(o, e.what());
    } catch (const MissingWidgetError& e) {
        return Failed(o, e.what());
    }
    panelObject = &o;
    Engine::Log::Info("THROW PARAMETERS OPEN");
}

void ThrowParametersKey::Close() {
    Engine::GameObject* o = panelObject.Get();
    panelObject = nullptr;
    if (!o) return;
    // Must come before SetActive(false): disabling the panel detaches the field handlers, and a
    // value still being typed would be lost.
    if (auto* panel = o->GetComponent<ThrowParameters>()) panel->EndEditing();
    // Out of sight and out of the touch at once; the object itself goes at the end of the frame.
    o->SetActive(false);
    scene().Destroy(*o);
    Engine::Log::Info("THROW PARAMETERS CLOSED");
}

void ThrowParametersKey::Update() {
    Engine::Input& input = Engine::Runtime::Current().GetInput();
    // Escape is consumed only while a panel is open; otherwise the press is left for others.
    if (input.ConsumeKeyPress(Engine::Key::F2)) {
        if (Panel()) Close();
        else Open();
    } else if (Panel() && input.ConsumeKeyPress(Engine::Key::ESCAPE)) {
        Close();
    }
}

}  // namespace Darts
