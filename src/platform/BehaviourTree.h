// Behaviour trees: a small runtime for trees of tasks read from data files
// ("BTAI/<tree>" in data/behaviour/). A tree is attached to a scene object; it runs only while
// it is enabled, and an enabled tree is ticked once a frame (tickEnabled) or on demand (tick).
// Leaves are actions and conditionals that the game registers by name; inner nodes are the
// composites Sequence, Selector and Parallel, and the decorators Inverter, ReturnSuccess and
// ReturnFailure. A Sequence or Selector may carry a conditional abort: "self" re-checks the
// conditionals it opens with while a later child of it runs, "lowerPriority" re-checks them
// while a later sibling under a Selector runs, "both" does both; a conditional whose answer
// changed stops the running branch and the tree goes on from there. Shared variables (a scene
// object or a tile position) are named in the file and bound to task fields by name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "common/LoadError.h"
#include "common/Vector3Int.h"

namespace gw {

class SceneObject;

namespace bt {

enum class TaskStatus { Success, Failure, Running };
const char* toString(TaskStatus s);

class Tree;

// A shared variable: a scene object (none when empty) or a tile position.
struct SharedVariable {
    enum class Type { GameObject, TilePos };
    Type type = Type::GameObject;
    SceneObject* object = nullptr;
    Vector3Int tile{0, 0, 0};
};

// A leaf of a tree. initialise() runs once when the tree is loaded; update() runs at every
// tick that reaches the task and answers success, failure or running.
class Task {
public:
    virtual ~Task() = default;
    virtual bool isConditional() const { return false; }
    virtual void initialise() {}
    virtual TaskStatus update() { return TaskStatus::Success; }
    // The task was stopped by a conditional abort while it was running.
    virtual void aborted() {}

    // The object the tree is attached to.
    SceneObject* owner() const;
    Tree* tree() const { return tree_; }
    // The shared variable a field of the task is bound to; none when the field is unbound.
    SharedVariable* shared(const std::string& field) const;

private:
    friend class Tree;
    friend struct TreeReader;
    Tree* tree_ = nullptr;
    std::map<std::string, std::string> bindings_;  // task field -> shared variable name
};

// What the loader knows of a task kind: whether it is a conditional, the shared-variable
// fields it has (with their types), and how to make one.
struct TaskKind {
    bool conditional = false;
    std::map<std::string, SharedVariable::Type> fields;
    std::function<std::unique_ptr<Task>()> make;
};

// The task kinds a tree file may name, registered by the game before trees are loaded.
class TaskRegistry {
public:
    static TaskRegistry& Instance();
    void add(const std::string& name, TaskKind kind);
    const TaskKind* find(const std::string& name) const;
    void clear() { kinds_.clear(); }

private:
    std::map<std::string, TaskKind> kinds_;
};

struct Node;
struct TreeReader;

class Tree {
public:
    Tree();
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    const std::string& name() const { return name_; }
    SceneObject* owner() const { return owner_; }
    // Attaches the tree to an object and runs every task's initialisation.
    void attach(SceneObject* owner);

    // The tree starts by itself when enabled (off: the driver ticks it first).
    bool startWhenEnabled = false;
    bool enabled() const { return enabled_; }
    // An enabled tree is ticked every frame until its root ends; it then disables itself.
    void enable();
    // Stops the tree where it is (a running task is left as it is) and forgets its progress.
    void disable();
    // Runs the tree once from where it stopped: the root's answer. A disabled tree answers Failure.
    TaskStatus tick();
    // Told when the root ends (success or failure) at a tick.
    std::function<void(TaskStatus)> onEnded;
    // The root's answer at the last tick (Failure before the first).
    TaskStatus lastStatus() const { return last_; }

    SharedVariable* variable(const std::string& name);
    const std::map<std::string, SharedVariable>& variables() const { return variables_; }
    // The tasks of the tree in file order (tests and tools).
    const std::vector<Task*>& tasks() const { return tasks_; }

    // Ticks every enabled tree once (a frame of the game).
    static void tickEnabled();
    // Told when a tree goes away in the middle of a run (its object was destroyed), with the
    // object it was attached to: whoever waits for the tree to end can go on.
    static std::function<void(SceneObject*)> onLostWhileRunning;
    // Trees enabled now.
    static size_t enabledCount();

private:
    friend class TreeLoader;
    friend struct TreeReader;
    std::string name_;
    SceneObject* owner_ = nullptr;
    bool enabled_ = false;
    TaskStatus last_ = TaskStatus::Failure;
    std::unique_ptr<Node> root_;
    std::map<std::string, SharedVariable> variables_;
    std::vector<Task*> tasks_;
};

// Reads tree files. A tree file is a JSON object:
//   { "variables": { "target": "GameObject", "spot": "TilePos" },
//     "root": NODE }
// where NODE is one of
//   { "task": "Name", "bind": { "field": "variable" } }
//   { "composite": "Sequence" | "Selector" | "Parallel", "abort": "none" | "self" |
//     "lowerPriority" | "both", "children": [ NODE, ... ] }
//   { "decorator": "Inverter" | "ReturnSuccess" | "ReturnFailure", "child": NODE }
class TreeLoader {
public:
    // Every fault of a tree file, one per entry (empty: the file is sound).
    static std::vector<LoadError> check(const std::string& path);
    // The tree of a file, or its first fault.
    static Loaded<std::unique_ptr<Tree>> load(const std::string& path);
    // The tree of a resource path "BTAI/<tree>", from the data folder.
    static Loaded<std::unique_ptr<Tree>> loadAsset(const std::string& resourcePath);

private:
    static std::unique_ptr<Tree> read(const std::string& path, std::vector<LoadError>& faults);
};

}  // namespace bt
}  // namespace gw
