/*
 * Turns tagged text into positioned quads in two stages. ParseRichText flattens the markup into a
 * list of pieces, each carrying its complete style, so layout knows nothing of tags or nesting.
 * LayoutRichText then breaks the pieces into lines, measures and cuts the lines, and finally
 * places glyphs, sprites, strikes and link boxes in a box whose origin is bottom-left with y up.
 * Style lengths are stored as multiples of the base size, and layout multiplies them by the font
 * size it is given. Both stages refer to pieces by index, so the piece list must not change during
 * layout.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "engine/render/Font.h"
#include "engine/ui/Property.h"

namespace Engine::Ui {

namespace {

// The first byte tells the length and each following byte holds six bits: U+2026 becomes E2 80 A6.
std::string EncodeUtf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (c >> 6)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (c >> 12)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (c >> 18)));
        s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return s;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // Only a matching pair of quotes is taken off, and spaces inside it stay. The length check
    // keeps a lone quote from counting as both ends.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

// "12" (units), "0.5em" (em), "120%" (of the current); nothing when malformed.
bool ParseLength(std::string_view v, float baseSize, float currentEm, float& emOut, bool percentOfCurrent) {
    v = Trim(v);
    if (v.empty()) return false;
    // strtof needs a terminated string, which a view into the markup is not.
    std::string s(v);
    char* end = nullptr;
    const float x = std::strtof(s.c_str(), &end);
    if (end == s.c_str()) return false;
    const std::string_view unit(end);
    // A plain number is divided by the base size, so 12 at base 24 is 0.5 em whatever size is in
    // force. With `percentOfCurrent`, em and % build on the enclosing size instead: 50% inside 50%
    // gives 0.25. A base size of zero gives 0 rather than a division by zero.
    if (unit.empty() || unit == "px") emOut = baseSize > 0 ? x / baseSize : 0;
    else if (unit == "em") emOut = x * (percentOfCurrent ? currentEm : 1.0f);
    else if (unit == "%") emOut = x / 100.0f * (percentOfCurrent ? currentEm : 1.0f);
    else return false;
    return true;
}

// The value after '=' in "size=24" or the attribute in `sprite name="x"`.
std::string_view Attribute(std::string_view body, std::string_view key) {
    const std::size_t at = body.find(key);
    if (at == std::string_view::npos) return {};
    std::size_t eq = body.find('=', at + key.size());
    if (eq == std::string_view::npos) return {};
    std::string_view rest = body.substr(eq + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // A quoted value may contain spaces and ends at the same kind of quote; without a closing
    // quote the result is empty. An unquoted value ends at the first space.
    if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
        const char q = rest.front();
        const std::size_t close = rest.find(q, 1);
        return close == std::string_view::npos ? std::string_view{} : rest.substr(1, close - 1);
    }
    return Trim(rest.substr(0, rest.find(' ')));
}

}  // namespace

// Sprites add nothing to the plain text, and a `br` tag reads as a newline just like a typed one.
std::string RichText::PlainText() const {
    std::string out;
    for (const RichPiece& p : pieces) {
        if (p.kind == RichPiece::Kind::GLYPH) out += EncodeUtf8(p.codepoint);
        else if (p.kind == RichPiece::Kind::BREAK) out += '\n';
    }
    return out;
}

// Walks the text from one '<' to the next, adding the plain text between as pieces and letting
// each tag change the current style. As every tag kind has its own stack, tags may overlap:
// closing a colour inside a still open size leaves the size alone. Tags left open run to the end
// of the text.
RichText ParseRichText(std::string_view text, float baseSize, bool richTags) {
    RichText out;
    // One stack per tag kind: closing a tag returns to what was before it.
    std::vector<float> sizes{1}, voffsets{0}, mspaces{0};
    std::vector<glm::vec4> colors{glm::vec4(1)};
    std::vector<int> links{-1};
    int strike = 0;
    // Snapshot of the current style. The bottom entry of each stack is its default and is never
    // popped, so back() is valid even after surplus closing tags.
    auto style = [&] {
        RichStyle s;
        s.scale = sizes.back();
        s.color = colors.back();
        // True inside any colour tag, even one that sets white, so an explicit white can be told
        // from no colour at all.
        s.tinted = colors.size() > 1;
        s.voffset = voffsets.back();
        s.mspace = mspaces.back();
        s.strike = strike > 0;
        s.link = links.back();
        return s;
    };
    // Carriage returns are dropped, so a CR LF pair makes one line break.
    auto addText = [&](std::string_view chunk) {
        for (char32_t c : DecodeUtf8(chunk)) {
            RichPiece p;
            if (c == U'\n') p.kind = RichPiece::Kind::BREAK;
            else if (c == U'\r') continue;
            p.codepoint = c;
            p.style = style();
            out.pieces.push_back(std::move(p));
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        // With tags switched off no '<' is ever found, and the whole text goes in as one plain
        // chunk.
        const std::size_t lt = richTags ? text.find('<', i) : std::string_view::npos;
        if (lt == std::string_view::npos) {
            addText(text.substr(i));
            break;
        }
        addText(text.substr(i, lt - i));
        const std::size_t gt = text.find('>', lt);
        // A '<' that is never closed is ordinary text, and so is all that follows it.
        if (gt == std::string_view::npos) {
            addText(text.substr(lt));
            break;
        }
        const std::string_view body = text.substr(lt + 1, gt - lt - 1);
        const bool closing = !body.empty() && body[0] == '/';
        const std::string_view tag = closing ? body.substr(1) : body;
        std::size_t nameEnd = 0;
        while (nameEnd < tag.size() && tag[nameEnd] != '=' && tag[nameEnd] != ' ') ++nameEnd;
        const std::string_view name = tag.substr(0, nameEnd);
        const std::string_view value = nameEnd < tag.size() && tag[nameEnd] == '=' ? Trim(tag.substr(nameEnd + 1)) : "";
        bool known = true;
        // Keeps the default at the bottom of the stack; a closing tag without an opening one is
        // swallowed without effect.
        auto pop = [](auto& stack) {
            if (stack.size() > 1) stack.pop_back();
        };
        if (closing) {
            if (name == "color") pop(colors);
            else if (name == "size") pop(sizes);
            else if (name == "voffset") pop(voffsets);
            else if (name == "mspace") pop(mspaces);
            else if (name == "link") pop(links);
            else if (name == "s") strike = std::max(0, strike - 1);
            else known = false;
        } else if (name == "color") {
            // A colour that does not parse pushes nothing and marks the tag as unknown, so it
            // shows up as text. Bad lengths below are treated the same way.
            auto c = ParseColor(value);
            if (c) colors.push_back(*c);
            known = c.has_value();
        } else if (name == "size") {
            float em = 0;
            known = ParseLength(value, baseSize, sizes.back(), em, true);
            if (known) sizes.push_back(em);
        } else if (name == "voffset") {
            float em = 0;
            known = ParseLength(value, baseSize, 1, em, false);
            if (known) voffsets.push_back(em);
        } else if (name == "mspace") {
            float em = 0;
            known = ParseLength(value, baseSize, 1, em, false);
            if (known) mspaces.push_back(em);
        } else if (name == "link") {
            // The target is stored in the result and the style holds only its index. Each opening
            // tag gets its own entry, even when two links have the same target.
            out.links.emplace_back(value);
            links.push_back(static_cast<int>(out.links.size() - 1));
        } else if (name == "s" && value.empty()) {
            ++strike;
        } else if (name == "br") {
            RichPiece p;
            p.kind = RichPiece::Kind::BREAK;
            p.style = style();
            out.pieces.push_back(std::move(p));
        } else if (name == "sprite") {
            const std::string_view sprite = Attribute(tag, "name");
            known = !sprite.empty();
            if (known) {
                RichPiece p;
                p.kind = RichPiece::Kind::SPRITE;
                p.sprite = std::string(sprite);
                p.style = style();
                out.pieces.push_back(std::move(p));
            }
        } else {
            known = false;
        }
        // Only the '<' itself is written out and reading resumes right behind it, so a real tag
        // further on is still found: in "1 < 2 <s>x</s>" the first '<' pairs with the '>' of the
        // `s` tag, fails as a tag, and `<s>` is then read properly.
        if (!known) {
            addText(text.substr(lt, 1));
            i = lt + 1;
            continue;
        }
        i = gt + 1;
    }
    return out;
}

namespace {

struct GlyphInfo {
    float advance = 0;  // font pixels
    bool hasQuad = false;
    TextQuad quad;
};

// Lays a character out on its own once per font and keeps the result in font pixels, so one entry
// serves every text size and callers do the scaling. Entries are never erased and unordered_map
// does not move its values, so returned references stay valid while further glyphs are added.
const GlyphInfo& Glyph(Font& font, char32_t c) {
    static std::unordered_map<const Font*, std::unordered_map<char32_t, GlyphInfo>> cache;
    auto& perFont = cache[&font];
    if (auto it = perFont.find(c); it != perFont.end()) return it->second;
    static std::vector<TextQuad> quads;
    quads.clear();
    GlyphInfo g;
    g.advance = font.Layout(EncodeUtf8(c), quads);
    // A character without a quad, such as a space, still keeps its advance.
    if (!quads.empty()) g.hasQuad = true, g.quad = quads.front();
    return perFont[c] = g;
}

// One piece on a line, with `x` counted from the start of that line. A `piece` of size_t(-1) marks
// an ellipsis glyph, which has no entry in the piece list.
struct Placed {
    std::size_t piece;
    float x = 0, advance = 0;
    const Sprite* sprite = nullptr;
};

struct Line {
    std::vector<Placed> items;
    float width = 0;  // without trailing spaces
    float ascent = 0, height = 0;
};

bool IsSpace(const RichPiece& p) { return p.kind == RichPiece::Kind::GLYPH && (p.codepoint == U' ' || p.codepoint == U'\t'); }

}  // namespace

// Works in passes that depend on each other: wrapping fixes which pieces share a line, the metrics
// need complete lines, cutting needs their heights and widths, and alignment needs the final
// widths with any ellipsis included. Without a font the result is empty.
TextLayout LayoutRichText(const RichText& text, const TextLayoutParams& params) {
    TextLayout out;
    if (!params.font) return out;
    Font& font = *params.font;
    // Canvas units per font pixel: a font made at 48 pixels and shown at 24 gives 0.5.
    const float fontK = params.fontSize / font.PixelSize();

    // A sprite is as high as its text size and as wide as its aspect demands: 64 x 32 at size 24
    // is 48 wide. One that is not found takes no width. A fixed advance applies to glyphs only and
    // ignores the size tag, so columns of digits stay aligned.
    auto advanceOf = [&](const RichPiece& p, const Sprite*& sprite) {
        const float size = params.fontSize * p.style.scale;
        if (p.kind == RichPiece::Kind::SPRITE) {
            sprite = SpriteAtlases::FindSprite(p.sprite);
            if (!sprite || sprite->size.y <= 0) return 0.0f;
            return size * sprite->size.x / sprite->size.y;
        }
        if (p.style.mspace > 0) return p.style.mspace * params.fontSize;
        return Glyph(font, p.codepoint).advance * fontK * p.style.scale;
    };

    // Greedy wrapping at spaces; a word longer than the line is split between characters.
    std::vector<Line> lines(1);
    // Without wrapping the limit is simply too large to reach, so the same loop serves both cases.
    const float maxWidth = params.wrap ? params.box.x : 1e30f;
    std::size_t i = 0;
    const auto& pieces = text.pieces;
    auto newLine = [&] { lines.emplace_back(); };
    float pen = 0;
    while (i < pieces.size()) {
        const RichPiece& p = pieces[i];
        if (p.kind == RichPiece::Kind::BREAK) {
            // Every break opens a line, so two in a row leave an empty line, and one at the end
            // adds an empty last line.
            newLine();
            pen = 0;
            ++i;
            continue;
        }
        if (IsSpace(p)) {
            const Sprite* none = nullptr;
            const float adv = advanceOf(p, none);
            // Spaces at the start of a line are dropped. Others never cause a wrap, even past the
            // edge, since trailing ones are removed later.
            if (!lines.back().items.empty()) lines.back().items.push_back({i, pen, adv, nullptr}), pen += adv;
            ++i;
            continue;
        }
        // A word: pieces up to the next space or break.
        std::size_t end = i;
        // A word is measured as a whole before any of it is placed. Style changes and sprites do
        // not end it, so a word coloured halfway through still wraps in one go.
        std::vector<Placed> word;
        float wordWidth = 0;
        while (end < pieces.size() && pieces[end].kind != RichPiece::Kind::BREAK && !IsSpace(pieces[end])) {
            const Sprite* sp = nullptr;
            const float adv = advanceOf(pieces[end], sp);
            word.push_back({end, wordWidth, adv, sp});
            wordWidth += adv;
            ++end;
        }
        // At width 100 with the pen at 70, a word of 40 moves to a new line. On a line that is
        // still empty it stays, as a fresh line would offer no more room.
        if (pen + wordWidth > maxWidth && !lines.back().items.empty()) {
            newLine();
            pen = 0;
        }
        for (Placed& w : word) {
            // Splits a word wider than a whole line. The `pen > 0` test lets the first piece stay
            // on its line even when it alone is too wide, which avoids leaving blank lines.
            if (pen + w.advance > maxWidth && pen > 0) {
                newLine();
                pen = 0;
            }
            w.x = pen;
            lines.back().items.push_back(w);
            pen += w.advance;
        }
        i = end;
    }

    // Line metrics; trailing spaces do not count for alignment.
    const float baseAscent = font.Ascent() * fontK, baseHeight = font.LineHeight() * fontK * params.lineSpacing;
    // The largest style on a line sets its height: a single piece at 1.5 makes the whole line half
    // as high again, and a line set wholly at 0.5 is half as high. A line without pieces keeps the
    // base height.
    for (Line& l : lines) {
        l.ascent = baseAscent;
        l.height = baseHeight;
        float scaleMax = 0;
        for (const Placed& pl : l.items) scaleMax = std::max(scaleMax, pieces[pl.piece].style.scale);
        if (scaleMax > 0) {
            l.ascent = baseAscent * scaleMax;
            l.height = baseHeight * scaleMax;
        }
        while (!l.items.empty() && IsSpace(pieces[l.items.back().piece])) l.items.pop_back();
        l.width = l.items.empty() ? 0 : l.items.back().x + l.items.back().advance;
    }

    // Lines that do not fit the height are dropped when the text may be cut.
    if (params.overflow != Overflow::OVERFLOW) {
        float h = 0;
        std::size_t keep = 0;
        for (; keep < lines.size(); ++keep) {
            // The first line is kept however low the box is, so lines.back() below is valid. The
            // small tolerance keeps rounding from dropping a line that just fits.
            if (keep > 0 && h + lines[keep].height > params.box.y + 0.01f) break;
            h += lines[keep].height;
        }
        if (keep < lines.size()) {
            lines.resize(keep);
            out.cut = true;
        }
        Line& last = lines.back();
        const bool tooWide = last.width > params.box.x + 0.01f;
        if (params.overflow == Overflow::ELLIPSIS && (out.cut || tooWide)) {
            out.cut = true;
            RichPiece dots;
            // Fonts without a drawable ellipsis character get three full stops instead.
            dots.codepoint = Glyph(font, U'\u2026').hasQuad ? U'\u2026' : U'.';
            // Taken before anything is removed, so the dots match the size and colour of the text
            // that ended the line.
            dots.style = last.items.empty() ? RichStyle{} : pieces[last.items.back().piece].style;
            const Sprite* none = nullptr;
            const float dotsAdv = advanceOf(dots, none) * (dots.codepoint == U'.' ? 3 : 1);
            // Makes room for the dots: in a box of 100 with dots 10 wide, pieces go until the last
            // one ends at 90 or less. Spaces go too, so the dots follow a visible piece directly.
            // The line may end up with nothing but the dots.
            while (!last.items.empty() &&
                   (last.items.back().x + last.items.back().advance + dotsAdv > params.box.x ||
                    IsSpace(pieces[last.items.back().piece])))
                last.items.pop_back();
            last.width = last.items.empty() ? 0 : last.items.back().x + last.items.back().advance;
            // The ellipsis goes in as a glyph of its own at the end of the line.
            const int n = dots.codepoint == U'.' ? 3 : 1;
            const float each = dotsAdv / n;
            for (int k = 0; k < n; ++k) {
                const GlyphInfo& g = Glyph(font, dots.codepoint);
                if (!g.hasQuad) break;
                const float k2 = fontK * dots.style.scale;
                const float x = last.width + each * k;
                TextBoxQuad q;
                q.lo = {x + g.quad.p0.x * k2, g.quad.p0.y * k2};
                q.hi = {x + g.quad.p1.x * k2, g.quad.p1.y * k2};
                q.uv = {g.quad.uv0.x, g.quad.uv0.y, g.quad.uv1.x, g.quad.uv1.y};
                q.color = dots.style.color;
                q.tinted = dots.style.tinted;
                // Kept aside: placed with the line below.
                last.items.push_back({std::size_t(-1), x, each, nullptr});
                out.glyphs.push_back(q);
            }
            // The dots count towards the width, so centred and right-aligned lines take them into
            // account.
            last.width += dotsAdv;
        }
    }

    float total = 0, widest = 0;
    for (const Line& l : lines) total += l.height, widest = std::max(widest, l.width);
    out.contentSize = {widest, total};
    out.lines = static_cast<int>(lines.size());

    // `top` is the upper edge of the next line, counted from the bottom of the box. For 40 units
    // of text in a box of 100, MIDDLE starts at 70 and leaves 30 above and below, while BOTTOM
    // starts at 40 so that the last line ends at 0.
    float top = params.box.y;
    if (params.vAlign == VAlign::MIDDLE) top = (params.box.y + total) * 0.5f;
    else if (params.vAlign == VAlign::BOTTOM) top = total;

    // Ellipsis glyphs were made above with x only; they get their line's offsets here.
    std::size_t ellipsisGlyph = 0;
    // Final glyphs are gathered in a separate list, since `out.glyphs` still holds the unplaced
    // ellipsis quads. These are used up in the order in which their markers were added to the
    // line.
    const std::size_t ellipsisCount = out.glyphs.size();
    std::vector<TextBoxQuad> glyphs;
    glyphs.reserve(pieces.size());
    for (const Line& l : lines) {
        float x0 = 0;
        // A line wider than the box gets a negative offset here and sticks out equally on both
        // sides.
        if (params.hAlign == HAlign::CENTER) x0 = (params.box.x - l.width) * 0.5f;
        else if (params.hAlign == HAlign::RIGHT) x0 = params.box.x - l.width;
        const float baseline = top - l.ascent;
        for (const Placed& pl : l.items) {
            if (pl.piece == std::size_t(-1)) {
                if (ellipsisGlyph < ellipsisCount) {
                    TextBoxQuad q = out.glyphs[ellipsisGlyph++];
                    q.lo.x += x0, q.hi.x += x0;
                    q.lo.y += baseline, q.hi.y += baseline;
                    glyphs.push_back(q);
                }
                continue;
            }
            const RichPiece& p = pieces[pl.piece];
            const float size = params.fontSize * p.style.scale;
            // The vertical offset is a share of the base font size, so a size tag does not change
            // it.
            const float y = baseline + p.style.voffset * params.fontSize;
            const float x = x0 + pl.x;
            if (p.kind == RichPiece::Kind::SPRITE) {
                // A sprite that was not found draws nothing and gets neither strike nor link box.
                if (!pl.sprite) continue;
                TextBoxQuad q;
                // Sprites sit on the baseline, lowered by the font's descent, one em high.
                const float bottom = y + font.Descent() * fontK * p.style.scale * 0.5f;
                q.lo = {x, bottom};
                q.hi = {x + pl.advance, bottom + size};
                q.uv = pl.sprite->uv;
                q.color = p.style.color;
                q.tinted = p.style.tinted;
                // Sprites and their textures are parallel lists: entry n of one belongs to entry n
                // of the other, so both must grow together.
                out.sprites.push_back(q);
                out.spriteTextures.push_back(pl.sprite->texture);
            } else if (!IsSpace(p)) {
                const GlyphInfo& g = Glyph(font, p.codepoint);
                if (g.hasQuad) {
                    // Scales the cached font-pixel quad to this piece. In a cell of 12, a glyph
                    // that advances 8 is moved 2 to the right.
                    const float k = fontK * p.style.scale;
                    // In fixed-advance runs each glyph is centred in its cell.
                    const float shift = p.style.mspace > 0 ? (pl.advance - g.advance * k) * 0.5f : 0.0f;
                    TextBoxQuad q;
                    q.lo = {x + shift + g.quad.p0.x * k, y + g.quad.p0.y * k};
                    q.hi = {x + shift + g.quad.p1.x * k, y + g.quad.p1.y * k};
                    q.uv = {g.quad.uv0.x, g.quad.uv0.y, g.quad.uv1.x, g.quad.uv1.y};
                    q.color = p.style.color;
                    q.tinted = p.style.tinted;
                    glyphs.push_back(q);
                }
            }
            // Drawn for each piece, spaces included, so neighbouring pieces join into one line. It
            // runs at half the capital height and is 7% of the text size thick, but at least 1
            // unit: 1.68 at size 24, 1 at size 10.
            if (p.style.strike) {
                const float mid = y + font.CapHeight() * fontK * p.style.scale * 0.5f;
                const float thick = std::max(1.0f, size * 0.07f);
                out.strikes.push_back({{x, mid - thick * 0.5f}, {x + pl.advance, mid + thick * 0.5f}, {0, 0, 1, 1},
                                       p.style.color, p.style.tinted});
            }
            // Pieces of one link on the same line share a box that grows to the right, spaces
            // included, while a link that wraps gets one box per line. Boxes span the full line
            // height, not just the glyphs. The line is recognised by its lower edge.
            if (p.style.link >= 0) {
                const float lo = top - l.height, hi = top;
                auto& boxes = out.linkBoxes;
                if (!boxes.empty() && boxes.back().link == p.style.link && std::abs(boxes.back().lo.y - lo) < 0.01f)
                    boxes.back().hi.x = x + pl.advance;
                else
                    boxes.push_back({p.style.link, {x, lo}, {x + pl.advance, hi}});
            }
        }
        top -= l.height;
    }
    // Replaces the provisional ellipsis quads with the full list, in which they already stand at
    // their final place.
    out.glyphs = std::move(glyphs);
    return out;
}

}  // namespace Engine::Ui
