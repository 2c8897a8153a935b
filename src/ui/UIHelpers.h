#pragma once
// Static helpers of the screens: numbers in the app's culture, amounts with
// their icon, the pronounceable player code and the colour wave over a text.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/device/Culture.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subscription.h"
#include "ui/TextLabel.h"

namespace Engine::Ui {
class Widget;
}

namespace Darts {

class UIHelpers {
public:
    // `format`: "N0" grouped thousands (the common case), "D2" at least two
    // digits, "F4" four decimals; in the culture of the app's locale.
    static std::string ToCultureString(std::int32_t value, std::string_view format);
    static std::string ToCultureString(std::int64_t value, std::string_view format);
    static std::string ToCultureString(double value, std::string_view format);
    static std::string ToCultureString(double value, std::string_view format, const Engine::Culture& culture);

    // `<sprite name="NAME">` of the text renderer.
    static std::string SpriteTag(std::string_view sprite);
    // Amounts as the screens show them: "12.345 <sprite name="icon_cash">",
    // experience with the star, league points with the medal right after the number.
    static std::string CashAmount(std::int64_t amount);
    static std::string XPAmount(std::int64_t amount);
    static std::string LeaguePointsAmount(std::int64_t amount);

    // The player's code, six syllables for every non-negative id ("bakitsuze...").
    // The mask must never change: players know each other by these codes.
    static constexpr std::uint64_t MNEMO_MASK = 0x6C5A3F91E7ull;
    static std::string Mnemo(std::int32_t playerId);

    // Colour of a gradient at t in 0..1.
    using Gradient = std::function<glm::vec4(float t)>;
    // Runs a wave of `gradient` colours over the localized text of `locaKey`
    // (the label's own text when the key is empty), one colour tag per
    // character after `prefix`. A tick at once and then every `delay` seconds
    // of game time; with `loop` it never ends, else after characters + 2·steps
    // + 1 ticks, leaving the plain text. `dir` > 0 runs the wave from the last
    // character toward the first. Returns the tick numbers (a subscriber gets
    // its own ticks on its own timer). `label` is borrowed: it must outlive the
    // effect or the effect must be stopped first (DisposeColorScroll).
    static Engine::Rx::Observable<std::int64_t> ColorScroll(ITextLabel& label, const std::string& locaKey,
                                                            const std::string& prefix, Gradient gradient, int steps,
                                                            float delay, int dir, bool loop);
    // Stops every colour wave still running. Waves run side by side (the winner
    // screen colours the name and the caption at once), and a looping one must
    // never outlive its label, so all of them stop here, not only the last.
    static void DisposeColorScroll();

    // Keeps the colour of an image, raw image, button or text and sets its
    // alpha (0..1); nothing for none or a widget without a colour.
    static void SetAlpha(Engine::Ui::Widget* gr, float a);

    // "RRGGBB" of a colour, components clamped to 0..1.
    static std::string HexRGB(const glm::vec4& color);

private:
    static inline std::vector<Engine::Rx::Subscription> seqColor;
};

}  // namespace Darts
