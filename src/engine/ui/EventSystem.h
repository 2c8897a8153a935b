#pragma once
// Routes the finger to the widgets of one canvas. A touch that goes down on a
// widget that takes the pointer belongs to the interface until it is lifted
// (it is claimed in Input, so the game's own touch use leaves it alone); a
// touch that hits no widget falls through to the game.
//
// Down goes to the topmost widget under the finger and bubbles up to the
// first that uses it (the pressed widget). Once the finger has moved more
// than the drag threshold, the first widget from the hit upwards that takes
// a drag gets it, and the press is cancelled, so scrolling a list never
// clicks a row. Pressed and dragged widgets keep the pointer (capture) until
// it is lifted, wherever it goes. A click is a lift over the pressed widget.
//
// The keyboard goes to the widget with the focus (see Widget::AcceptsFocus):
// key presses and typed text it uses are consumed in the runtime's input. A
// Tab it leaves moves the focus to the next widget that takes it, in tree order.
#include <cstdint>
#include <memory>

#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvent.h"

namespace Engine {
class Input;
}

namespace Engine::Ui {

class EventSystem {
public:
    // Borrows the canvas; it must outlive this event system.
    explicit EventSystem(Canvas& canvas) : canvas_(canvas) {}

    // Canvas units the finger moves before a press becomes a drag.
    float dragThreshold = 10;

    // One frame of the finger (screen pixels, origin bottom-left). Returns
    // true when the interface owns the touch (it went down on a widget).
    bool Process(bool down, bool held, bool up, glm::vec2 position);
    // Reads and claims through the runtime's input.
    void Process(Input& input);

    // Hands this frame's key events that nobody consumed to the focused widget.
    void ProcessKeys(Input& input);
    // The widget with the keyboard focus, or null.
    Widget* Focused() const { return focused_.Get(); }
    // Moves the focus to `w` (null: nobody); the one that had it is told first.
    void SetFocus(Widget* w);

    Widget* Pressed() const { return pressed_.Get(); }
    Widget* Dragging() const { return dragging_.Get(); }
    bool OwnsTouch() const { return owns_; }

private:
    PointerEvent Event(glm::vec2 position) const;
    void Release(glm::vec2 position);
    // The focusable widget after `from` in tree order, wrapping round.
    Widget* NextFocusable(Widget& from) const;

    // A widget that may be destroyed while the finger is still down (a window
    // closing itself): it then reads as null.
    struct Held {
        Widget* widget = nullptr;
        std::weak_ptr<const void> life;
        Widget* Get() const { return widget && !life.expired() ? widget : nullptr; }
        void Set(Widget* w) { widget = w, life = w ? w->LifeToken() : std::weak_ptr<const void>{}; }
    };

    Canvas& canvas_;
    Held pressed_;
    Held hit_;  // what the touch went down on
    Held dragging_;
    Held focused_;
    bool owns_ = false;
    bool tracking_ = false;
    bool dragChecked_ = false;
    glm::vec2 pressPos_{0}, lastPos_{0};
};

}  // namespace Engine::Ui
