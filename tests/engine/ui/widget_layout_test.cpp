// Rect layout: anchors, pivots, offsets, rotation, the canvas scale and safe
// area, layout groups and the content-size fitter.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRuntime.h"

#include "engine/ui/Canvas.h"
#include "engine/render/Font.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

using namespace Engine;
using namespace Engine::Ui;

namespace {

// Checks where widgets land, in screen coordinates with the origin at the bottom left and y
// pointing up. Each test builds a small tree, sets anchors, sizes or group options, runs a layout
// pass from the root, and only then reads the rectangles. Changes made after a pass show in the
// next one. Plain widgets come first, then the canvas with its scale and safe area, then rows,
// columns and grids that place their children themselves.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

// A 400x200 parent at the origin of a canvas drawn 1:1.
struct Parent {
    Widget parent{"parent"};
    Parent() { parent.Place({0, 0}, {0, 0}, {400, 200}); }
    Widget& Child() { return parent.Add<Widget>("child"); }
    // Starts from an identity transform, so the parent's units and screen units are the same.
    void Layout() { parent.LayoutTree({400, 200}, Affine{}); }
};

TEST(WidgetLayout, AnchorsPivotsAndOffsets) {
    struct Case {
        const char* what;
        glm::vec2 aMin, aMax, pivot, pos, size;
        Rect want;
    };
    // A widget's size is the span between its anchors plus sizeDelta, and its pivot lands at the
    // anchor point plus the offset. In the top-right case the pivot is at (390, 190), and taking
    // off 50 by 20 gives (340, 170). In the inset case 400 - 16 = 384 is centred, which leaves 8
    // on each side.
    const Case cases[] = {
        {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 75, 100, 50}},
        {"top-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 20}, {340, 170, 50, 20}},
        {"bottom-left, pivot centre", {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {40, 40}, {-20, -20, 40, 40}},
        {"stretched, inset 8", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -16}, {8, 8, 384, 184}},
        {"stretched across the top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40}, {0, 160, 400, 40}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parent p;
        Widget& w = p.Child();
        w.SetAnchors(c.aMin, c.aMax);
        w.pivot = c.pivot;
        w.anchoredPosition = c.pos;
        w.sizeDelta = c.size;
        p.Layout();
        ExpectRect(w.ScreenRect(), c.want.x, c.want.y, c.want.width, c.want.height);
    }
}

TEST(WidgetLayout, OffsetsAreEdgesFromTheAnchors) {
    Parent p;
    Widget& w = p.Child();
    w.SetAnchors({0, 0}, {1, 1});
    // An uneven pivot shows that SetOffsets accounts for it: the edges must come out the same
    // whatever the pivot is.
    w.pivot = {0.25f, 0.75f};
    w.SetOffsets({10, 20}, {-30, -40});
    p.Layout();
    // The left and bottom edges are at 10 and 20, the right at 400 - 30 = 370 and the top at 200 -
    // 40 = 160, which makes 360 by 140.
    ExpectRect(w.ScreenRect(), 10, 20, 360, 140);
}

TEST(WidgetLayout, ScaleAndRotationTurnAboutThePivot) {
    Parent p;
    Widget& w = p.Child();
    w.Place({0.5f, 0.5f}, {0, 0}, {100, 20});
    w.rotation = 90;
    w.scale = {2, 1};
    p.Layout();
    // 200 wide after scaling, then turned upright about the centre (200, 100).
    ExpectRect(w.ScreenRect(), 190, 0, 20, 200);
    // Points map back through the rotation: the local right end is now at the top.
    const glm::vec2 local = w.ScreenToLocal({200, 195});
    // The point is 95 above the centre. Turned back, that is 95 to the right, halved by the scale
    // to 47.5, and counted from the left edge of a width of 100 it is 50 + 47.5.
    EXPECT_NEAR(local.x, 97.5f, 0.01f);
    EXPECT_TRUE(w.ContainsScreenPoint({200, 195}));
    // This point would be inside the widget if the rotation were ignored, since the unturned one
    // spans 100 to 300.
    EXPECT_FALSE(w.ContainsScreenPoint({250, 100}));
    // Scaled to nothing, as a widget popping in starts: it covers no point at all.
    w.scale = {0, 0};
    p.Layout();
    // A zero scale has no inverse, so points cannot be mapped back in the usual way. Even the
    // point at the pivot must miss.
    EXPECT_FALSE(w.ContainsScreenPoint({200, 100}));
    EXPECT_FALSE(w.ContainsScreenPoint({0, 0}));
}

TEST(CanvasLayout, ScalesFromTheReferenceAndKeepsToTheSafeArea) {
    struct Case {
        const char* what;
        int w, h;
        float match;
        Rect safe;
        float scale;
        Rect panel;  // a widget filling the safe area, in screen pixels
    };
    // The reference is 540 by 960. Matching the width of 1080 gives 2, and matching the height of
    // 2340 gives 2.4375. In the last case the safe area ends at 60 + 2180 = 2240, which leaves 100
    // for the notch.
    const Case cases[] = {
        {"reference size", 540, 960, 0.5f, {0, 0, 540, 960}, 1.0f, {0, 0, 540, 960}},
        {"twice the size", 1080, 1920, 0.5f, {0, 0, 1080, 1920}, 2.0f, {0, 0, 1080, 1920}},
        {"tall phone, match width", 1080, 2340, 0.0f, {0, 0, 1080, 2340}, 2.0f, {0, 0, 1080, 2340}},
        {"tall phone, match height", 1080, 2340, 1.0f, {0, 0, 1080, 2340}, 2340.0f / 960.0f, {0, 0, 1080, 2340}},
        {"notch at the top, bar at the bottom", 1080, 2340, 0.0f, {0, 60, 1080, 2180}, 2.0f, {0, 60, 1080, 2180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas;
        canvas.matchWidthOrHeight = c.match;
        Widget& panel = canvas.SafeArea().Add<Widget>("panel");
        panel.Stretch();
        canvas.Layout(c.w, c.h, c.safe);
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
        // The rectangle is in screen pixels, after scaling, so it equals the safe area whatever
        // the scale factor is.
        ExpectRect(panel.ScreenRect(), c.panel.x, c.panel.y, c.panel.width, c.panel.height);
    }
}

TEST(CanvasLayout, BetweenWidthAndHeightTheScaleBlendsInLogSpace) {
    Canvas canvas;
    canvas.matchWidthOrHeight = 0.5f;
    canvas.Layout(1080, 3840, {0, 0, 1080, 3840});  // width says 2, height says 4
    // The blend is the geometric mean, the square root of 2 * 4, about 2.83. A plain average would
    // give 3.
    EXPECT_NEAR(canvas.ScaleFactor(), std::sqrt(8.0f), 1e-4f);
}

// Adds a child whose sizeDelta serves as its natural size in a group. The parent owns the child,
// and the returned reference is for further set-up.
Widget& Item(Widget& parent, const char* name, glm::vec2 size) {
    Widget& w = parent.Add<Widget>(name);
    w.sizeDelta = size;
    return w;
}

TEST(LayoutGroups, RowsAndColumnsPlaceChildrenFromTheTopLeft) {
    struct Case {
        const char* what;
        LinearLayout::Direction dir;
        Align main, cross;
        bool controlCross, expand;
        Rect second;  // the second child's rectangle
    };
    using D = LinearLayout::Direction;
    // Group 300x200 at the origin, padding 10 all round, spacing 5; children 50x20 and 80x30.
    const Case cases[] = {
        {"column, full width", D::VERTICAL, Align::START, Align::START, true, false, {10, 135, 280, 30}},
        {"column, own widths centred", D::VERTICAL, Align::START, Align::CENTER, false, false, {110, 135, 80, 30}},
        {"column at the bottom", D::VERTICAL, Align::END, Align::START, true, false, {10, 10, 280, 30}},
        {"column sharing the height", D::VERTICAL, Align::START, Align::START, true, true, {10, 10, 280, 92.5f}},
        {"row, full height", D::HORIZONTAL, Align::START, Align::START, true, false, {65, 10, 80, 180}},
        {"row, centred", D::HORIZONTAL, Align::CENTER, Align::END, false, false, {137.5f, 10, 80, 30}},
    };
    // In a column the inner top is at 190. The first child takes 20 and the gap 5, so the second
    // spans 165 down to 135. Centred across, it starts at 10 + (280 - 80) / 2 = 110.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinearLayout g("group", c.dir);
        g.Place({0, 0}, {0, 0}, {300, 200});
        g.padding = {10, 10, 10, 10};
        g.spacing = 5;
        // In the centred row the children and the gap take 135 of 280, so the row starts at 10 +
        // 72.5 and the second child 55 further on, at 137.5.
        g.alignMain = c.main;
        g.alignCross = c.cross;
        g.controlCross = c.controlCross;
        // Expanding shares out the spare length equally: 180 - 55 = 125, so each child gets 62.5
        // more and the second grows from 30 to 92.5.
        g.expandMain = c.expand;
        Item(g, "a", {50, 20});
        Widget& b = Item(g, "b", {80, 30});
        // Large enough to upset the centred, end-aligned and shared cases if the group counted it.
        Item(g, "skipped", {500, 500}).ignoreLayout = true;
        g.LayoutTree({300, 200}, Affine{});
        const Rect r = b.ScreenRect();
        ExpectRect(r, c.second.x, c.second.y, c.second.width, c.second.height);
    }
}

TEST(LayoutGroups, GridFillsRowsByColumnCount) {
    GridLayout g("grid");
    g.Place({0, 0}, {0, 0}, {230, 400});
    g.cellSize = {100, 50};
    g.spacing = {10, 10};
    g.padding = {5, 5, 5, 5};
    // The children's own size of 1 by 1 plays no part, because the grid gives each of them
    // cellSize.
    for (int i = 0; i < 5; ++i) Item(g, "cell", {1, 1});
    g.LayoutTree({230, 400}, Affine{});
    EXPECT_EQ(g.Columns(), 2);  // (220 + 10) / 110 = 2 columns fit
    // Child 3 is in the second column of the second row. Its x is 5 + 100 + 10 = 115, and its y is
    // counted down from the top: padding, first row, then gap and own height, which gives 285.
    ExpectRect(g.Children()[3]->ScreenRect(), 115, 400 - 5 - 50 - 60, 100, 50);
    // Five cells in two columns need three rows, and the half-filled last row counts in full: 180.
    EXPECT_NEAR(g.PreferredSize().y, 5 + 3 * 50 + 2 * 10 + 5, 0.01f);
}

TEST(LayoutGroups, FitterSizesAGroupToItsChildren) {
    Widget root("root");
    root.Place({0, 0}, {0, 0}, {300, 600});
    auto& list = root.Add<LinearLayout>("list");
    // Anchors and pivot at the top left keep the top edge in place, so the list grows downward.
    list.anchorMin = list.anchorMax = list.pivot = {0, 1};
    // The height of 0 is only a start: fitHeight replaces it during layout.
    list.sizeDelta = {300, 0};
    list.fitHeight = true;
    list.padding = {0, 0, 8, 8};
    list.spacing = 4;
    for (int i = 0; i < 3; ++i) Item(list, "row", {0, 40});
    root.LayoutTree({300, 600}, Affine{});
    EXPECT_NEAR(list.Size().y, 8 + 3 * 40 + 2 * 4 + 8, 0.01f);
    ExpectRect(list.ScreenRect(), 0, 600 - 144, 300, 144);
    // The fitter follows the children: one more row and the list grows.
    Item(list, "row", {0, 40});
    // Adding a child does not resize the list by itself. This pass brings one more row and one
    // more gap: 144 + 40 + 4 = 188.
    root.LayoutTree({300, 600}, Affine{});
    EXPECT_NEAR(list.Size().y, 188, 0.01f);
}

}  // namespace

namespace {

TEST(LayoutGroups, AColumnOfWrappedTextGrowsWithItsLines) {
    // The runtime has to exist before the label is laid out, and it stays alive until the end of
    // the test.
    Engine::HeadlessRuntime rt;  // texts take their faces from the running game
    if (!rt.GetFonts().Get("text")) GTEST_SKIP() << "Roboto is not installed";
    Widget root("root");
    root.Place({0, 0}, {0, 0}, {200, 800});
    auto& column = root.Add<LinearLayout>("column");
    column.Stretch();
    auto& label = column.Add<Text>("label");
    label.fontSize = 20;
    label.SetText("short");
    root.LayoutTree({200, 800}, Affine{});
    // The height of a single line, used as the measure below, so the test needs no font metrics.
    const float one = label.Size().y;
    EXPECT_GT(one, 0);
    label.SetText("a much longer text that cannot fit on one line of two hundred");
    root.LayoutTree({200, 800}, Affine{});
    // More than two and a half lines means at least three, so the column took the wrapped height
    // and not that of one line.
    EXPECT_GT(label.Size().y, 2.5f * one);
    // The width stays that of the column: longer text adds lines and does not widen the label.
    EXPECT_FLOAT_EQ(label.Size().x, 200);
}

}  // namespace
