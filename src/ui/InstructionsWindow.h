#pragma once
// The rules in two tabs (template "Instructions"): the first page fits
// without scrolling, the second scrolls with a scrollbar. The tabs' looks
// come from the template: tab 1 as it has it is the selected look, tab 2 the
// unselected one. Nodes: "tab1", "tab2" (toggles, each with a "caption"),
// "scrollRect" (a scroll area) with "page1" and "page2" in its content.
#include <array>

#include <glm/vec4.hpp>

#include "ui/UIWindow.h"

namespace Engine::Ui {
class ScrollArea;
class Text;
class Toggle;
}  // namespace Engine::Ui

namespace Darts {

class InstructionsWindow : public UIWindow {
public:
    static constexpr float PAGE_DELAY = 1.0f / 60.0f;  // seconds: the page follows its tab a frame later

    // `mode` 0 (Bonus Attack, the only mode) shows the first tab, any other the second.
    void SetData(int mode);
    int SelectedTab() const;
    Engine::Ui::ScrollArea& Scroll() const { return *scrollRect; }

protected:
    void Awake() override;
    void Update() override;

private:
    void TabChanged(int index, bool on);

    std::array<Engine::Ui::Toggle*, 2> modeToggles{};
    std::array<Engine::Ui::Text*, 2> buttonCaptions{};
    std::array<Engine::GameObject*, 2> instructions{};
    std::array<glm::vec4, 4> colors{};
    Engine::Ui::ScrollArea* scrollRect = nullptr;
};

}  // namespace Darts
