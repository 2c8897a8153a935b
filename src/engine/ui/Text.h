#pragma once
// A text label with rich-text tags, alignment, wrapping, auto-size between a
// minimum and maximum size, and cutting with an ellipsis. Typefaces by role:
// "text" (Roboto), "text-bold", "display" (Bebas Neue). Sizes in canvas units.
// Links (<link="id">) are tapped when the label is a raycast target.
#include <functional>
#include <string>

#include "engine/ui/RichText.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Widget.h"

namespace Engine::Ui {

class Text : public Widget, public ITextLabel {
public:
    using Widget::Widget;
    std::string_view TypeName() const override { return "Text"; }

    void SetText(const std::string& text) override;
    const std::string& GetText() const override { return text_; }
    glm::vec4 GetColor() const override { return color; }

    std::string font = "text";
    float fontSize = 24;
    glm::vec4 color{1};
    HAlign hAlign = HAlign::LEFT;
    VAlign vAlign = VAlign::MIDDLE;
    bool wrap = true;
    Overflow overflow = Overflow::OVERFLOW;
    bool richText = true;
    float lineSpacing = 1;
    // Shrinks (or grows) the size between these until the text fits its box.
    bool autoSize = false;
    float minSize = 12, maxSize = 72;
    // Shows the text in capitals by the rules of the device's language (button captions);
    // GetText keeps what was set, tags keep their case.
    bool upperCase = false;

    // Called with the link's id when a link is tapped.
    std::function<void(const std::string&)> onLink;
    // The id of the link under a screen point; empty when none.
    std::string LinkAt(glm::vec2 screen);

    // The layout for the current size (laid out again only when something changed).
    const TextLayout& Layout();
    // The size used by the last layout (differs from fontSize when auto-sizing).
    float UsedFontSize() const { return usedSize_; }

    void Draw(DrawList& list, const DrawState& state) override;
    glm::vec2 PreferredSize() const override;
    float PreferredHeightForWidth(float width) const override;
    std::string DisplayText() const override;
    bool IsInteractive() const override { return raycastTarget && !parsed_.links.empty(); }
    bool OnPointerDown(const PointerEvent& e) override;
    bool OnClick(const PointerEvent& e) override;
    bool SetProperty(std::string_view name, const PropertyValue& value) override;

private:
    struct Key {
        std::string text, font;
        float fontSize, lineSpacing, minSize, maxSize;
        glm::vec2 box;
        int hAlign, vAlign, overflow;
        bool wrap, richText, autoSize, upperCase;
        bool operator==(const Key&) const = default;
    };
    Key CurrentKey() const;
    // The text as shown: text_, or its capitals when upperCase is set (kept until either changes).
    const std::string& Shown() const;
    mutable std::string shown_, shownFrom_, shownLanguage_;
    mutable bool shownValid_ = false;
    TextLayoutParams Params(float size, glm::vec2 box) const;

    // The parse and the height for one width, kept for layout groups that ask every frame.
    const RichText& ParsedForMeasure() const;
    mutable RichText measureParsed_;
    mutable std::string measureText_;
    mutable float measureSize_ = -1;
    mutable bool measureRich_ = true, measureWrap_ = true;
    mutable std::string measureFont_;
    mutable float measureSpacing_ = 1;
    mutable float measuredWidth_ = -1, measuredHeight_ = 0;

    std::string text_;
    RichText parsed_;
    TextLayout layout_;
    Key key_{};
    bool valid_ = false;
    float usedSize_ = 0;
};

}  // namespace Engine::Ui
