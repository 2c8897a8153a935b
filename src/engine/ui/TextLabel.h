#pragma once
// What text helpers (localization, colour effects) need of a label: its text
// and colour. The toolkit's Text implements it; tests use a plain one.
#include <string>

#include <glm/vec4.hpp>

namespace Engine::Ui {

class ITextLabel {
public:
    virtual ~ITextLabel() = default;
    virtual const std::string& GetText() const = 0;
    // `text` may carry the text renderer's rich-text tags.
    virtual void SetText(const std::string& text) = 0;
    // Linear RGBA, 0..1.
    virtual glm::vec4 GetColor() const = 0;
};

}  // namespace Engine::Ui
