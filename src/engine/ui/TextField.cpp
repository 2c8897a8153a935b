/*
 * Edits one line of UTF-8 text inside a clipped box, with a Text child showing it and an Image
 * child as the caret. Focus starts an edit and remembers the old text; key events then change
 * text_ and caret_, and Placed turns those two into scroll, label and caret positions. EndEditing
 * is the one way out of an edit, for Return, Escape and lost focus alike. Whatever changes text_
 * must keep caret_ on a character boundary, hand the text to the label and call Placed.
 */
#include "engine/ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/render/Font.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Text.h"

namespace Engine::Ui {

namespace {
constexpr float CARET_WIDTH = 2;  // canvas units

// In UTF-8 each byte of a character after the first has the form 10xxxxxx.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Steps back one byte, then on over continuation bytes to the lead: from offset 2 in the two-byte
// "é" it goes by 1 to 0. At the start it stays at 0.
std::size_t PreviousBoundary(const std::string& s, std::size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && IsContinuation(static_cast<unsigned char>(s[at]))) --at;
    return at;
}

std::size_t NextBoundary(const std::string& s, std::size_t at) {
    if (at >= s.size()) return s.size();
    ++at;
    while (at < s.size() && IsContinuation(static_cast<unsigned char>(s[at]))) ++at;
    return at;
}

// Counts the bytes that begin a character: "aé" is three bytes but two characters.
int CountCharacters(std::string_view s) {
    int n = 0;
    for (char c : s) n += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    return n;
}

// The first `characters` whole characters of `s`, without control characters
// (a pasted line break or tab has no place in one line).
std::string Printable(std::string_view s, int characters) {
    std::string out;
    int n = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte tell the length: 110 is two bytes, 1110 three, 11110 four.
        // The first byte of "é", 0xC3, shifted right by 5 is 6, so two. Other bytes from 0x80 up
        // get length 1 and are dropped below as strays.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > s.size()) break;  // a character cut off at the end
        const bool control = c < 0x20 || c == 0x7F;
        const bool stray = c >= 0x80 && len == 1;  // a continuation byte without its lead
        if (!control && !stray) {
            // Dropped bytes do not count towards the limit: "a", a tab and "b" with a limit of 2
            // give "ab".
            if (n == characters) break;
            out.append(s.substr(i, len));
            ++n;
        }
        i += len;
    }
    return out;
}
}  // namespace

TextField::TextField(std::string name) : Image(std::move(name)) {
    raycastTarget = true;
    // Text longer than the box is scrolled past its edges, and clipping hides that part.
    clipChildren = true;
    sizeDelta = {240, 48};
    cornerRadius = 12;
    color = {0.078f, 0.086f, 0.110f, 1};  // night
    label_ = &Add<Text>("text");
    label_->font = "text";
    label_->fontSize = 18;
    label_->color = {0.957f, 0.937f, 0.890f, 1};  // chalk
    label_->wrap = false;
    // Typed tags have to show as typed; this also keeps the drawn text the same as the text
    // WidthOf measures.
    label_->richText = false;
    // Pinned to the left edge, so Placed can scroll it by x alone.
    label_->SetAnchors({0, 0}, {0, 1});
    label_->pivot = {0, 0.5f};
    caretImage_ = &Add<Image>("caret");
    caretImage_->color = focusColor;
    caretImage_->SetAnchors({0, 0.5f}, {0, 0.5f});
    caretImage_->pivot = {0.5f, 0.5f};
    caretImage_->active = false;
    // Has to come after both children exist, since it writes to them.
    Placed();
}

void TextField::SetText(const std::string& text) {
    // The max() matters: Printable stops when its count equals the limit, which a negative limit
    // would never meet.
    text_ = Printable(text, std::max(0, maxLength));
    // before_ is left alone, so Escape during an edit still brings back the text from when the
    // edit began.
    caret_ = text_.size();
    label_->SetText(text_);
    Placed();
}

// Measure works at the font's pixel size, so the result is scaled to the label's: 100 measured at
// pixel size 48 becomes 37.5 at font size 18. Without a usable font each width is 0. bytes should
// fall between whole characters.
float TextField::WidthOf(std::size_t bytes) const {
    Runtime* rt = Runtime::TryCurrent();
    Font* font = rt ? rt->GetFonts().Get(label_->font) : nullptr;
    if (!font || font->PixelSize() <= 0) return 0;
    const std::string_view part = std::string_view(text_).substr(0, std::min(bytes, text_.size()));
    return font->Measure(part) * label_->fontSize / font->PixelSize();
}

std::size_t TextField::CaretAt(float localX) const {
    // Undoes the shift made in Placed: with padding 12 and scroll 30, a tap at 52 is at 70 in the
    // text.
    const float x = localX - padding + scroll_;
    std::size_t best = 0;
    float bestDistance = std::abs(x);
    // Compares the tap with the end of each character and keeps the nearest, the earlier one on a
    // tie. Offset 0 is covered by the starting values.
    for (std::size_t at = NextBoundary(text_, 0); at <= text_.size() && !text_.empty();) {
        const float d = std::abs(WidthOf(at) - x);
        if (d < bestDistance) best = at, bestDistance = d;
        // NextBoundary stays at the end once there, so without this the loop would not finish.
        if (at == text_.size()) break;
        at = NextBoundary(text_, at);
    }
    return best;
}

void TextField::Placed() {
    const float inner = std::max(0.0f, Size().x - 2 * padding);
    // With an inner width of 216 and the caret at 300, the first clamp below allows scroll from 84
    // to 300, which keeps the caret in view.
    const float caretX = WidthOf(caret_);
    // Keep the caret inside the box, and no empty room at the right while the text is longer than the box.
    scroll_ = std::clamp(scroll_, caretX - inner, caretX);
    // Comes second because the first clamp allows a negative scroll for short text. It cannot hide
    // the caret again, as the caret is never beyond the text's full width.
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, WidthOf(text_.size()) - inner));
    label_->anchoredPosition = {padding - scroll_, 0};
    label_->sizeDelta = {std::max(inner, WidthOf(text_.size()) + CARET_WIDTH), 0};
    caretImage_->anchoredPosition = {padding - scroll_ + caretX, 0};
    caretImage_->sizeDelta = {CARET_WIDTH, label_->fontSize * 1.2f};
    caretImage_->color = focusColor;
    // The caret shows in the first half of each blink cycle, so setting blink_ to 0 makes it
    // visible at once.
    caretImage_->active = editing_ && blink_ < BLINK_TIME;
}

void TextField::Tick(float dt) {
    if (editing_) blink_ = std::fmod(blink_ + dt, 2 * BLINK_TIME);
    // Run each tick so that changes to size, padding, font or colours, which are plain fields
    // without setters, take effect.
    Placed();
}

void TextField::Draw(DrawList& list, const DrawState& state) {
    Image::Draw(list, state);
    // An error outranks editing, so a wrong field stays in the error colour while it is being
    // corrected.
    const glm::vec4 c = error ? errorColor : editing_ ? focusColor : frameColor;
    if (c.a <= 0 || frameWidth <= 0) return;
    // Length of one canvas unit on screen. At scale 2 a corner radius of 12 becomes 24 and a frame
    // of 2 becomes 4.
    const float px = glm::length(state.toScreen.x);
    glm::vec2 corners[4];
    ScreenCorners(state.toScreen, {0, 0}, Size(), corners);
    QuadStyle s;
    s.color = s.color2 = {c.r, c.g, c.b, c.a * state.alpha * (interactable ? 1.0f : 0.5f)};
    s.shape.x = cornerRadius * px;
    s.shape2.x = frameWidth * px;
    list.Quad(corners, "white", s);
}

void TextField::OnFocus() {
    // A second focus during an edit must not pass, or before_ would be overwritten with
    // half-edited text.
    if (!interactable || editing_) return;
    editing_ = true;
    before_ = text_;
    blink_ = 0;
    Placed();
}

void TextField::OnFocusLost() { EndEditing(true); }

void TextField::EndEditing(bool keep) {
    // Return ends the edit before the focus is lost; this check keeps the later loss from
    // signalling a second time.
    if (!editing_) return;
    editing_ = false;
    if (!keep) {
        text_ = before_;
        caret_ = text_.size();
        label_->SetText(text_);
    }
    scroll_ = 0;
    Placed();
    // Last: the handler may destroy the field.
    if (keep && onEditingEnded) onEditingEnded(text_);
}

bool TextField::OnPointerDown(const PointerEvent& e) {
    if (!interactable) return false;
    // The focus came with this touch (before the press): the caret goes where the finger is.
    if (editing_) {
        caret_ = CaretAt(ScreenToLocal(e.position).x);
        // Restarts the blink so the caret is seen where it was just put.
        blink_ = 0;
        Placed();
    }
    return true;
}

void TextField::Insert(std::string_view typed) {
    // Room is counted in characters, not bytes: with 30 of 32 taken, pasting "abcd" inserts "ab".
    const int room = std::max(0, maxLength) - CountCharacters(text_);
    const std::string add = Printable(typed, room);
    if (add.empty()) return;
    text_.insert(caret_, add);
    caret_ += add.size();
}

bool TextField::OnKey(const KeyEvent& e) {
    if (!editing_) return false;
    blink_ = 0;
    if (e.kind == KeyEvent::Kind::TEXT) {
        Insert(e.text);
    } else {
        switch (e.key) {
            // Returns straight away, since the handler called by EndEditing may have destroyed the
            // field.
            case Key::RETURN: EndEditing(true); return true;
            case Key::ESCAPE: EndEditing(false); return true;
            case Key::BACKSPACE:
                if (caret_ > 0) {
                    // Removes a whole character, however many bytes it has, and moves the caret to
                    // where it began.
                    const std::size_t from = PreviousBoundary(text_, caret_);
                    text_.erase(from, caret_ - from);
                    caret_ = from;
                }
                break;
            case Key::DELETE:
                // The caret stays, as the following text moves up to it.
                if (caret_ < text_.size()) text_.erase(caret_, NextBoundary(text_, caret_) - caret_);
                break;
            case Key::LEFT: caret_ = PreviousBoundary(text_, caret_); break;
            case Key::RIGHT: caret_ = NextBoundary(text_, caret_); break;
            case Key::HOME: caret_ = 0; break;
            case Key::END: caret_ = text_.size(); break;
            default: return false;  // Tab, F2, Up, Down: for others
        }
    }
    // Shared by edits and plain caret moves; the label needs the new text before Placed sizes it.
    label_->SetText(text_);
    Placed();
    return true;
}

namespace {
const PropertyTable<TextField>& TextFieldProps() {
    static const PropertyTable<TextField> table = {
        {"text", [](TextField& w, const PropertyValue& v) {
             auto s = AsString(v);
             if (s) w.SetText(*s);
             return s.has_value();
         }},
        BoolProp("interactable", &TextField::interactable),
        {"maxLength", [](TextField& w, const PropertyValue& v) {
             auto f = AsFloat(v);
             // Values outside 0 to 4096 are refused; a fraction is cut off, so 10.7 becomes 10.
             if (!f || *f < 0 || *f > 4096) return false;
             w.maxLength = static_cast<int>(*f);
             return true;
         }},
        BoolProp("error", &TextField::error),
        ColorProp("frameColor", &TextField::frameColor),
        ColorProp("focusColor", &TextField::focusColor),
        ColorProp("errorColor", &TextField::errorColor),
        FloatProp("frameWidth", &TextField::frameWidth),
        FloatProp("padding", &TextField::padding),
        {"fontSize", [](TextField& w, const PropertyValue& v) {
             // Font size, font and text colour live in the label, not the field. Placed is not
             // called here; the next Tick fits the caret and scroll to them.
             auto f = AsFloat(v);
             if (f) w.Label().fontSize = *f;
             return f.has_value();
         }},
        {"font", [](TextField& w, const PropertyValue& v) {
             auto s = AsString(v);
             if (s) w.Label().font = *s;
             return s.has_value();
         }},
        {"textColor", [](TextField& w, const PropertyValue& v) {
             auto c = AsColor(v);
             if (c) w.Label().color = *c;
             return c.has_value();
         }},
    };
    return table;
}
}  // namespace

bool TextField::SetProperty(std::string_view name, const PropertyValue& value) {
    // Names the field does not answer go on to Image, which holds the look of the box.
    if (auto r = SetFromTable(TextFieldProps(), *this, name, value)) return *r;
    return Image::SetProperty(name, value);
}

}  // namespace Engine::Ui
