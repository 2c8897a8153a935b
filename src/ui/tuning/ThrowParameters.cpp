/*
 * Connects each throw parameter with a text field and writes accepted input straight into the
 * settings. Awake builds the widgets, fills one row per parameter and then attaches the handlers.
 * When an edit ends, Edited parses the text, tests the whole tuning with the new value in it, and
 * either stores the value or puts the old one back. The rows point to fields that may be gone
 * before the panel, so OnDisable asks each life token first.
 */
#include "ui/tuning/ThrowParameters.h"

#include <charconv>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiCanvas.h"
#include "game/Settings.h"
#include "game/ThrowParameterTable.h"
#include "services/Localization.h"
#include "ui/UIDocuments.h"
#include "ui/WidgetLookup.h"

namespace Darts {

namespace Ui = Engine::Ui;

namespace {
constexpr glm::vec4 STATUS_NORMAL{0.604f, 0.627f, 0.667f, 1};  // ash
constexpr glm::vec4 STATUS_ERROR{0.878f, 0.224f, 0.243f, 1};   // red

// Searches depth first and returns null when nothing matches. The first match in child order wins,
// even if a later one lies nearer to w, and w itself is not compared.
const Ui::Widget* FindBelow(const Ui::Widget& w, std::string_view name) {
    for (const auto& c : w.Children()) {
        if (c->Name() == name) return c.get();
        if (const Ui::Widget* found = FindBelow(*c, name)) return found;
    }
    return nullptr;
}

// The value as stored, every digit it has ("5.005"), for what the player is told was set.
std::string Exact(float value) {
    // Without a precision, to_chars writes the shortest text that reads back as the same float.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "?";
}

const char* ProblemKey(TuningProblem p) {
    switch (p) {
        case TuningProblem::NOT_FINITE: return "throwTuningNotNumber";
        case TuningProblem::NOT_ABOVE_ZERO: return "throwTuningAboveZero";
        case TuningProblem::MIN_ABOVE_MAX: return "throwTuningMinAboveMax";
        case TuningProblem::NO_FORWARD_THROW: return "throwTuningNoForward";
    }
    return "throwTuningNotNumber";
}
}  // namespace

// The largest float has 39 digits before the point, so the buffer has room for it with sign and
// decimals.
std::string ThrowParameters::Format(float value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (ec != std::errc()) return "?";
    std::string s(buffer, end);
    // A small negative such as -0.001 rounds to "-0.00"; the sign is dropped so that it reads as
    // zero.
    return s == "-0.00" ? "0.00" : s;
}

std::optional<float> ThrowParameters::Parse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars accepts a minus but no leading plus, so the plus is taken off by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Only digits, one sign in front and one decimal mark: no "inf", "nan", hex or exponents.
    std::string plain;
    // " 4,25 " becomes "4.25" and gives 4.25, while "1,000.5" is refused at its second mark. There
    // are no thousands separators.
    bool digits = false, mark = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') digits = true, plain += c;
        else if (c == '-' && i == 0) plain += c;
        else if ((c == '.' || c == ',') && !mark) mark = true, plain += '.';
        else return std::nullopt;
    }
    // Catches empty text and a lone sign or mark, which pass the loop without a digit.
    if (!digits) return std::nullopt;
    float value = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A number too large for a float is reported in ec, and the end test makes sure that the whole
    // text was used.
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

void ThrowParameters::Awake() {
    // The tuning lives in Settings' statics, which it sets to the defaults when it comes to be.
    Engine::Instance<Settings>();
    canvas = gameObject().GetComponent<Ui::UiCanvas>();
    if (!canvas) canvas = &gameObject().AddComponent<Ui::UiCanvas>();
    canvas->sortingOrder = SORTING_ORDER;
    tree = &MoveIntoSafeArea(*canvas, InstantiateUITemplate(Engine::Runtime::Current(), DOCUMENT, TEMPLATE, transform()));
    status = &Require<Ui::Text>(*tree, "panel/status");
    status->SetText(Localization::Get("throwTuningEdit"));
    status->color = STATUS_NORMAL;
    const Ui::Widget& table = Require(*tree, "panel/rows");
    // The rows keep pointers to these entries, so the list must stay where it is while the panel
    // lives.
    for (const ThrowParameter& p : ThrowParameterList()) {
        // The rows may sit in any layout below "rows": each is found by its parameter's name.
        const Ui::Widget* cell = FindBelow(table, p.name);
        if (!cell) throw MissingWidgetError(std::string(DOCUMENT) + ": no row \"" + p.name + "\" below \"panel/rows\"");
        Ui::TextField& field = Require<Ui::TextField>(*cell, "field");
        field.SetText(Format(*p.setting));
        rows.push_back({&p, &field, field.LifeToken()});
    }
    // Attached only after every row was found and filled, so a missing row throws before any
    // handler is set. Each handler holds its own copy of the row and does not depend on the
    // vector's storage.
    for (const Row& row : rows)
        row.field->onEditingEnded = [this, row](const std::string& text) { Edited(row, text); };
}

void ThrowParameters::OnDisable() {
    // The canvas ends the editing as it goes: not a change to take any more.
    for (const Row& row : rows)
        if (!row.fieldLife.expired()) row.field->onEditingEnded = nullptr;
}

Ui::TextField* ThrowParameters::Field(std::string_view parameter) const {
    for (const Row& row : rows)
        if (parameter == row.parameter->name) return row.field;
    return nullptr;
}

void ThrowParameters::EndEditing() {
    // canvas is null until Awake has run.
    if (canvas) canvas->Events().SetFocus(nullptr);
}

void ThrowParameters::Edited(const Row& row, const std::string& text) {
    const ThrowParameter& p = *row.parameter;
    // Used only before the setting is written, so the text it puts back is the value still in
    // force.
    auto refuse = [&](const std::string& why) {
        row.field->error = true;
        row.field->SetText(Format(*p.setting));
        status->SetText(why);
        status->color = STATUS_ERROR;
        Engine::Log::Warning("THROW PARAMETER REFUSED: " + why);
    };
    const std::optional<float> value = Parse(text);
    if (!value) return refuse(Localization::Format("throwTuningNotNumber", {p.name, text}));
    // The check needs the full set, since a problem such as MIN_ABOVE_MAX depends on more than one
    // parameter. It works on a copy, so a refused value never reaches the settings. For this,
    // p.member and p.setting must stand for the same parameter.
    ThrowTuning candidate = CurrentThrowTuning();
    candidate.*p.member = *value;
    if (const auto problem = CheckThrowTuning(candidate))
        return refuse(Localization::Format(ProblemKey(*problem), {p.name, text}));
    *p.setting = *value;
    // Takes back the red of an earlier refusal. The test after it goes by position, so AngleBase
    // must remain the first entry of the list.
    row.field->error = false;
    // AngleBase shows what it now holds; the others keep the player's own spelling.
    if (&p == &ThrowParameterList().front()) row.field->SetText(Format(*p.setting));
    status->SetText(Localization::Format("throwTuningSet", {p.name, Exact(*p.setting)}));
    status->color = STATUS_NORMAL;
    Engine::Log::Info(std::string("THROW PARAMETER: ") + p.name + " = " + Exact(*p.setting));
}

}  // namespace Darts
