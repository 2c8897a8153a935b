/*
 * Keeps a tree of transforms in which each node stores only its local position, rotation and
 * scale. World values are recomputed on each call by recursing through the parents, so nothing is
 * cached and moving a parent shows at once in its descendants. World setters convert their input
 * through the parent's current pose before storing it. Reparenting edits both the child's parent
 * pointer and the parent's child list, and the two must agree.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"

namespace Engine {

glm::vec3 Transform::LocalEulerAngles() const { return Math::ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { localRotation_ = Math::Euler(degrees); }

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    return parent_ ? parent_->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

glm::quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

// World rotation is parent times local, so the local part is the parent's inverse times the
// requested rotation.
void Transform::SetRotation(const glm::quat& world) {
    localRotation_ = parent_ ? glm::inverse(parent_->Rotation()) * world : world;
}

glm::vec3 Transform::EulerAngles() const { return Math::ToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(Math::Euler(degrees)); }

// Multiplies scales per axis and ignores rotations between levels, so the result is only
// approximate when a rotated child sits under a non-uniformly scaled parent.
glm::vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    const glm::quat r = Math::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world branch multiplies
        // on the left of the world rotation.
        localRotation_ = localRotation_ * r;
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat r = Math::Euler(eulerDegrees);
    if (space == Space::Self) {
        localRotation_ = localRotation_ * r;
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    SetRotation(Math::LookRotation(worldTarget - Position(), worldUp));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    const bool wasActive = owner_->ActiveInHierarchy();
    // The world pose is read while the old parent is still linked; once detached, these calls
    // would return the local values.
    const glm::vec3 pos = Position();
    const glm::quat rot = Rotation();
    const glm::vec3 scale = LossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        // Divides out the new parent's scale per axis: a world scale of 6 under a parent scale of
        // 2 is stored as 3. A zero parent axis keeps the old world scale instead of dividing by
        // zero.
        const glm::vec3 ps = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
        localScale_ = glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                ps.z != 0 ? scale.z / ps.z : scale.z);
    }
    owner_->OnHierarchyActiveChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Each level matches the first path segment against direct children only. When siblings share a
// name and the rest of the path fails under one, the next is tried.
Transform* Transform::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->owner_->Name() != head) continue;
        if (slash == std::string_view::npos) return child;
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, so the size is the last valid slot: with three children, index 5
    // becomes 2, the end.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace Engine
