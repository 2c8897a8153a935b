// Rich-text tags and the layout of labels: wrapping, alignment, auto-size,
// ellipsis, sprites inside text and links under the pointer.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRuntime.h"
#include "engine/platform/ImageCodec.h"

#include <filesystem>
#include <fstream>

#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"

using namespace Engine;
using namespace Engine::Ui;

namespace {

// Drives the path from tagged text to placed glyphs. ParseRichText turns markup into styled
// pieces, and LayoutRichText places those pieces in a box using a font. The first tests look at
// the pieces alone. The later ones go through the Lay helper or through a Text on a Canvas, where
// a layout pass has to run before the results are read. Sprite names resolve through the
// SpriteAtlases registry shared by the whole process, so tests that fill it also clear it at their
// end.
TEST(RichTextParse, TagsSetStylesAndCloseBackToTheOuterOne) {
    // The parser makes one piece per character, so a to e are pieces 0 to 4. Each letter sits
    // under a different set of open tags.
    const RichText t = ParseRichText(
        "a<color=#FF0000>b<size=200%>c</size></color><voffset=0.5em><s>d</s></voffset><mspace=0.6em>e</mspace>",
        20);
    // Fatal on purpose: the checks below index the pieces directly.
    ASSERT_EQ(t.PlainText(), "abcde");
    const auto& p = t.pieces;
    EXPECT_FALSE(p[0].style.tinted);
    EXPECT_TRUE(p[1].style.tinted);
    EXPECT_EQ(p[1].style.color, glm::vec4(1, 0, 0, 1));
    // 200% is stored as a factor of 2, not as a size in pixels. The next check shows that the
    // inner tag keeps the outer colour.
    EXPECT_FLOAT_EQ(p[2].style.scale, 2.0f);
    EXPECT_TRUE(p[2].style.tinted);
    EXPECT_FLOAT_EQ(p[3].style.voffset, 0.5f);
    EXPECT_TRUE(p[3].style.strike);
    EXPECT_FALSE(p[4].style.strike);
    // Offsets and fixed advances are kept in ems, so they scale with whatever font size the layout
    // uses.
    EXPECT_FLOAT_EQ(p[4].style.mspace, 0.6f);
    // The size tag closed before this letter, so the scale is back at 1.
    EXPECT_FLOAT_EQ(p[4].style.scale, 1.0f);
}

// A size without a unit is divided by the label size handed to the parser: 30 / 20 = 1.5. Text
// parsed for one size and laid out at another would therefore come out wrong.
TEST(RichTextParse, SizesInUnitsAreRelativeToTheLabel) {
    const RichText t = ParseRichText("<size=30>x</size><size=+0>y", 20);
    EXPECT_FLOAT_EQ(t.pieces[0].style.scale, 1.5f);
}

TEST(RichTextParse, SpritesLinksAndBreaks) {
    // The pieces run: 0 and 1 are the digits, 2 the sprite, 3 the break, 4 the T of Terms.
    const RichText t = ParseRichText("12<sprite name=\"icon_cash\"><br><link=\"terms\">Terms</link>\nend", 20);
    ASSERT_GE(t.pieces.size(), 4u);
    EXPECT_EQ(t.pieces[2].kind, RichPiece::Kind::SPRITE);
    EXPECT_EQ(t.pieces[2].sprite, "icon_cash");
    EXPECT_EQ(t.pieces[3].kind, RichPiece::Kind::BREAK);
    ASSERT_EQ(t.links.size(), 1u);
    EXPECT_EQ(t.links[0], "terms");
    // A style holds an index into the links list, and -1 means that the piece belongs to no link.
    EXPECT_EQ(t.pieces[4].style.link, 0);
    EXPECT_EQ(t.pieces.back().style.link, -1);
    // A sprite adds nothing to the plain text, while the break tag and a real newline both become
    // a newline character.
    EXPECT_EQ(t.PlainText(), "12\nTerms\nend");
}

TEST(RichTextParse, WhatIsNoTagStaysText) {
    struct Case {
        const char* in;
        const char* plain;
    };
    const Case cases[] = {
        {"3 < 4", "3 < 4"},
        {"<b>bold?</b>", "<b>bold?</b>"},
        {"<color=red>x", "<color=red>x"},  // names are not colours here
        {"open <size=", "open <size="},
        {"</color>", ""},  // a stray close changes nothing
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.in, 20).PlainText(), c.plain) << c.in;
    // With the last argument false, tags are not read at all, so even a well-formed colour tag
    // stays in the text.
    EXPECT_EQ(ParseRichText("<color=#FFF000>a", 20, false).PlainText(), "<color=#FFF000>a");
}

// Gives each layout test its own runtime and the font named "text". Members are initialised in the
// order they are declared, so rt must stay above font, which is fetched from it.
struct TextLayoutTest : ::testing::Test {
    Engine::HeadlessRuntime rt;
    Font* font = rt.GetFonts().Get("text");
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the bodies can use font without a
        // null check.
        if (!font) GTEST_SKIP() << "Roboto is not installed";
    }
    // Parses and lays out at the same size, 20, because the parsed scales are relative to the size
    // given to the parser. Top alignment is fixed here, so tests vary only the box, wrapping,
    // overflow and horizontal alignment.
    TextLayout Lay(std::string_view s, glm::vec2 box, bool wrap = true, Overflow o = Overflow::OVERFLOW,
                   HAlign h = HAlign::LEFT) {
        TextLayoutParams p;
        p.font = font;
        p.fontSize = 20;
        p.box = box;
        p.wrap = wrap;
        p.overflow = o;
        p.hAlign = h;
        p.vAlign = VAlign::TOP;
        return LayoutRichText(ParseRichText(s, 20), p);
    }
};

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksAtNewlines) {
    // The font reports its line height at its own pixel size, so it is scaled to the 20 used by
    // Lay.
    const float lineH = font->LineHeight() * 20 / font->PixelSize();
    const TextLayout one = Lay("alpha beta gamma", {1000, 100});
    EXPECT_EQ(one.lines, 1);
    // The narrow box is derived from the measured one-line width, so the test needs no knowledge
    // of the font's glyph widths.
    const TextLayout wrapped = Lay("alpha beta gamma", {one.contentSize.x * 0.6f, 100});
    EXPECT_EQ(wrapped.lines, 2);
    EXPECT_LE(wrapped.contentSize.x, one.contentSize.x * 0.6f);
    EXPECT_NEAR(wrapped.contentSize.y, 2 * lineH, 0.01f);
    EXPECT_EQ(Lay("a\nb<br>c", {1000, 100}).lines, 3);
    // Without wrapping a long line stays one line.
    EXPECT_EQ(Lay("alpha beta gamma", {10, 100}, false).lines, 1);
    // A word longer than the line is split rather than spilling out.
    const TextLayout split = Lay("abcdefghijklmnopqrstuvwxyz", {60, 1000});
    EXPECT_GT(split.lines, 2);
    // The extra 0.01 leaves room for float rounding where widths are summed.
    EXPECT_LE(split.contentSize.x, 60.01f);
}

TEST_F(TextLayoutTest, AlignmentMovesLinesInsideTheBox) {
    const TextLayout left = Lay("hi", {200, 40}, true, Overflow::OVERFLOW, HAlign::LEFT);
    const TextLayout right = Lay("hi", {200, 40}, true, Overflow::OVERFLOW, HAlign::RIGHT);
    const TextLayout centre = Lay("hi", {200, 40}, true, Overflow::OVERFLOW, HAlign::CENTER);
    ASSERT_FALSE(left.glyphs.empty());
    const float w = left.contentSize.x;
    // Comparing the same glyph in two layouts cancels its own side bearing and leaves only the
    // shift of the line. With a text 16 wide, the shift would be 184 to the right edge and 92 to
    // the centre.
    EXPECT_NEAR(right.glyphs[0].lo.x - left.glyphs[0].lo.x, 200 - w, 0.01f);
    EXPECT_NEAR(centre.glyphs[0].lo.x - left.glyphs[0].lo.x, (200 - w) / 2, 0.01f);
    // Top alignment: the first line's top at the top of the box.
    EXPECT_LE(left.glyphs[0].hi.y, 40.01f);
}

TEST_F(TextLayoutTest, EllipsisCutsTheLastLineThatFits) {
    const TextLayout full = Lay("one two three four five six", {1000, 100});
    // Half the measured width with wrapping off leaves a single line that cannot fit, so the
    // ellipsis has to act.
    const TextLayout cut = Lay("one two three four five six", {full.contentSize.x / 2, 100}, false, Overflow::ELLIPSIS);
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.lines, 1);
    EXPECT_LE(cut.contentSize.x, full.contentSize.x / 2 + 0.01f);
    EXPECT_LT(cut.glyphs.size(), full.glyphs.size());
    // Two lines' height keeps two lines of a wrapped text and cuts the rest.
    const float lineH = font->LineHeight() * 20 / font->PixelSize();
    // Two and a half lines of height leave room for two lines but not for a third, and the spare
    // half keeps the result clear of rounding.
    const TextLayout twoLines = Lay("one two three four five six", {60, lineH * 2.5f}, true, Overflow::ELLIPSIS);
    EXPECT_EQ(twoLines.lines, 2);
    EXPECT_TRUE(twoLines.cut);
    // The flag reports that text was really dropped, not merely that the ellipsis mode is on.
    EXPECT_FALSE(Lay("short", {1000, 100}, false, Overflow::ELLIPSIS).cut);
}

TEST_F(TextLayoutTest, FixedAdvanceKeepsNumbersFromJumping) {
    const TextLayout a = Lay("<mspace=0.6em>111</mspace>", {1000, 100});
    const TextLayout b = Lay("<mspace=0.6em>888</mspace>", {1000, 100});
    // Three digits at 0.6 em of size 20 advance 12 each, which makes 36 whatever the digits'
    // natural widths are.
    EXPECT_NEAR(a.contentSize.x, 36, 0.01f);
    EXPECT_NEAR(b.contentSize.x, 36, 0.01f);
}

TEST_F(TextLayoutTest, SpritesTakeTheirPlaceInTheLine) {
    auto atlas = std::make_unique<SpriteAtlas>();
    std::string error;
    atlas = SpriteAtlas::Parse(R"({"width": 64, "height": 32, "sprites": {"icon_cash": {"x": 0, "y": 0, "w": 64, "h": 32}}})",
                               "atlas:test", error);
    ASSERT_TRUE(atlas) << error;
    // Ownership of the atlas moves into the registry, and from here on layouts can find icon_cash
    // by name.
    SpriteAtlases::Add("test", std::move(atlas));
    const TextLayout plain = Lay("100 ", {1000, 100});
    const TextLayout withIcon = Lay("100 <sprite name=\"icon_cash\"> more", {1000, 100});
    ASSERT_EQ(withIcon.sprites.size(), 1u);
    // The texture names run parallel to the sprite quads: entry 0 belongs to quad 0.
    EXPECT_EQ(withIcon.spriteTextures[0], "atlas:test");
    // One em high, as wide as its aspect asks, after the number and the space.
    EXPECT_NEAR(withIcon.sprites[0].hi.y - withIcon.sprites[0].lo.y, 20, 0.01f);
    // The sprite is 64 by 32 in the atlas, an aspect of 2, so a height of 20 gives a width of 40.
    EXPECT_NEAR(withIcon.sprites[0].hi.x - withIcon.sprites[0].lo.x, 40, 0.01f);
    EXPECT_GT(withIcon.sprites[0].lo.x, plain.contentSize.x);  // a space after "100"
    EXPECT_LT(withIcon.sprites[0].lo.x, plain.contentSize.x + 10);
    // A sprite no atlas has takes no room and draws nothing.
    EXPECT_TRUE(Lay("x<sprite name=\"nope\">", {1000, 100}).sprites.empty());
    // The registry outlives this test, so icon_cash would otherwise still be found by tests that
    // run later.
    SpriteAtlases::Clear();
}

TEST_F(TextLayoutTest, AutoSizeFindsTheLargestSizeThatFits) {
    Canvas canvas;
    auto& label = canvas.Root().Add<Text>("label");
    label.Place({0, 0}, {0, 0}, {200, 40});
    // With wrapping off, the width of the box limits the font size. With it on, the caption could
    // take more lines instead.
    label.wrap = false;
    label.autoSize = true;
    label.minSize = 10;
    label.maxSize = 60;
    label.SetText("A rather long caption");
    canvas.Layout(540, 960, {0, 0, 540, 960});
    // The font size is chosen during layout, so Layout runs before UsedFontSize is read.
    label.Layout();
    const float used = label.UsedFontSize();
    // Strictly between the two limits, so the size came from fitting the text and not from a
    // clamp.
    EXPECT_GT(used, 10);
    EXPECT_LT(used, 60);
    EXPECT_LE(label.Layout().contentSize.x, 200.01f);
    // A little larger would no longer fit.
    TextLayoutParams p;
    p.font = font;
    // The same size goes to the layout and to the parser below, as both must agree on what a scale
    // of 1 means.
    p.fontSize = used + 1;
    p.box = {200, 40};
    p.wrap = false;
    EXPECT_FALSE(Fits(LayoutRichText(ParseRichText("A rather long caption", used + 1), p), {200, 40}));
    // Short text grows until the box height stops it; a roomy box lets it reach the maximum.
    label.SetText("Hi");
    label.Layout();
    EXPECT_GT(label.UsedFontSize(), used);
    label.sizeDelta = {200, 200};
    // A new sizeDelta reaches the label's rectangle through a canvas layout, so the canvas goes
    // first and the label after it.
    canvas.Layout(540, 960, {0, 0, 540, 960});
    label.Layout();
    EXPECT_FLOAT_EQ(label.UsedFontSize(), 60);
}

TEST_F(TextLayoutTest, LinksAreFoundUnderThePointer) {
    Canvas canvas;
    auto& label = canvas.Root().Add<Text>("label");
    label.Place({0, 0}, {0, 0}, {400, 40});
    label.vAlign = VAlign::TOP;
    label.fontSize = 20;
    label.SetText("Read the <link=\"terms\">terms</link> and <link=\"privacy\">privacy</link>.");
    canvas.Layout(540, 960, {0, 0, 540, 960});
    const TextLayout& l = label.Layout();
    ASSERT_EQ(l.linkBoxes.size(), 2u);
    const auto& terms = l.linkBoxes[0];
    // The boxes are in the label's own layout space, and LinkAt takes points in that same space,
    // so the centre of a box can be passed straight on.
    const glm::vec2 mid = (terms.lo + terms.hi) * 0.5f;
    EXPECT_EQ(label.LinkAt(mid), "terms");
    EXPECT_EQ(label.LinkAt((l.linkBoxes[1].lo + l.linkBoxes[1].hi) * 0.5f), "privacy");
    // The height is the same as for the hit above, so only the horizontal position decides here.
    EXPECT_EQ(label.LinkAt({1, mid.y}), "");  // on "Read"
}

TEST(SpriteAtlas, ReadsTheSharedFormat) {
    const auto dir = std::filesystem::temp_directory_path() / "darts_atlas_test";
    std::filesystem::create_directories(dir);
    // The image has the same 64 by 32 size that the JSON declares.
    Texture img;
    img.Resize(64, 32);
    Engine::HeadlessRuntime rt;
    ASSERT_TRUE(rt.Images().WritePng(img, (dir / "icons.png").string(), nullptr));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load reads it.
    std::ofstream(dir / "icons.json") << R"({"width": 64, "height": 32, "sprites": {
        "icon_cash": {"x": 0, "y": 0, "w": 32, "h": 32},
        "panel": {"x": 32, "y": 16, "w": 32, "h": 16, "border": [4, 5, 6, 7], "pivot": [0.5, 0]}}})";
    ASSERT_TRUE(SpriteAtlases::Load(dir.string(), "icons"));
    // Loading also registers the picture as a texture, under the atlas name with an "atlas:"
    // prefix.
    EXPECT_TRUE(Textures::Find("atlas:icons"));
    const Sprite* cash = SpriteAtlases::FindSprite("icon_cash");
    ASSERT_TRUE(cash);
    // The four values are left, bottom, right and top as fractions of the texture: 32 of 64 pixels
    // across gives 0.5, and the full height gives 0 to 1.
    EXPECT_EQ(cash->uv, glm::vec4(0, 0, 0.5f, 1));
    const Sprite* panel = SpriteAtlases::FindSprite("panel");
    ASSERT_TRUE(panel);
    // Rows count from the top in the file; v from the bottom in the texture.
    EXPECT_EQ(panel->uv, glm::vec4(0.5f, 0, 1, 0.5f));
    EXPECT_EQ(panel->border, glm::vec4(4, 5, 6, 7));
    EXPECT_EQ(panel->pivot, glm::vec2(0.5f, 0));
    SpriteAtlases::Clear();
    std::filesystem::remove_all(dir);
}

// Each case breaks one rule and names a fragment of the message it expects. In the "outside" case
// the sprite starts at 5 and is 10 wide, so it ends at 15 in an atlas 10 wide.
TEST(SpriteAtlas, RejectsBrokenFilesWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {R"({"width": 10, "sprites": {}})", "width"},
        {R"({"width": 10, "height": 10, "sprites": {"a": {"x": 5, "y": 0, "w": 10, "h": 5}}})", "outside"},
        {R"({"width": 10, "height": 10, "sprites": {"a": {"x": 0, "y": 0, "w": "4", "h": 5}}})", "integer"},
        {R"({"width": 10, "height": 10, "sprites": {"a": {"x": 0, "y": 0, "w": 4, "h": 5, "border": [1, 2]}}})",
         "border"},
    };
    for (const Case& c : cases) {
        // A fresh string per case, so a message left by an earlier case cannot satisfy the search
        // below.
        std::string error;
        EXPECT_FALSE(SpriteAtlas::Parse(c.json, "t", error)) << c.json;
        // Searching for a fragment leaves the rest of the wording free to change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
