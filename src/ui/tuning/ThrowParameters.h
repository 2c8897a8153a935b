#pragma once
// The throw tuning panel: one text field per throw parameter of Settings,
// each labelled with the parameter's name and filled at creation with its
// value in two decimals ("4.00"). When the editing of a field ends, its text
// is read as a number and written to the parameter, so the next dart thrown
// flies with it; AngleBase's field then shows the stored value again in two
// decimals, the others keep what was typed. Text that is no number, or a
// value with which some stroke would not throw at the board, changes nothing:
// the field turns red, shows the value in force again and the status line
// says why. The widgets come from hud/ThrowParameters.json on a canvas of the
// panel's own object, drawn above the match and its windows. Main thread.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace Engine::Ui {
class Text;
class TextField;
class UiCanvas;
class Widget;
}  // namespace Engine::Ui

namespace Darts {

struct ThrowParameter;

class ThrowParameters : public Engine::Component {
public:
    static constexpr const char* DOCUMENT = "ui/ThrowParameters.json";
    static constexpr const char* TEMPLATE = "ThrowParameters";
    static constexpr int SORTING_ORDER = 100;  // above the HUD (0) and the UI root with its windows (10)

    // Two decimals with a point whatever the language: 4 gives "4.00".
    static std::string Format(float value);
    // The number `text` spells: spaces around it, an optional sign, a point or a comma
    // before the decimals. Nothing for anything else, empty text, NaN and infinities included.
    static std::optional<float> Parse(std::string_view text);

    // The field of a parameter by its name ("VeloBase"); null for an unknown name.
    Engine::Ui::TextField* Field(std::string_view parameter) const;
    Engine::Ui::Text& Status() const { return *status; }
    Engine::Ui::Widget& Tree() const { return *tree; }
    // Ends an editing in progress as Return would, and gives up the keyboard.
    void EndEditing();

protected:
    // Throws Engine::SceneDocumentError when the document is missing or broken,
    // MissingWidgetError when it lacks a part.
    void Awake() override;
    // Closed by the key, the panel has taken its editing already (EndEditing); any other
    // way out (the game quitting) leaves the values as they are.
    void OnDisable() override;

private:
    struct Row {
        const ThrowParameter* parameter;
        Engine::Ui::TextField* field;
        // The fields go with their objects, which a teardown takes down before the panel.
        std::weak_ptr<const void> fieldLife;
    };
    void Edited(const Row& row, const std::string& text);

    Engine::Ui::UiCanvas* canvas = nullptr;
    Engine::Ui::Widget* tree = nullptr;
    Engine::Ui::Text* status = nullptr;
    std::vector<Row> rows;
};

}  // namespace Darts
