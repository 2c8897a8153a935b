#pragma once
// Places the children of a widget in a row, a column or a grid, from the
// top-left corner inside `padding` with `spacing` between them. Children that
// are inactive or `ignoreLayout` are left alone. With `fitWidth`/`fitHeight`
// on the group (the content-size fitter) it takes the size its children need.
#include "engine/ui/Widget.h"

namespace Engine::Ui {

enum class Align { START, CENTER, END };

class LinearLayout : public Widget {
public:
    enum class Direction { HORIZONTAL, VERTICAL };
    explicit LinearLayout(std::string name = {}, Direction direction = Direction::VERTICAL)
        : Widget(std::move(name)), direction(direction) {}
    std::string_view TypeName() const override {
        return direction == Direction::HORIZONTAL ? "HorizontalLayout" : "VerticalLayout";
    }

    Direction direction;
    glm::vec4 padding{0};  // left, right, top, bottom
    float spacing = 0;
    // Where the row sits along its length when shorter than the group, and across it.
    Align alignMain = Align::START, alignCross = Align::START;
    // Children take the group's full size across the row.
    bool controlCross = true;
    // Left-over length is shared out between the children.
    bool expandMain = false;

    glm::vec2 PreferredSize() const override;
    float PreferredHeightForWidth(float width) const override;
    bool SetProperty(std::string_view name, const PropertyValue& value) override;

protected:
    void ArrangeChildren() override;
};

class GridLayout : public Widget {
public:
    using Widget::Widget;
    std::string_view TypeName() const override { return "GridLayout"; }

    glm::vec4 padding{0};  // left, right, top, bottom
    glm::vec2 cellSize{100, 100};
    glm::vec2 spacing{0};
    // Fixed number of columns; 0: as many as fit the width.
    int columns = 0;

    int Columns() const;
    glm::vec2 PreferredSize() const override;
    bool SetProperty(std::string_view name, const PropertyValue& value) override;

protected:
    void ArrangeChildren() override;
};

}  // namespace Engine::Ui
