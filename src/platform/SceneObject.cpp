/*
 * Keeps a tree in which each parent owns its children, and runs, moves and deletes objects through
 * it. Deletion takes two steps: destroy() marks the object and flags the parents above it, then
 * sweepDestroyed() follows those flags down from the root and frees what is marked. Until the
 * sweep, a marked object stays in the tree but updateTree() passes over it and its children.
 */
#include "platform/SceneObject.h"

#include <algorithm>

#include "platform/Tween.h"

namespace gw {

SceneObject::SceneObject(std::string n) : name(std::move(n)) {}
SceneObject::~SceneObject() {
    // A tween must never outlive the object it moves.
    Tweens::Instance().killTarget(this);
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

Vector3 SceneObject::position() const { return parent_ ? parent_->position() + localPosition : localPosition; }

void SceneObject::setPosition(Vector3 world) { localPosition = parent_ ? world - parent_->position() : world; }

void SceneObject::destroy() {
    destroyed_ = true;
    if (parent_) parent_->noteDestroyedBelow();
}

void SceneObject::noteDestroyedBelow() {
    // Stops at the first object already flagged, because its parents were flagged along with it.
    for (SceneObject* o = this; o && !o->destroyedBelow_; o = o->parent_) o->destroyedBelow_ = true;
}

SceneObject* SceneObject::addChild(std::unique_ptr<SceneObject> child) {
    // A subtree can arrive with marks made while it had no parent; unless they are passed up here,
    // the sweep would skip this branch.
    if (child->destroyed_ || child->destroyedBelow_) noteDestroyedBelow();
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

std::unique_ptr<SceneObject> SceneObject::detach(SceneObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    auto out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

void SceneObject::setParent(SceneObject* newParent) {
    if (!newParent || !parent_ || newParent == parent_) return;  // only owned objects move
    // Read before the move, since addChild() changes the parent. An object at world x 5 put under
    // a parent at x 3 ends with local x 2.
    Vector3 world = position();
    newParent->addChild(parent_->detach(this));
    setPosition(world);
}

void SceneObject::updateTree(float dt) {
    if (!active_ || destroyed_) return;
    if (!started_) {
        started_ = true;
        onStart();
    }
    update(dt);
    // Children may be added during update; iterate by index.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->updateTree(dt);
}

void SceneObject::sweepDestroyed(SceneObject& root) {
    if (!root.destroyedBelow_) return;
    // Cleared before the erase, so that a destroy() called from a destructor raises it again for
    // the next sweep.
    root.destroyedBelow_ = false;
    auto& ch = root.children_;
    ch.erase(std::remove_if(ch.begin(), ch.end(), [](auto& c) { return c->destroyed_; }), ch.end());
    // By index: a destructor above may have destroyed more of them.
    for (size_t i = 0; i < ch.size(); ++i) sweepDestroyed(*ch[i]);
}

void SceneObject::RemoveAllChildren(SceneObject& obj, bool now) {
    if (now) {
        obj.children_.clear();
    } else {
        for (auto& c : obj.children_) c->destroy();
    }
}

std::vector<SceneObject*> SceneObject::findWithTag(const std::string& t) {
    std::vector<SceneObject*> out;
    struct Walk {
        static void go(SceneObject* o, const std::string& t, std::vector<SceneObject*>& out) {
            if (o->tag == t) out.push_back(o);
            for (auto& c : o->children_) go(c.get(), t, out);
        }
    };
    Walk::go(this, t, out);
    return out;
}

SceneObject* SceneObject::findChild(const std::string& n) const {
    for (auto& c : children_)
        if (c->name == n) return c.get();
    return nullptr;
}

}  // namespace gw
