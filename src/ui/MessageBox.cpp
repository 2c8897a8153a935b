/*
 * Fills a fixed set of widgets with a title, message and captions, and records how the box was
 * closed. Awake must have bound the nodes before the setters run. Button clicks go through Click,
 * which stores the result before the modal is hidden; a tap outside stores -1 and leaves the rest
 * to UIWindow.
 */
#include "ui/MessageBox.h"

#include "services/Localization.h"
#include "ui/UIController.h"

namespace Darts {

void MessageBox::Awake() {
    UIWindow::Awake();
    if (Engine::GameObject* t = gameObject().FindChild("panel/title")) title = Engine::Ui::WidgetNode::Of<Engine::Ui::Text>(*t);
    text = &Need<Engine::Ui::Text>("panel/text");
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        const std::string path = "panel/buttons/button" + std::to_string(i);
        const auto k = static_cast<std::size_t>(i);
        buttonObjects[k] = &NeedObject(path);
        buttons[k] = &Need<Engine::Ui::Button>(path);
        buttonCaptions[k] = &Need<Engine::Ui::Text>(path + "/caption");
        buttons[k]->AddClickListener([this, i] { Click(i); });
    }
    closeObject = &NeedObject("panel/close");
    btnClose = &Need<Engine::Ui::Button>("panel/close");
    btnClose->AddClickListener([this] { Click(-1); });
}

void MessageBox::SetData(Type type, const std::vector<std::string>& captions, const std::string& t) {
    if (title) {
        const char* key = type == Type::INFO ? "Information" : type == Type::CONFIRMATION ? "Confirmation" : "Error";
        title->SetText(Localization::Get(key));
    }
    text->SetText(t);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Two captions show buttons 0 and 1 and hide button 2; captions past the third are
        // ignored.
        const bool shown = i < captions.size();
        buttonObjects[i]->SetActive(shown);
        buttons[i]->interactable = true;
        if (shown) buttonCaptions[i]->SetText(captions[i]);
    }
}

void MessageBox::Click(int r) {
    // Once hiding has begun, a further click must neither change the result nor call HideModal
    // again.
    if (isHiding) return;
    result = r;
    if (UIController* ui = Engine::ExistingInstance<UIController>()) ui->HideModal();
}

void MessageBox::ClickOutside() {
    result = -1;
    UIWindow::ClickOutside();
}

void MessageBox::HideClose() { closeObject->SetActive(false); }

void MessageBox::SetText(const std::string& s) { text->SetText(s); }

void MessageBox::SetTitle(const std::string& t) {
    if (title) title->SetText(t);
}

}  // namespace Darts
