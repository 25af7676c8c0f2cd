// Scene objects: the tree everything visible hangs in (maps, tile layers, actors, markers,
// trees, clouds, effects, popups). Each has a name, a tag, an active flag, a transform and
// children it owns. Positions compose by translation only: a child's world position is its
// parent's world position plus its local position; rotation and scale are carried for the
// renderer (the tilt of map objects) and do not move children.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/Math.h"

namespace gw {

class SceneObject {
public:
    explicit SceneObject(std::string name = "");
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag;
    Vector3 localPosition;
    Vector3 eulerAngles;  // degrees
    Vector3 scale{1, 1, 1};

    bool activeSelf() const { return active_; }
    // Active itself and every parent active.
    bool activeInHierarchy() const;
    void setActive(bool on) { active_ = on; }

    Vector3 position() const;
    void setPosition(Vector3 world);

    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // Takes ownership of the child and returns it.
    SceneObject* addChild(std::unique_ptr<SceneObject> child);
    template <typename T, typename... Args>
    T* createChild(Args&&... args) {
        return static_cast<T*>(addChild(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Gives up ownership of a direct child (none when it is not one).
    std::unique_ptr<SceneObject> detach(SceneObject* child);
    // Moves this object under another parent, keeping its world position.
    void setParent(SceneObject* newParent);

    // Runs once, before the object's first update.
    virtual void onStart() {}
    // Per-frame hook; the default does nothing.
    virtual void update(float dt) {}
    // Runs update on this object and its active children, depth first.
    void updateTree(float dt);

    // Destroyed at the end of the frame (sweepDestroyed on the root).
    void destroy();
    bool isDestroyed() const { return destroyed_; }
    // Removes and deletes every object under root marked destroyed; it visits only the
    // branches that hold one.
    static void sweepDestroyed(SceneObject& root);
    // Destroys every child of obj, at once when now is true, else at the end of the frame.
    static void RemoveAllChildren(SceneObject& obj, bool now);

    // Every object in the subtree (this included) whose tag equals tag, depth first in child order.
    std::vector<SceneObject*> findWithTag(const std::string& tag);
    SceneObject* findChild(const std::string& name) const;

    template <typename T>
    void collect(std::vector<T*>& out) {
        if (auto* t = dynamic_cast<T*>(this)) out.push_back(t);
        for (auto& c : children_) c->collect(out);
    }

private:
    // Tells this object and its parents that a destroyed object lies below.
    void noteDestroyedBelow();

    bool active_ = true;
    bool destroyed_ = false;
    bool destroyedBelow_ = false;  // a destroyed object lies somewhere among the descendants
    bool started_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

}  // namespace gw
