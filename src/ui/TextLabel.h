#pragma once
// What the game's text helpers need of a text widget: its text and colour.
// The widget toolkit's text implements it; tests use a plain one.
#include <string>

#include <glm/vec4.hpp>

namespace Darts {

class ITextLabel {
public:
    virtual ~ITextLabel() = default;
    virtual const std::string& GetText() const = 0;
    // `text` may carry the text renderer's rich-text tags.
    virtual void SetText(const std::string& text) = 0;
    // Linear RGBA, 0..1.
    virtual glm::vec4 GetColor() const = 0;
};

}  // namespace Darts
