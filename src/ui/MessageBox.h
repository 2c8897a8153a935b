#pragma once
// The message box (template "MessageBox"): a title picked by its type, a
// message, up to three buttons and a close button. Button i gives the result
// i; the close button and a tap outside give -1.
// Nodes it binds: "panel/title" (optional), "panel/text", "panel/buttons/button0..2"
// each with a "caption", "panel/close".
#include <array>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/MessageBoxType.h"
#include "ui/UIWindow.h"

namespace Darts {

class MessageBox : public UIWindow {
public:
    using Type = MessageBoxType;
    static constexpr int BUTTON_COUNT = 3;

    void SetData(Type type, const std::vector<std::string>& captions, const std::string& t);
    void HideClose();
    void SetText(const std::string& s);
    void SetTitle(const std::string& t);
    int GetResult() const override { return result; }
    void ClickOutside() override;

    // For tests and scripts: the parts as bound.
    Engine::Ui::Button& ButtonAt(int i) const { return *buttons[static_cast<std::size_t>(i)]; }
    Engine::Ui::Button& CloseButton() const { return *btnClose; }
    Engine::Ui::Text* Title() const { return title; }
    Engine::Ui::Text& Message() const { return *text; }

protected:
    void Awake() override;

private:
    void Click(int r);

    Engine::Ui::Text* title = nullptr;
    std::array<Engine::Ui::Button*, BUTTON_COUNT> buttons{};
    std::array<Engine::Ui::Text*, BUTTON_COUNT> buttonCaptions{};
    std::array<Engine::GameObject*, BUTTON_COUNT> buttonObjects{};
    Engine::Ui::Button* btnClose = nullptr;
    Engine::GameObject* closeObject = nullptr;
    Engine::Ui::Text* text = nullptr;
    int result = -1;
};

}  // namespace Darts
