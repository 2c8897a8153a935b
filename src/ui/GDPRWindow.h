#pragma once
// The consent window (template "GDPR") shown at the first start: the consent
// text with tappable "terms" and "privacy" links, and the agree button.
// Result 0 after agreeing, else -1. Nodes: "text", "btnAgree".
#include "ui/LegalLinks.h"
#include "ui/UIWindow.h"

namespace Engine::Ui {
class Button;
class Text;
}  // namespace Engine::Ui

namespace Darts {

class GDPRWindow : public UIWindow {
public:
    int GetResult() const override { return res; }
    // What a tap on link `id` of the text does: "terms" and "privacy" open their pages.
    void OpenLink(const std::string& id);

protected:
    void Awake() override;

private:
    Engine::Ui::Text* text = nullptr;
    Engine::Ui::Button* btnAgree = nullptr;
    int res = -1;
};

}  // namespace Darts
