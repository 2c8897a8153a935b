/*
 * Implements the widget tree: ownership, anchored layout, ticking, drawing, property setting and
 * creation by type name. LayoutTree runs from parent to child and stores size_ and toScreen_,
 * which hit tests, ScreenRect and DrawTree then read, so a changed layout field shows only after
 * the next layout. Opacity and interaction are worked out the other way, by walking parent_ up to
 * the root.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/ui/DrawList.h"

namespace Engine::Ui {

Affine Affine::Inverse() const {
    const float det = x.x * y.y - y.x * x.y;
    // A collapsed transform has no inverse; the zero map returned here sends every point to (0,
    // 0).
    if (std::abs(det) < 1e-12f) return {{0, 0}, {0, 0}, {0, 0}};
    const glm::vec2 ix{y.y / det, -x.y / det}, iy{-y.x / det, x.x / det};
    const Affine inv{ix, iy, {0, 0}};
    // Undoes the translation after the linear part. With scale 2 and origin (10, 20) the inverse
    // has scale 0.5 and origin (-5, -10), so screen (30, 40) maps to local (10, 10).
    return {ix, iy, -inv.ApplyVector(origin)};
}

Widget::Widget(std::string name) : name_(std::move(name)) {}
Widget::~Widget() = default;

Widget& Widget::AddChild(std::unique_ptr<Widget> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

// Looks at direct children only and hands ownership to the caller; dropping the result destroys
// the widget.
std::unique_ptr<Widget> Widget::RemoveChild(Widget& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() != &child) continue;
        std::unique_ptr<Widget> out = std::move(*it);
        children_.erase(it);
        out->parent_ = nullptr;
        return out;
    }
    return nullptr;
}

void Widget::SetSiblingIndex(std::size_t index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
    // Relies on parent_ being set only while the parent's list holds this widget, so the search
    // always succeeds.
    std::unique_ptr<Widget> self = std::move(*it);
    list.erase(it);
    // The index counts the list without this widget: moving A to 1 in A, B, C gives B, A, C. Too
    // large an index means last, which is drawn on top.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

Widget* Widget::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& c : children_) {
        if (c->name_ != head) continue;
        if (slash == std::string_view::npos) return c.get();
        // When the rest of the path is not found here, the search goes on to the next sibling of
        // the same name.
        if (Widget* w = c->Find(path.substr(slash + 1))) return w;
    }
    return nullptr;
}

std::string Widget::Path() const {
    if (!parent_) return name_;
    std::string p = parent_->Path();
    // An unnamed root adds nothing, so paths don't start with a slash.
    return p.empty() ? name_ : p + "/" + name_;
}

// Uses the pivot as it is now; changing the pivot afterwards shifts the edges unless sizeDelta is
// zero.
void Widget::SetOffsets(glm::vec2 min, glm::vec2 max) {
    // offsetMin = position - pivot * size, offsetMax = position + (1 - pivot) * size
    sizeDelta = max - min;
    anchoredPosition = min + pivot * sizeDelta;
}

void Widget::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsets({inset, inset}, {-inset, -inset});
}

void Widget::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

bool Widget::ActiveInTree() const {
    for (const Widget* w = this; w; w = w->parent_)
        if (!w->active) return false;
    return true;
}

Rect Widget::ScreenRect() const {
    // All four corners are needed under rotation: a 100x50 widget turned by 90 degrees has bounds
    // of 50x100.
    const glm::vec2 c[4] = {toScreen_.Apply({0, 0}), toScreen_.Apply({size_.x, 0}), toScreen_.Apply(size_),
                            toScreen_.Apply({0, size_.y})};
    glm::vec2 lo = c[0], hi = c[0];
    for (const auto& p : c) lo = glm::min(lo, p), hi = glm::max(hi, p);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool Widget::ContainsScreenPoint(glm::vec2 screen) const {
    // A widget scaled to nothing (popping in from zero) covers no point.
    const float det = toScreen_.x.x * toScreen_.y.y - toScreen_.y.x * toScreen_.x.y;
    // Without this check the zero map from Inverse would put every screen point at (0, 0), which
    // passes the test below.
    if (std::abs(det) < 1e-12f) return false;
    const glm::vec2 p = ScreenToLocal(screen);
    return p.x >= 0 && p.y >= 0 && p.x <= size_.x && p.y <= size_.y;
}

float Widget::EffectiveAlpha() const {
    float a = 1;
    for (const Widget* w = this; w; w = w->parent_) a *= w->OwnAlpha();
    return a;
}

bool Widget::EffectiveInteractable() const {
    for (const Widget* w = this; w; w = w->parent_)
        if (!w->OwnInteractable()) return false;
    return true;
}

bool Widget::EffectiveBlocksPointer() const {
    for (const Widget* w = this; w; w = w->parent_)
        if (!w->OwnBlocksPointer()) return false;
    return true;
}

glm::vec2 Widget::PreferredSize() const {
    return {preferredWidth >= 0 ? preferredWidth : sizeDelta.x, preferredHeight >= 0 ? preferredHeight : sizeDelta.y};
}

void Widget::LayoutTree(glm::vec2 parentSize, const Affine& parentToScreen) {
    if (fitWidth || fitHeight) {
        const glm::vec2 want = PreferredSize();
        const glm::vec2 span = (anchorMax - anchorMin) * parentSize;
        // Cancels the anchored span so that the final size is the preferred one: a span of 300 and
        // a wish of 120 store -180. This overwrites sizeDelta on every layout.
        if (fitWidth) sizeDelta.x = want.x - span.x;
        if (fitHeight) sizeDelta.y = want.y - span.y;
    }
    const glm::vec2 aMin = anchorMin * parentSize, aMax = anchorMax * parentSize;
    // A negative sizeDelta larger than the span would turn the rectangle inside out, so the size
    // stops at zero.
    size_ = glm::max(aMax - aMin + sizeDelta, glm::vec2(0));
    const glm::vec2 pivotInParent = aMin + (aMax - aMin) * pivot + anchoredPosition;
    // parent * T(pivotInParent) * R * S * T(-pivot * size)
    const float rad = glm::radians(rotation);
    const float c = std::cos(rad), s = std::sin(rad);
    const glm::vec2 k = scale * animScale_;
    Affine local{{c * k.x, s * k.x}, {-s * k.y, c * k.y}, {0, 0}};
    // Picks the origin that lands the pivot on pivotInParent, whatever the scale and rotation.
    // Size (100, 50), pivot 0.5, scale 2 and a target of (200, 200) give origin (100, 150).
    local.origin = pivotInParent - local.ApplyVector(pivot * size_);
    toScreen_ = parentToScreen.Then(local);
    // Must come after size_ is known and before the children are laid out, since they read the
    // fields a layout group sets here. Inactive children are skipped and keep their old size and
    // transform.
    ArrangeChildren();
    for (auto& child : children_)
        if (child->active) child->LayoutTree(size_, toScreen_);
}

void Widget::TickTree(float dt) {
    if (!active) return;
    Tick(dt);
    // Index loop: a tick may add children (a list filling itself).
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->TickTree(dt);
}

void Widget::DrawTree(DrawList& list, float parentAlpha) {
    if (!active) return;
    const float alpha = parentAlpha * OwnAlpha();
    if (alpha <= 0.0f) return;
    Draw(list, {toScreen_, alpha});
    if (children_.empty()) return;
    // Pushed after the widget's own Draw, so only the children are cut. Each push needs its pop,
    // so don't return in between.
    if (clipChildren) list.PushClip(ScreenRect());
    for (auto& child : children_) child->DrawTree(list, alpha);
    if (clipChildren) list.PopClip();
}

namespace {
const PropertyTable<Widget>& WidgetProps() {
    static const PropertyTable<Widget> table = {
        Vec2Prop("anchorMin", &Widget::anchorMin),
        Vec2Prop("anchorMax", &Widget::anchorMax),
        Vec2Prop("pivot", &Widget::pivot),
        Vec2Prop("anchoredPosition", &Widget::anchoredPosition),
        Vec2Prop("sizeDelta", &Widget::sizeDelta),
        Vec2Prop("scale", &Widget::scale),
        FloatProp("rotation", &Widget::rotation),
        BoolProp("fitWidth", &Widget::fitWidth),
        BoolProp("fitHeight", &Widget::fitHeight),
        FloatProp("preferredWidth", &Widget::preferredWidth),
        FloatProp("preferredHeight", &Widget::preferredHeight),
        BoolProp("ignoreLayout", &Widget::ignoreLayout),
        BoolProp("active", &Widget::active),
        BoolProp("raycastTarget", &Widget::raycastTarget),
        BoolProp("clipChildren", &Widget::clipChildren),
        {"offsetMin", [](Widget& w, const PropertyValue& v) {
             auto p = AsVec2(v);
             // Keeps the opposite edge in place. With position 0, pivot 0.5 and sizeDelta 100 the
             // upper offset is 50; setting the lower one to -20 gives sizeDelta 70 and position
             // 15. The pivot should therefore be set before the offsets.
             if (p) w.SetOffsets(*p, w.anchoredPosition + (glm::vec2(1) - w.pivot) * w.sizeDelta);
             return p.has_value();
         }},
        {"offsetMax", [](Widget& w, const PropertyValue& v) {
             auto p = AsVec2(v);
             if (p) w.SetOffsets(w.anchoredPosition - w.pivot * w.sizeDelta, *p);
             return p.has_value();
         }},
    };
    return table;
}

std::map<std::string, WidgetFactory::Maker, std::less<>>& Makers() {
    // A function-local static is built on first use, so Register also works during static
    // initialization elsewhere.
    static std::map<std::string, WidgetFactory::Maker, std::less<>> m;
    return m;
}
}  // namespace

bool Widget::SetProperty(std::string_view name, const PropertyValue& value) {
    return SetFromTable(WidgetProps(), *this, name, value).value_or(false);
}

void RegisterBuiltinWidgets();

std::unique_ptr<Widget> WidgetFactory::Create(std::string_view type) {
    // Runs the registration once, on the first Create.
    static const bool registered = (RegisterBuiltinWidgets(), true);
    (void)registered;
    auto it = Makers().find(type);
    return it == Makers().end() ? nullptr : it->second();
}

// Registering a name again replaces its maker.
void WidgetFactory::Register(std::string_view type, Maker make) { Makers()[std::string(type)] = make; }

}  // namespace Engine::Ui
