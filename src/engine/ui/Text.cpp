/*
 * Lays out a label's text and draws it as glyph, strike and sprite quads, and measures it for
 * layout groups. Layout parses the shown text, searches for a size when auto-sizing, and keeps the
 * result under a key of the inputs it compares; Draw and LinkAt both go through it. Measuring has
 * a parse and a height cache of its own, because it works at fontSize and at widths other than the
 * current box. Setters and public fields need no invalidation call, as the caches compare values
 * when they are asked.
 */
#include "engine/ui/Text.h"

#include "engine/core/Runtime.h"
#include "engine/device/TextCase.h"
#include "engine/render/Font.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"

namespace Engine::Ui {

namespace {
// Texts take their faces from the running game's fonts; none without a runtime.
Font* RuntimeFont(const std::string& name) {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->GetFonts().Get(name) : nullptr;
}
}  // namespace

void Text::SetText(const std::string& text) { text_ = text; }

// Gives a reference to text_ itself or to the cached capitals, so it holds only until the text or
// the cache changes. The cache depends on the language as well as the text, since the rules for
// capitals differ between languages.
const std::string& Text::Shown() const {
    if (!upperCase) return text_;
    // Gives the language reference something to bind to when there is no runtime.
    static const std::string none;
    Runtime* runtime = Runtime::TryCurrent();
    const std::string& language = runtime ? runtime->App().SystemLanguage() : none;
    if (!shownValid_ || shownFrom_ != text_ || shownLanguage_ != language) {
        shown_ = ToUpperOutsideTags(text_, language);
        shownFrom_ = text_;
        shownLanguage_ = language;
        shownValid_ = true;
    }
    return shown_;
}

// Colour is left out on purpose: Draw applies it, so a colour change or fade costs no new layout.
// A new field that affects the layout has to be added here, or Layout will keep returning the old
// one.
Text::Key Text::CurrentKey() const {
    return {text_,   font,      fontSize, lineSpacing, minSize, maxSize, Size(), static_cast<int>(hAlign),
            static_cast<int>(vAlign), static_cast<int>(overflow), wrap, richText, autoSize, upperCase};
}

// Size and box are arguments rather than read from the label, so that the size search and the
// measuring can try other values. The font is null without a runtime.
TextLayoutParams Text::Params(float size, glm::vec2 box) const {
    TextLayoutParams p;
    p.font = RuntimeFont(font);
    p.fontSize = size;
    p.box = box;
    p.wrap = wrap;
    p.hAlign = hAlign;
    p.vAlign = vAlign;
    p.overflow = overflow;
    p.lineSpacing = lineSpacing;
    return p;
}

const TextLayout& Text::Layout() {
    const Key k = CurrentKey();
    if (valid_ && k == key_) return layout_;
    // Parsing depends on fewer inputs than layout: a new box, font or alignment reuses the parsed
    // text and only repeats the steps below.
    if (!valid_ || k.text != key_.text || k.richText != key_.richText || k.fontSize != key_.fontSize ||
        k.upperCase != key_.upperCase)
        parsed_ = ParseRichText(Shown(), fontSize, richText);
    key_ = k;
    valid_ = true;
    usedSize_ = fontSize;
    // With minSize above maxSize there is no range to search, and fontSize is used.
    if (autoSize && minSize <= maxSize) {
        // The largest size that fits, found by halving; the minimum when nothing fits.
        TextLayoutParams p = Params(maxSize, Size());
        // Tried without cutting, as text already truncated to the box would seem to fit at any
        // size. The label's own overflow mode comes back in the final layout.
        p.overflow = Overflow::OVERFLOW;
        if (Fits(LayoutRichText(parsed_, p), Size())) {
            usedSize_ = maxSize;
        } else {
            float lo = minSize, hi = maxSize;
            // lo is the largest size known to fit, or the minimum. From 12 to 72 the first try is
            // 42; if it fits, the next is 57. Eight halvings bring that range of 60 down to about
            // 0.23, under the limit of 0.25; the cap of ten bounds the work for wider ranges.
            for (int i = 0; i < 10 && hi - lo > 0.25f; ++i) {
                const float mid = (lo + hi) * 0.5f;
                p.fontSize = mid;
                if (Fits(LayoutRichText(parsed_, p), Size())) lo = mid;
                else hi = mid;
            }
            usedSize_ = lo;
        }
    }
    layout_ = LayoutRichText(parsed_, Params(usedSize_, Size()));
    return layout_;
}

const RichText& Text::ParsedForMeasure() const {
    // These inputs change the measured height but not the parse, so only the height is dropped; a
    // measuredWidth_ of -1 marks it stale.
    if (measureFont_ != font || measureSpacing_ != lineSpacing || measureWrap_ != wrap) {
        measureFont_ = font;
        measureSpacing_ = lineSpacing;
        measureWrap_ = wrap;
        measuredWidth_ = -1;
    }
    // Comparing with Shown() rather than text_ also catches a switch of upperCase. measureSize_
    // starts at -1, which makes the first call parse.
    if (measureSize_ != fontSize || measureRich_ != richText || measureText_ != Shown()) {
        measureParsed_ = ParseRichText(Shown(), fontSize, richText);
        measureText_ = Shown();
        measureSize_ = fontSize;
        measureRich_ = richText;
        measuredWidth_ = -1;
    }
    return measureParsed_;
}

glm::vec2 Text::PreferredSize() const {
    glm::vec2 s = Widget::PreferredSize();
    // A negative preferred size means "measure it"; with both given there is nothing to lay out.
    if (preferredWidth >= 0 && preferredHeight >= 0) return s;
    const RichText& parsed = ParsedForMeasure();
    // Measured at fontSize even when auto-sizing, so the preferred size does not depend on the
    // size last fitted to the box.
    TextLayoutParams p = Params(fontSize, Size());
    p.overflow = Overflow::OVERFLOW;
    if (preferredWidth < 0) {
        // Unwrapped width: as wide as the longest line wants.
        TextLayoutParams wide = p;
        wide.wrap = false;
        s.x = LayoutRichText(parsed, wide).contentSize.x;
    }
    // When the width is fitted too, the height has to be taken at the new width, not at the one
    // the label has now.
    if (preferredHeight < 0) s.y = PreferredHeightForWidth(fitWidth ? s.x : Size().x);
    return s;
}

float Text::PreferredHeightForWidth(float width) const {
    if (preferredHeight >= 0) return preferredHeight;
    // Has to run before the width is compared, because it resets measuredWidth_ when the text or
    // style changed.
    const RichText& parsed = ParsedForMeasure();
    if (width == measuredWidth_) return measuredHeight_;
    // The height of 1e6 is in effect unlimited, so the result is what the text wants at this
    // width.
    TextLayoutParams p = Params(fontSize, {width, 1e6f});
    p.overflow = Overflow::OVERFLOW;
    measuredHeight_ = LayoutRichText(parsed, p).contentSize.y;
    measuredWidth_ = width;
    return measuredHeight_;
}

std::string Text::DisplayText() const { return richText ? ParseRichText(Shown(), fontSize).PlainText() : Shown(); }

void Text::Draw(DrawList& list, const DrawState& state) {
    const TextLayout& l = Layout();
    Font* f = RuntimeFont(font);
    if (!f) return;
    // A colour tag replaces the label's colour but is still faded by its alpha: tag alpha 0.5 on a
    // label at 0.5 gives 0.25. Untagged text already carries the label's alpha, so it is not
    // multiplied in twice.
    auto tintOf = [&](const TextBoxQuad& q) {
        glm::vec4 c = q.tinted ? q.color : color;
        c.a *= state.alpha * (q.tinted ? color.a : 1.0f);
        return c;
    };
    QuadStyle s;
    glm::vec2 c[4];
    for (const TextBoxQuad& q : l.glyphs) {
        s.color = s.color2 = tintOf(q);
        s.uvRect = q.uv;
        ScreenCorners(state.toScreen, q.lo, q.hi, c);
        list.Quad(c, f->TextureName(), s);
    }
    for (const TextBoxQuad& q : l.strikes) {
        s.color = s.color2 = tintOf(q);
        s.uvRect = {0, 0, 1, 1};
        ScreenCorners(state.toScreen, q.lo, q.hi, c);
        list.Quad(c, "white", s);
    }
    // Walked by index because sprites and spriteTextures run in parallel.
    for (std::size_t i = 0; i < l.sprites.size(); ++i) {
        const TextBoxQuad& q = l.sprites[i];
        // Sprites keep their own colours unless a colour tag tints them; white icons take the label's colour.
        s.color = s.color2 = q.tinted ? tintOf(q) : glm::vec4(color.r, color.g, color.b, color.a * state.alpha);
        s.uvRect = q.uv;
        ScreenCorners(state.toScreen, q.lo, q.hi, c);
        list.Quad(c, l.spriteTextures[i], s);
    }
}

std::string Text::LinkAt(glm::vec2 screen) {
    // Brings the link boxes and parsed_.links up to date together; box.link is an index into that
    // list.
    const TextLayout& l = Layout();
    const glm::vec2 p = ScreenToLocal(screen);
    for (const auto& box : l.linkBoxes)
        if (p.x >= box.lo.x && p.x <= box.hi.x && p.y >= box.lo.y && p.y <= box.hi.y)
            return parsed_.links[static_cast<std::size_t>(box.link)];
    return {};
}

// Claims the press only on a link, so presses on plain text are left to others. IsInteractive
// reads parsed_, which Layout fills, so a label takes no press before its first layout.
bool Text::OnPointerDown(const PointerEvent& e) { return IsInteractive() && !LinkAt(e.position).empty(); }

bool Text::OnClick(const PointerEvent& e) {
    if (parsed_.links.empty()) return false;
    // A copy of its own, so the handler may change the label's text while using the id. The click
    // counts as handled even without a handler.
    const std::string id = LinkAt(e.position);
    if (id.empty()) return false;
    if (onLink) onLink(id);
    return true;
}

namespace {
const PropertyTable<Text>& TextProps() {
    static const PropertyTable<Text> table = {
        {"text", [](Text& w, const PropertyValue& v) {
             auto s = AsString(v);
             if (s) w.SetText(*s);
             return s.has_value();
         }},
        StringProp("font", &Text::font),
        FloatProp("fontSize", &Text::fontSize),
        ColorProp("color", &Text::color),
        EnumProp("hAlign", &Text::hAlign, {"left", "center", "right"}),
        EnumProp("vAlign", &Text::vAlign, {"top", "middle", "bottom"}),
        BoolProp("wrap", &Text::wrap),
        EnumProp("overflow", &Text::overflow, {"overflow", "truncate", "ellipsis"}),
        BoolProp("richText", &Text::richText),
        FloatProp("lineSpacing", &Text::lineSpacing),
        BoolProp("autoSize", &Text::autoSize),
        BoolProp("upperCase", &Text::upperCase),
        FloatProp("minSize", &Text::minSize),
        FloatProp("maxSize", &Text::maxSize),
    };
    return table;
}
}  // namespace

bool Text::SetProperty(std::string_view name, const PropertyValue& value) {
    // A result from the table is final, even false; only a name the table does not answer goes on
    // to Widget.
    if (auto r = SetFromTable(TextProps(), *this, name, value)) return *r;
    return Widget::SetProperty(name, value);
}

}  // namespace Engine::Ui
