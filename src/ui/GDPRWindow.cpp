/*
 * Binds the consent text and the agree button and turns taps on them into opened pages or a closed
 * modal. The result is set before the modal is hidden.
 */
#include "ui/GDPRWindow.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIController.h"

namespace Darts {

bool LegalLinks::Open(const std::string& url) {
    if (!opener) {
        Engine::Log::Warning("NO URL OPENER: " + url);
        return false;
    }
    return opener->OpenUrl(url);
}

void GDPRWindow::Awake() {
    UIWindow::Awake();
    text = &Need<Engine::Ui::Text>("text");
    btnAgree = &Need<Engine::Ui::Button>("btnAgree");
    text->raycastTarget = true;
    text->onLink = [this](const std::string& id) { OpenLink(id); };
    btnAgree->AddClickListener([this] {
        // A click during hiding is dropped, so HideModal is not asked for twice.
        if (isHiding) return;
        res = 0;
        if (UIController* ui = Engine::ExistingInstance<UIController>()) ui->HideModal();
    });
}

// Any other id is ignored.
void GDPRWindow::OpenLink(const std::string& id) {
    if (id == "terms") LegalLinks::Open(LegalLinks::URL_TERMS);
    else if (id == "privacy") LegalLinks::Open(LegalLinks::URL_DATAPROTECTION);
}

}  // namespace Darts
