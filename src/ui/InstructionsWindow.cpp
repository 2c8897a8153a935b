/*
 * Keeps two tabs, their colours and their pages in step. Awake binds the nodes, records the
 * template's colours and only then selects the first tab. Later toggle changes run through
 * TabChanged, which recolours at once and switches the page after a delay, while Update fits the
 * scroll content to the tallest active page.
 */
#include "ui/InstructionsWindow.h"

#include <algorithm>

#include "engine/rx/Scheduler.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Darts {

void InstructionsWindow::Awake() {
    UIWindow::Awake();
    scrollRect = &Need<Engine::Ui::ScrollArea>("scrollRect");
    // The pages span the area's width and scroll by their own height.
    Engine::Ui::Widget& content = scrollRect->Content();
    content.SetAnchors({0, 1}, {1, 1});
    content.pivot = {0.5f, 1};
    content.sizeDelta = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string tab = "tab" + std::to_string(i + 1);
        modeToggles[k] = &Need<Engine::Ui::Toggle>(tab);
        buttonCaptions[k] = &Need<Engine::Ui::Text>(tab + "/caption");
        instructions[k] = &NeedObject("page" + std::to_string(i + 1));
        // Slots 0 and 1 hold the first tab's back and caption colours, 2 and 3 the second's. They
        // must be read before TabChanged runs, since it overwrites the widgets' colours.
        colors[2 * k] = modeToggles[k]->onColor;
        colors[2 * k + 1] = buttonCaptions[k]->color;
    }
    // The two tabs keep one of them on.
    if (auto* group = dynamic_cast<Engine::Ui::ToggleGroup*>(modeToggles[0]->Parent()))
        for (auto* t : modeToggles) t->SetGroup(group);
    for (int i = 0; i < 2; ++i)
        modeToggles[static_cast<std::size_t>(i)]->AddChangeListener([this, i](bool on) { TabChanged(i, on); });
    SetData(0);
}

void InstructionsWindow::TabChanged(int index, bool on) {
    const auto k = static_cast<std::size_t>(index);
    const glm::vec4 back = on ? colors[0] : colors[2], caption = on ? colors[1] : colors[3];
    modeToggles[k]->onColor = modeToggles[k]->offColor = back;
    buttonCaptions[k]->color = caption;
    if (on) {
        scrollRect->vertical = index == 1;
        scrollRect->showScrollbar = index == 1;
        scrollRect->SetOffset({0, 0});
    }
    AddSequence(Engine::Rx::MainThread().Timer(PAGE_DELAY).Subscribe([this, k](const Engine::Rx::Unit&) {
        // The toggle is read when the timer fires, so after quick switching back and forth the
        // page still ends up matching its tab.
        instructions[k]->SetActive(modeToggles[k]->IsOn());
    }));
}

void InstructionsWindow::Update() {
    float height = 0;
    for (Engine::GameObject* page : instructions)
        if (page->ActiveSelf())
            if (Engine::Ui::Widget* w = Engine::Ui::WidgetNode::Of(*page)) height = std::max(height, w->Size().y);
    scrollRect->Content().sizeDelta.y = height;
}

void InstructionsWindow::SetData(int mode) {
    Engine::Ui::Toggle* tab = modeToggles[mode == 0 ? 0 : 1];
    Engine::Ui::Toggle* other = modeToggles[mode == 0 ? 1 : 0];
    other->SetOn(false, false);
    tab->SetOn(true, false);
    // Both tabs are refreshed by hand, the one going off first: mode 0 runs TabChanged(1, false),
    // then TabChanged(0, true), which sets the scrolling.
    TabChanged(mode == 0 ? 1 : 0, false);
    TabChanged(mode == 0 ? 0 : 1, true);
}

int InstructionsWindow::SelectedTab() const {
    for (std::size_t i = 0; i < modeToggles.size(); ++i)
        if (modeToggles[i]->IsOn()) return static_cast<int>(i);
    return -1;
}

}  // namespace Darts
