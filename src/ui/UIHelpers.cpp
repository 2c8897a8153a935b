/*
 * Builds the strings and colours that labels show: numbers in the player's culture, amounts with
 * sprite tags, a pronounceable code for a player id, and a wave of colour running through a text.
 * The amount helpers all go through ToCultureString, which ends in Culture::Format. ColorScroll
 * adds its running subscriptions to seqColor, and DisposeColorScroll empties that list. A wave
 * holds only a plain pointer to its label, so it must be disposed before the label goes away.
 */
#include "ui/UIHelpers.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/rx/Scheduler.h"
#include "game/Settings.h"
#include "services/Localization.h"

namespace Darts {

namespace {

// Each character of a UTF-8 text, so that an umlaut gets one colour, not two halves.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the length: 0xC3, which starts "ü", shifted right
        // by 5 is 6, so two bytes. A byte that can't start a character counts as one.
        std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off at the end of the text takes only what is left. At least one byte
        // remains, so the loop always advances.
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// The % operator keeps the sign of its left operand, so -1 % 6 is -1; adding 6 and reducing again
// gives 5. The result lies in 0 to n - 1 for positive n.
int Mod(std::int64_t a, int n) { return static_cast<int>(((a % n) + n) % n); }

}  // namespace

std::string UIHelpers::ToCultureString(double value, std::string_view format, const Engine::Culture& culture) {
    return culture.Format(value, format);
}

std::string UIHelpers::ToCultureString(double value, std::string_view format) {
    return Settings::Culture().Format(value, format);
}

std::string UIHelpers::ToCultureString(std::int32_t value, std::string_view format) {
    return ToCultureString(static_cast<double>(value), format);
}

std::string UIHelpers::ToCultureString(std::int64_t value, std::string_view format) {
    // A double holds every whole number exactly only up to 2^53, roughly 9 * 10^15.
    return ToCultureString(static_cast<double>(value), format);
}

std::string UIHelpers::SpriteTag(std::string_view sprite) { return "<sprite name=\"" + std::string(sprite) + "\">"; }

std::string UIHelpers::CashAmount(std::int64_t amount) {
    return ToCultureString(amount, "N0") + " " + SpriteTag("icon_cash");
}

std::string UIHelpers::XPAmount(std::int64_t amount) { return ToCultureString(amount, "N0") + " " + SpriteTag("xp_star"); }

std::string UIHelpers::LeaguePointsAmount(std::int64_t amount) {
    return ToCultureString(amount, "N0") + SpriteTag("medal_2nd");
}

// Each pair of decimal digits becomes one syllable; 20 consonants times 5 vowels cover exactly 00
// to 99. The pair 47 gives 47 / 5 = 9, "m", and 47 % 5 = 2, "u", so "mu". Changing the mask or the
// order of either table changes the codes of existing players.
std::string UIHelpers::Mnemo(std::int32_t playerId) {
    static constexpr const char* CONSONANTS[20] = {"b", "ch", "d", "f", "g", "h", "j", "k", "l", "m",
                                                   "n", "p", "r", "s", "sh", "t", "ts", "w", "y", "z"};
    static constexpr const char* VOWELS[5] = {"a", "i", "u", "e", "o"};
    // Sign extension first, so a negative id still gives a code (a longer one).
    const std::uint64_t mixed = static_cast<std::uint64_t>(static_cast<std::int64_t>(playerId)) ^ MNEMO_MASK;
    char digits[32];
    // Zero padding to 12 digits gives small numbers six syllables too. A 64-bit value has at most
    // 20 digits, which fit the buffer.
    std::snprintf(digits, sizeof digits, "%012llu", static_cast<unsigned long long>(mixed));
    std::string code;
    for (std::size_t i = 0; digits[i] && digits[i + 1]; i += 2) {
        const int syllable = (digits[i] - '0') * 10 + (digits[i + 1] - '0');
        code += CONSONANTS[syllable / 5];
        code += VOWELS[syllable % 5];
    }
    return code;
}

std::string UIHelpers::HexRGB(const glm::vec4& color) {
    // Clamping comes first so that a channel never needs more than two hex digits; 0.5 becomes
    // 127.5, rounds to 128 and prints as 80.
    const auto byte = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
    return hex;
}

// Builds a table of colours once, then on each tick gives every character an entry whose index
// shifts with the tick number. When looping, dir is also the index distance between neighbouring
// characters; otherwise only its sign counts.
Engine::Rx::Observable<std::int64_t> UIHelpers::ColorScroll(ITextLabel& label, const std::string& locaKey,
                                                            const std::string& prefix, Gradient gradient, int steps,
                                                            float delay, int dir, bool loop) {
    const std::string plain = locaKey.empty() ? label.GetText() : Localization::Get(locaKey);
    const std::vector<std::string> chars = Characters(plain);
    const int length = static_cast<int>(chars.size());
    // At least one step keeps the table non-empty, so neither the division by steps nor Mod meets
    // a zero.
    steps = std::max(steps, 1);

    // The colour of every index the wave can show: there and back along the
    // gradient, framed by the label's own colour when the wave runs once.
    std::vector<std::string> colors;
    const std::string own = HexRGB(label.GetColor());
    if (!loop) colors.assign(length, own);
    for (int i = 0; i < 2 * steps; ++i) {
        // With 4 steps t runs 0, 0.25, 0.5, 0.75, 1, 0.75, 0.5, 0.25. The closing 0 is left out
        // because a loop continues with the first entry.
        const float t = i < steps ? static_cast<float>(i) / steps : 2.0f - static_cast<float>(i) / steps;
        colors.push_back(HexRGB(gradient ? gradient(t) : label.GetColor()));
    }
    if (!loop) colors.insert(colors.end(), length, own);
    const int count = static_cast<int>(colors.size());

    auto ticks = Engine::Rx::Observable<std::int64_t>([delay](const std::shared_ptr<Engine::Rx::Sink<std::int64_t>>& sink) {
        // The first tick is sent at once, so the colours appear without waiting for the delay. If
        // the subscriber closes during it, no timer is started.
        sink->Next(0);
        if (sink->IsClosed()) return;
        auto timer = Engine::Rx::MainThread().Interval(delay).Subscribe([sink](const std::int64_t& n) { sink->Next(n + 1); });
        sink->OnClose([t = std::make_shared<Engine::Rx::Subscription>(std::move(timer))] { t->Dispose(); });
    });
    // For 4 characters and 3 steps this is 11 ticks over a table of 14 entries. Going forward, the
    // first tick shows entries 0 to 3 and the last 10 to 13, both entirely in the label's own
    // colour.
    if (!loop) ticks = ticks.Take(length + 2 * steps + 1);

    ITextLabel* target = &label;
    auto paint = [=](const std::int64_t& n) {
        std::string text = prefix;
        for (int i = 0; i < length; ++i) {
            int index;
            if (loop) {
                index = Mod(n + static_cast<std::int64_t>(i) * dir, count);
            } else {
                // The backward wave mirrors the forward one, starting at the trailing frame and
                // ending at the leading one.
                index = static_cast<int>(dir > 0 ? n + i : length + 2 * steps + i - n);
                index = std::clamp(index, 0, count - 1);
            }
            text += "<color=#" + colors[index] + ">" + chars[i];
        }
        target->SetText(text);
    };
    // Finished waves are dropped here, so the list doesn't grow with each new one.
    seqColor.erase(std::remove_if(seqColor.begin(), seqColor.end(),
                                  [](const Engine::Rx::Subscription& s) { return !s.IsActive(); }),
                   seqColor.end());
    // The second callback puts the untagged text back when a single run completes.
    seqColor.push_back(ticks.Subscribe(paint, [target, plain] { target->SetText(plain); }));
    return ticks;
}

void UIHelpers::DisposeColorScroll() {
    // Moved out first: a disposal may start a new wave.
    auto running = std::move(seqColor);
    // A moved-from vector has unspecified contents, so it is cleared explicitly. A wave started
    // during the disposals lands in this emptied list and keeps running.
    seqColor.clear();
    for (auto& s : running) s.Dispose();
}

void UIHelpers::SetAlpha(Engine::Ui::Widget* gr, float a) {
    if (!gr) return;
    if (auto* b = dynamic_cast<Engine::Ui::Button*>(gr)) {
        // A button has two colours, and both get the alpha so that they agree.
        b->normalColor.a = a;
        b->color.a = a;
    } else if (auto* i = dynamic_cast<Engine::Ui::Image*>(gr)) {
        i->color.a = a;
    } else if (auto* r = dynamic_cast<Engine::Ui::RawImage*>(gr)) {
        r->color.a = a;
    } else if (auto* t = dynamic_cast<Engine::Ui::Text*>(gr)) {
        t->color.a = a;
    }
}

}  // namespace Darts
