/*
 * Measures and places the children of row, column and grid groups. Both groups work on the same
 * filtered child list, so a skipped child takes neither room nor spacing. Measuring asks the
 * children for their preferred sizes and adds padding and spacing; arranging starts from the
 * group's own Size(), so that size has to be settled before the children are placed. Placing
 * overwrites each child's anchors, pivot, position and size, which makes the group the owner of
 * those fields.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

namespace {
std::vector<Widget*> LaidOut(const Widget& w) {
    std::vector<Widget*> out;
    for (const auto& c : w.Children())
        if (c->active && !c->ignoreLayout) out.push_back(c.get());
    return out;
}

// An overfull row has negative room and gets offset 0, so it starts at its leading edge and runs
// over at the far end. With 40 units of room CENTER gives 20 and END gives 40.
float AlignOffset(Align a, float room) {
    if (room <= 0) return 0;
    return a == Align::CENTER ? room * 0.5f : a == Align::END ? room : 0.0f;
}

// `topLeft` is measured downwards from the parent's top-left corner, while widget coordinates have
// y up, hence the negated y. Anchors and pivot all sit at (0, 1), so the position does not depend
// on the parent's size.
void PlaceTopLeft(Widget& c, glm::vec2 topLeft, glm::vec2 size) {
    c.anchorMin = c.anchorMax = c.pivot = {0, 1};
    c.anchoredPosition = {topLeft.x, -topLeft.y};
    c.sizeDelta = size;
}
}  // namespace

// A column adds up its children, each measured at the width it will really get, so children whose
// height depends on width are counted correctly; a row is as high as its tallest child. An
// explicit `preferredHeight` wins over both and already includes padding.
float LinearLayout::PreferredHeightForWidth(float width) const {
    if (preferredHeight >= 0) return preferredHeight;
    const auto kids = LaidOut(*this);
    const float inner = width - padding.x - padding.y;
    float h = 0;
    for (Widget* c : kids) {
        if (direction == Direction::VERTICAL)
            h += c->PreferredHeightForWidth(controlCross ? inner : c->PreferredSize().x);
        else
            h = std::max(h, c->PreferredSize().y);
    }
    // Spacing goes between children only: three children at spacing 10 add 20. The size check also
    // keeps the unsigned `size() - 1` from wrapping for an empty group.
    if (direction == Direction::VERTICAL && kids.size() > 1) h += spacing * static_cast<float>(kids.size() - 1);
    return h + padding.z + padding.w;
}

glm::vec2 LinearLayout::PreferredSize() const {
    const auto kids = LaidOut(*this);
    float along = 0, across = 0;
    // Index of the main axis in a vec2 (0 is x, 1 is y); `1 - a` is then the cross axis, so one
    // loop serves both directions.
    const int a = direction == Direction::HORIZONTAL ? 0 : 1;
    for (Widget* c : kids) {
        const glm::vec2 p = c->PreferredSize();
        along += p[a];
        across = std::max(across, p[1 - a]);
    }
    if (kids.size() > 1) along += spacing * static_cast<float>(kids.size() - 1);
    glm::vec2 s;
    s[a] = along;
    s[1 - a] = across;
    s += glm::vec2(padding.x + padding.y, padding.z + padding.w);
    // A column's height depends on its width, so the plain sum is replaced by a measurement at the
    // width just found, or at the current width when the group does not fit its width.
    if (direction == Direction::VERTICAL) s.y = PreferredHeightForWidth(fitWidth ? s.x : Size().x);
    if (preferredWidth >= 0) s.x = preferredWidth;
    if (preferredHeight >= 0) s.y = preferredHeight;
    return s;
}

void LinearLayout::ArrangeChildren() {
    const auto kids = LaidOut(*this);
    if (kids.empty()) return;
    const glm::vec2 inner = Size() - glm::vec2(padding.x + padding.y, padding.z + padding.w);
    const bool vertical = direction == Direction::VERTICAL;
    std::vector<glm::vec2> sizes;  // (along, across)
    float total = 0;
    for (Widget* c : kids) {
        const glm::vec2 p = c->PreferredSize();
        const float across = controlCross ? (vertical ? inner.x : inner.y) : (vertical ? p.x : p.y);
        // The cross size comes first because the height of a column's child is asked for at that
        // width.
        const float along = vertical ? c->PreferredHeightForWidth(across) : p.x;
        sizes.push_back({along, across});
        total += along;
    }
    total += spacing * static_cast<float>(kids.size() - 1);
    float room = (vertical ? inner.y : inner.x) - total;
    // Left-over length is split equally, whatever the child's size: children of 50 and 100 with
    // spacing 10 in 300 leave 140, so they become 120 and 170. `alignMain` then has nothing left
    // to move. Children are not shrunk when room is negative.
    if (expandMain && room > 0) {
        for (auto& s : sizes) s.x += room / static_cast<float>(kids.size());
        room = 0;
    }
    float cursor = AlignOffset(alignMain, room);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const float crossRoom = (vertical ? inner.x : inner.y) - sizes[i].y;
        const float crossOff = AlignOffset(alignCross, crossRoom);
        if (vertical)
            PlaceTopLeft(*kids[i], {padding.x + crossOff, padding.z + cursor}, {sizes[i].y, sizes[i].x});
        else
            PlaceTopLeft(*kids[i], {padding.x + cursor, padding.z + crossOff}, {sizes[i].x, sizes[i].y});
        cursor += sizes[i].x + spacing;
    }
}

int GridLayout::Columns() const {
    if (columns > 0) return columns;
    const float inner = Size().x - padding.x - padding.y;
    // n cells need n widths but only n - 1 gaps, so one gap is added to the inner width before
    // dividing: 320 wide with cells of 100 and spacing 10 gives 330 / 110 = 3. At least one column
    // keeps the divisions by the column count valid.
    return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x))));
}

glm::vec2 GridLayout::PreferredSize() const {
    const int n = static_cast<int>(LaidOut(*this).size());
    const int cols = Columns();
    // Rounds up so that a part-filled last row counts: 7 children in 3 columns give 9 / 3 = 3
    // rows. No children give 0 rows.
    const int rows = (n + cols - 1) / cols;
    // Fewer children than columns narrow the grid to the columns in use; an empty one still counts
    // one column.
    const int shownCols = std::min(cols, std::max(n, 1));
    glm::vec2 s{padding.x + padding.y + shownCols * cellSize.x + std::max(0, shownCols - 1) * spacing.x,
                padding.z + padding.w + rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
    if (columns <= 0) s.x = Size().x;  // as wide as it is: the width decides the columns
    if (preferredWidth >= 0) s.x = preferredWidth;
    if (preferredHeight >= 0) s.y = preferredHeight;
    return s;
}

void GridLayout::ArrangeChildren() {
    const auto kids = LaidOut(*this);
    const int cols = Columns();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const int row = static_cast<int>(i) / cols, col = static_cast<int>(i) % cols;
        PlaceTopLeft(*kids[i],
                     {padding.x + col * (cellSize.x + spacing.x), padding.z + row * (cellSize.y + spacing.y)},
                     cellSize);
    }
}

namespace {
// Built once, on first use. The alignment names are matched by position, so they must stay in the
// order of the `Align` enumerators.
const PropertyTable<LinearLayout>& LinearProps() {
    static const PropertyTable<LinearLayout> table = {
        Vec4Prop("padding", &LinearLayout::padding),
        FloatProp("spacing", &LinearLayout::spacing),
        EnumProp("alignMain", &LinearLayout::alignMain, {"start", "center", "end"}),
        EnumProp("alignCross", &LinearLayout::alignCross, {"start", "center", "end"}),
        BoolProp("controlCross", &LinearLayout::controlCross),
        BoolProp("expandMain", &LinearLayout::expandMain),
    };
    return table;
}
const PropertyTable<GridLayout>& GridProps() {
    static const PropertyTable<GridLayout> table = {
        Vec4Prop("padding", &GridLayout::padding),
        Vec2Prop("cellSize", &GridLayout::cellSize),
        Vec2Prop("spacing", &GridLayout::spacing),
        {"columns", [](GridLayout& w, const PropertyValue& v) {
             auto f = AsFloat(v);
             // The fraction is dropped, so 2.9 gives 2 columns; zero or less means as many as fit.
             if (f) w.columns = static_cast<int>(*f);
             return f.has_value();
         }},
    };
    return table;
}
}  // namespace

// The base class is asked only when the table lacks the name. A known name with a value of the
// wrong kind returns false here and goes no further.
bool LinearLayout::SetProperty(std::string_view name, const PropertyValue& value) {
    if (auto r = SetFromTable(LinearProps(), *this, name, value)) return *r;
    return Widget::SetProperty(name, value);
}

bool GridLayout::SetProperty(std::string_view name, const PropertyValue& value) {
    if (auto r = SetFromTable(GridProps(), *this, name, value)) return *r;
    return Widget::SetProperty(name, value);
}

}  // namespace Engine::Ui
