#pragma once
// Rich text: tags inside a string and the layout of the result into lines.
//   <color=#F5C542>..</color>   <size=24>, <size=120%>..</size>   <voffset=4>, <voffset=0.2em>..</voffset>
//   <s>..</s> (struck through)  <mspace=0.6em>, <mspace=12>..</mspace> (fixed advance per character)
//   <link="id">..</link> (hit-testable)   <sprite name="icon_cash"> (a sprite from a loaded atlas)
//   <br> and '\n' break the line.
// A '<' that starts no known tag is shown as it is. Units are canvas units;
// sizes of tags are kept relative to the text's size so auto-sizing scales them.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/SpriteAtlas.h"

namespace Engine {
class Font;
}

namespace Engine::Ui {

struct RichStyle {
    float scale = 1;         // times the text's font size
    glm::vec4 color{1};      // multiplied by the widget's colour
    bool tinted = false;     // a colour tag set `color`
    float voffset = 0;       // em (times the font size), up
    bool strike = false;
    float mspace = 0;        // em; 0: the font's own advances
    int link = -1;           // index into RichText::links
};

struct RichPiece {
    enum class Kind { GLYPH, SPRITE, BREAK };
    Kind kind = Kind::GLYPH;
    char32_t codepoint = 0;
    std::string sprite;
    RichStyle style;
};

struct RichText {
    std::vector<RichPiece> pieces;
    std::vector<std::string> links;
    // The visible characters without tags.
    std::string PlainText() const;
};

// `baseSize` turns absolute sizes of tags (canvas units) into scales.
RichText ParseRichText(std::string_view text, float baseSize, bool richTags = true);

enum class HAlign { LEFT, CENTER, RIGHT };
enum class VAlign { TOP, MIDDLE, BOTTOM };
enum class Overflow { OVERFLOW, TRUNCATE, ELLIPSIS };

struct TextLayoutParams {
    Font* font = nullptr;  // borrowed; must outlive the layout call
    float fontSize = 24;   // canvas units
    glm::vec2 box{100, 30};
    bool wrap = true;
    HAlign hAlign = HAlign::LEFT;
    VAlign vAlign = VAlign::TOP;
    Overflow overflow = Overflow::OVERFLOW;
    float lineSpacing = 1;
};

// A laid-out quad in the text box's local units (origin bottom-left, y up).
struct TextBoxQuad {
    glm::vec2 lo, hi;
    glm::vec4 uv;  // u0, v0, u1, v1
    glm::vec4 color;
    bool tinted = false;
};

struct TextLayout {
    std::vector<TextBoxQuad> glyphs;   // font atlas
    std::vector<TextBoxQuad> sprites;  // one texture each
    std::vector<std::string> spriteTextures;
    std::vector<TextBoxQuad> strikes;  // untextured bars
    struct LinkBox {
        int link;
        glm::vec2 lo, hi;
    };
    std::vector<LinkBox> linkBoxes;
    glm::vec2 contentSize{0};  // widest line and total height
    int lines = 0;
    bool cut = false;  // lines or characters were left out (truncate / ellipsis)
};

TextLayout LayoutRichText(const RichText& text, const TextLayoutParams& params);

// Whether the laid-out text fits the box.
inline bool Fits(const TextLayout& l, glm::vec2 box) {
    return l.contentSize.x <= box.x + 0.01f && l.contentSize.y <= box.y + 0.01f && !l.cut;
}

}  // namespace Engine::Ui
