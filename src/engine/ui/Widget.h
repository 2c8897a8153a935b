#pragma once
// One node of the retained user-interface tree. Its rectangle is placed in
// its parent's rectangle the way game-engine UIs do it: anchors (fractions of
// the parent, min and max), a pivot (fraction of its own size), a position of
// the pivot relative to the anchors and a size added to the anchored span,
// then a local scale and rotation about the pivot.
//
// Units: layout values are canvas units (pixels of the 540x960 reference
// canvas); the canvas maps them to screen pixels. y points up, the origin is
// the bottom-left corner, rotations are degrees counter-clockwise.
// Ownership: a widget owns its children; raw pointers to widgets stay valid
// until the widget is removed from the tree. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/device/Screen.h"
#include "engine/input/Key.h"
#include "engine/ui/Property.h"

namespace Engine::Ui {

class DrawList;
struct PointerEvent;

// Maps local points (canvas units from the widget's bottom-left corner) to
// screen pixels: p' = x * p.x + y * p.y + origin.
struct Affine {
    glm::vec2 x{1, 0}, y{0, 1}, origin{0, 0};
    glm::vec2 Apply(glm::vec2 p) const { return origin + x * p.x + y * p.y; }
    glm::vec2 ApplyVector(glm::vec2 v) const { return x * v.x + y * v.y; }
    Affine Then(const Affine& inner) const {  // this * inner
        return {ApplyVector(inner.x), ApplyVector(inner.y), Apply(inner.origin)};
    }
    Affine Inverse() const;
    bool AxisAligned() const { return x.y == 0 && y.x == 0; }
};

// What a drawing widget needs: where it is on screen and how opaque it is.
struct DrawState {
    Affine toScreen;
    float alpha = 1;
};

class Widget {
public:
    explicit Widget(std::string name = {});
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual std::string_view TypeName() const { return "Widget"; }

    // ---- tree
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Widget* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Widget>>& Children() const { return children_; }
    Widget& AddChild(std::unique_ptr<Widget> child);
    template <class T, class... A>
    T& Add(A&&... args) {
        return static_cast<T&>(AddChild(std::make_unique<T>(std::forward<A>(args)...)));
    }
    // Detaches and returns the child (null when it is not a child of this).
    std::unique_ptr<Widget> RemoveChild(Widget& child);
    void SetSiblingIndex(std::size_t index);
    // "panel/title" from this widget down; null when absent.
    Widget* Find(std::string_view path) const;
    template <class T>
    T* FindAs(std::string_view path) const {
        return dynamic_cast<T*>(Find(path));
    }
    // Names from the root down, joined by '/'.
    std::string Path() const;

    // ---- layout (canvas units)
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0};
    glm::vec2 sizeDelta{100, 100};
    glm::vec2 scale{1};
    float rotation = 0;  // degrees counter-clockwise about the pivot
    // A content-size fitter: the size along that axis becomes the preferred size.
    bool fitWidth = false, fitHeight = false;
    // Size wanted by a layout group; below zero: the widget's own preferred size.
    float preferredWidth = -1, preferredHeight = -1;
    // Layout groups leave out a widget that places itself.
    bool ignoreLayout = false;

    void SetAnchors(glm::vec2 min, glm::vec2 max) { anchorMin = min, anchorMax = max; }
    // Edges relative to the anchors: `min` from the bottom-left anchor, `max` from the top-right one.
    void SetOffsets(glm::vec2 min, glm::vec2 max);
    // Fills the parent, inset by `inset` on every side.
    void Stretch(float inset = 0);
    // Fixed size at the anchor point (anchors min = max = `anchor`, pivot there too).
    void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

    bool active = true;
    bool ActiveInTree() const;
    // Whether the pointer can hit this widget (it also needs to be visible).
    bool raycastTarget = false;
    // Children are cut to this widget's rectangle (its screen bounds).
    bool clipChildren = false;

    // Computed by the last layout: size in canvas units and the map to screen.
    glm::vec2 Size() const { return size_; }
    const Affine& ToScreen() const { return toScreen_; }
    // Screen-pixel bounds of the rectangle (of its corners when rotated).
    Rect ScreenRect() const;
    glm::vec2 ScreenToLocal(glm::vec2 screen) const { return toScreen_.Inverse().Apply(screen); }
    bool ContainsScreenPoint(glm::vec2 screen) const;

    // ---- groups of opacity and interaction, inherited down the tree
    float EffectiveAlpha() const;
    bool EffectiveInteractable() const;
    bool EffectiveBlocksPointer() const;

    // ---- overridables
    // Preferred size for layout groups and fitters (canvas units).
    virtual glm::vec2 PreferredSize() const;
    // Preferred height when given `width` (wrapped text grows downwards).
    virtual float PreferredHeightForWidth(float /*width*/) const { return PreferredSize().y; }
    // Per frame, `dt` unscaled seconds.
    virtual void Tick(float /*dt*/) {}
    virtual void Draw(DrawList& /*list*/, const DrawState& /*state*/) {}
    // Text the widget shows, for dumps and script checks; empty for none.
    virtual std::string DisplayText() const { return {}; }
    // Whether the widget reacts to a tap or drag at all (for finding buttons by name).
    virtual bool IsInteractive() const { return false; }

    // Pointer events, each returning true when used (else it bubbles to the parent).
    virtual bool OnPointerDown(const PointerEvent&) { return false; }
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual bool OnClick(const PointerEvent&) { return false; }
    virtual bool OnBeginDrag(const PointerEvent&) { return false; }
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    // The press was taken over by a drag elsewhere or the widget went away.
    virtual void OnPointerCancel() {}

    // Keyboard focus (a text field). A touch gives the focus to the first widget
    // from the hit upwards that accepts it and takes it from the one that had it;
    // the event system also takes it away once the widget stops wanting keys or
    // goes out of sight. Focused, the widget gets the frame's key events in order.
    virtual bool AcceptsFocus() const { return false; }
    virtual void OnFocus() {}
    virtual void OnFocusLost() {}
    virtual bool WantsKeys() const { return false; }
    // True when used: the event is consumed and nobody later in the frame acts on it.
    virtual bool OnKey(const KeyEvent&) { return false; }

    // Sets a property by its plain name; false for an unknown name or a value of the wrong kind.
    virtual bool SetProperty(std::string_view name, const PropertyValue& value);

    // Expires when the widget is destroyed: holders of a raw pointer across
    // frames (the event system's pressed widget) check it before use.
    std::weak_ptr<const void> LifeToken() const { return life_; }

    // ---- run by the canvas
    void LayoutTree(glm::vec2 parentSize, const Affine& parentToScreen);
    void TickTree(float dt);
    void DrawTree(DrawList& list, float parentAlpha);

protected:
    // Layout groups place their children here, after their own size is known.
    virtual void ArrangeChildren() {}
    // Opacity groups override these.
    virtual float OwnAlpha() const { return 1; }
    virtual bool OwnInteractable() const { return true; }
    virtual bool OwnBlocksPointer() const { return true; }
    // A scale of the widget's own animations (a pressed button), on top of `scale`.
    glm::vec2 animScale_{1};

private:
    std::string name_;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
    Widget* parent_ = nullptr;
    std::vector<std::unique_ptr<Widget>> children_;
    glm::vec2 size_{0};
    Affine toScreen_;
};

// Widgets by type name, for screens built from data.
class WidgetFactory {
public:
    using Maker = std::unique_ptr<Widget> (*)();
    // Null for an unknown type name.
    static std::unique_ptr<Widget> Create(std::string_view type);
    static void Register(std::string_view type, Maker make);
};

}  // namespace Engine::Ui
