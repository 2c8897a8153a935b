/*
 * Swaps the label's key for its localized text once, preferring an ITextLabel component over a
 * plain text widget.
 */
#include "ui/LocalizedLabel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetNode.h"
#include "services/Localization.h"
#include "ui/TextLabel.h"

namespace Darts {

void LocalizedLabel::OnEnable() {
    if (localized) return;
    // Set before the lookup, so a missing text is logged once. A second pass would take the
    // translated text for a key.
    localized = true;
    ITextLabel* label = gameObject().GetComponent<ITextLabel>();
    if (!label) label = Engine::Ui::WidgetNode::Of<Engine::Ui::Text>(gameObject());
    if (!label) {
        Engine::Log::Error("LOCALIZED LABEL WITHOUT TEXT: " + gameObject().Name());
        return;
    }
    label->SetText(Localization::Get(label->GetText()));
}

}  // namespace Darts
