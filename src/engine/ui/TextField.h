#pragma once
// A one-line text field. A tap focuses it and starts editing with the caret
// where the finger was; typed text goes in at the caret, Backspace and Delete
// take out the character before or after it, Left/Right/Home/End move it.
// Return ends the editing, as does losing the focus (a tap elsewhere, the
// field going out of sight); Escape ends it too but puts back the text it
// had when the editing began. Each end but Escape's calls `onEditingEnded`
// with the text. Drawn as a rounded box with a frame that turns gold while
// editing and red while `error` is set, the text in its child "text" and a
// blinking caret in its child "caret". Text is UTF-8; the caret counts bytes
// but only ever stands between whole characters.
#include <functional>
#include <string>

#include "engine/ui/Image.h"

namespace Engine::Ui {

class Text;

class TextField : public Image {
public:
    static constexpr float BLINK_TIME = 0.53f;  // seconds the caret is shown, then hidden

    explicit TextField(std::string name = {});
    std::string_view TypeName() const override { return "TextField"; }

    const std::string& GetText() const { return text_; }
    // Replaces the text without a signal (cut to `maxLength`); the caret goes to its end.
    void SetText(const std::string& text);
    bool IsEditing() const { return editing_; }
    // Byte offset of the caret in the text.
    std::size_t Caret() const { return caret_; }

    bool interactable = true;
    // Most characters the field takes; typing beyond it is dropped.
    int maxLength = 32;
    // Marks the content as wrong (the frame turns red) until cleared.
    bool error = false;
    std::function<void(const std::string&)> onEditingEnded;

    // Look (canvas units and colours); the box itself is the Image's.
    glm::vec4 frameColor{0.604f, 0.627f, 0.667f, 0.45f};  // ash
    glm::vec4 focusColor{0.961f, 0.773f, 0.259f, 1};      // gold
    glm::vec4 errorColor{0.878f, 0.224f, 0.243f, 1};      // red
    float frameWidth = 2;
    float padding = 12;  // between the frame and the text, left and right

    Text& Label() const { return *label_; }
    Image& CaretImage() const { return *caretImage_; }

    void Tick(float dt) override;
    void Draw(DrawList& list, const DrawState& state) override;
    std::string DisplayText() const override { return text_; }
    bool IsInteractive() const override { return interactable; }
    bool AcceptsFocus() const override { return interactable; }
    void OnFocus() override;
    void OnFocusLost() override;
    bool WantsKeys() const override { return editing_; }
    bool OnKey(const KeyEvent& e) override;
    bool OnPointerDown(const PointerEvent& e) override;
    bool SetProperty(std::string_view name, const PropertyValue& value) override;

protected:
    bool OwnInteractable() const override { return interactable; }

private:
    void Insert(std::string_view typed);
    void EndEditing(bool keep);
    // Width of the text's first `bytes` bytes, canvas units.
    float WidthOf(std::size_t bytes) const;
    std::size_t CaretAt(float localX) const;
    void Placed();  // the text scrolled so the caret shows, the caret at its place

    std::string text_;
    std::string before_;  // the text when the editing began
    std::size_t caret_ = 0;
    bool editing_ = false;
    float blink_ = 0;
    float scroll_ = 0;  // canvas units the text is moved left
    Text* label_ = nullptr;
    Image* caretImage_ = nullptr;
};

}  // namespace Engine::Ui
