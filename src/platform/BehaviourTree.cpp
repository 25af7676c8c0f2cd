/*
 * Runs behaviour trees and builds them from JSON files. TreeLoader::read takes the variables
 * first, then TreeReader descends from the root and makes a Node per object, recording faults as
 * it goes; a tree with a fault is not handed out. At run time Tree::tick walks down from the root
 * through tickNode, and each node passes its answer through finish, which either keeps the node's
 * place for the next tick or clears it. Conditional aborts are checked at the start of a Sequence
 * or Selector tick, before the child that was running gets its turn. Enabled trees share one
 * static list, which tickEnabled copies before it ticks them. Task kinds must be registered before
 * a file naming them is read, and attach sets the owner before it initialises the tasks.
 */
#include "platform/BehaviourTree.h"

#include <algorithm>
#include <optional>

#include "platform/JsonFile.h"
#include "platform/Resources.h"

namespace gw::bt {

// The text after the switch answers for a value outside the three named ones.
const char* toString(TaskStatus s) {
    switch (s) {
        case TaskStatus::Success: return "Success";
        case TaskStatus::Failure: return "Failure";
        case TaskStatus::Running: return "Running";
    }
    return "?";
}

// ---------------------------------------------------------------- nodes

struct Node {
    // The kind decides which other members count: a Task uses `task` and has no children, a
    // composite has at least one child, and the last three kinds are decorators with exactly one.
    // The loader enforces this, so tickNode can use children[0] and `task` unchecked.
    enum class Kind { Task, Sequence, Selector, Parallel, Inverter, ReturnSuccess, ReturnFailure };
    enum class Abort { None, Self, LowerPriority, Both };
    Kind kind = Kind::Task;
    Abort abort = Abort::None;
    std::vector<std::unique_ptr<Node>> children;
    std::unique_ptr<Task> task;

    // Where a run stopped.
    size_t current = 0;
    // True from a tick that answered Running until the node ends or is aborted. Every node on the
    // way down to a running task has it set, and abortBranch finds its way by it.
    bool running = false;
    std::vector<bool> finished;  // Parallel: children that have ended this run

    bool composite() const { return kind == Kind::Sequence || kind == Kind::Selector || kind == Kind::Parallel; }
    // The kind is tested first because only Task nodes have a `task` to ask.
    bool conditional() const { return kind == Kind::Task && task->isConditional(); }
    bool abortsSelf() const { return abort == Abort::Self || abort == Abort::Both; }
    bool abortsLower() const { return abort == Abort::LowerPriority || abort == Abort::Both; }
};

namespace {

// Clears this node only; the children clear themselves when they end, or through abortBranch.
void reset(Node& n) {
    n.current = 0;
    n.running = false;
    n.finished.clear();
}

// Stops a running branch: every running task under it is told, every node forgets its run.
void abortBranch(Node& n) {
    // A node that is not running has no running task beneath it to tell, so the descent ends here.
    // This also lets callers pass in children that have ended or never started.
    if (!n.running) return;
    // The task hears of the abort before its node is reset. Composites and decorators have nothing
    // to tell and just pass the abort down.
    if (n.kind == Node::Kind::Task) n.task->aborted();
    for (auto& c : n.children) abortBranch(*c);
    reset(n);
}

// The answer of the conditionals a composite opens with, asked again: for a Sequence, whether
// all of them succeed; for a Selector, whether one of them does. False when it opens with none.
// `upTo` limits the check to children before that index.
bool guardHolds(Node& n, size_t upTo) {
    bool any = false;
    for (size_t i = 0; i < n.children.size() && i < upTo; ++i) {
        Node& c = *n.children[i];
        // Only the unbroken row of conditionals at the front counts as the guard. With children
        // [conditional, action, conditional], the third is never asked here.
        if (!c.conditional()) break;
        any = true;
        const bool ok = c.task->update() == TaskStatus::Success;
        if (n.kind == Node::Kind::Sequence && !ok) return false;
        if (n.kind == Node::Kind::Selector && ok) return true;
    }
    // Getting here means no conditional settled the matter early. For a Sequence all of them
    // succeeded, so the guard holds if there was at least one; for a Selector none did, so it does
    // not.
    return any && n.kind == Node::Kind::Sequence;
}

TaskStatus tickNode(Node& n);

// Every node's answer leaves through here. Running keeps `current` and `finished` so that the next
// tick resumes there; Success or Failure wipes them, so the next run starts at the first child.
TaskStatus finish(Node& n, TaskStatus s) {
    if (s == TaskStatus::Running) {
        n.running = true;
    } else {
        reset(n);
    }
    return s;
}

TaskStatus tickSequence(Node& n) {
    // With `current` at 0 no earlier conditional has passed, so there is nothing to ask again.
    if (n.running && n.abortsSelf() && n.current > 0) {
        // A conditional it opened with no longer holds: the running child stops.
        bool holds = true;
        // Only children before the running one are asked again, up to the first that is not a
        // conditional. With [A, B, walk] and walk running, A and B are updated at each tick before
        // walk is.
        for (size_t i = 0; i < n.current; ++i) {
            Node& c = *n.children[i];
            if (!c.conditional()) break;
            if (c.task->update() != TaskStatus::Success) {
                holds = false;
                break;
            }
        }
        if (!holds) {
            // The running child is told before finish clears `current`, which is needed to find
            // it. The Failure then lets a parent Selector try its next child within the same tick.
            abortBranch(*n.children[n.current]);
            return finish(n, TaskStatus::Failure);
        }
    }
    for (size_t i = n.current; i < n.children.size(); ++i) {
        // The place is stored before the child is ticked, so a Running answer leaves `current` on
        // that child. A Success moves on to the next child in the same tick, so several quick
        // tasks can pass in one frame.
        n.current = i;
        const TaskStatus s = tickNode(*n.children[i]);
        if (s == TaskStatus::Running) return finish(n, s);
        if (s == TaskStatus::Failure) return finish(n, s);
    }
    return finish(n, TaskStatus::Success);
}

TaskStatus tickSelector(Node& n) {
    if (n.running && n.current > 0) {
        // Looks at the children before the running one in file order, so the earliest that can
        // interrupt wins.
        for (size_t j = 0; j < n.current; ++j) {
            Node& c = *n.children[j];
            // A conditional of the selector's own opening now succeeds.
            if (n.abortsSelf() && c.conditional()) {
                // This conditional failed when the run passed it, which is how the Selector came
                // to a later child. Its success now is the Selector's own success, so the running
                // child is aborted and no other child is ticked.
                if (c.task->update() == TaskStatus::Success) {
                    abortBranch(*n.children[n.current]);
                    return finish(n, TaskStatus::Success);
                }
                continue;
            }
            // A higher-priority branch whose opening conditionals now hold takes over.
            if (c.composite() && c.abortsLower() && guardHolds(c, c.children.size())) {
                abortBranch(*n.children[n.current]);
                // Moves the Selector back to the branch taking over. With child 2 running and the
                // guard of child 0 holding, child 2 is aborted and the loop below starts at 0;
                // should child 0 fail after all, children 1 and 2 are tried again in turn.
                n.current = j;
                break;
            }
        }
    }
    for (size_t i = n.current; i < n.children.size(); ++i) {
        n.current = i;
        const TaskStatus s = tickNode(*n.children[i]);
        if (s == TaskStatus::Running) return finish(n, s);
        if (s == TaskStatus::Success) return finish(n, s);
    }
    return finish(n, TaskStatus::Failure);
}

TaskStatus tickParallel(Node& n) {
    // reset empties `finished`, so a differing size marks the first tick of a run. While the run
    // goes on the sizes match and the marks are kept.
    if (n.finished.size() != n.children.size()) n.finished.assign(n.children.size(), false);
    bool allDone = true;
    for (size_t i = 0; i < n.children.size(); ++i) {
        // A child that has succeeded waits for the others without being ticked again; ticking it
        // would start it anew.
        if (n.finished[i]) continue;
        const TaskStatus s = tickNode(*n.children[i]);
        if (s == TaskStatus::Failure) {
            // One failure ends the whole Parallel at once: children still running are aborted,
            // those that ended or have not started are passed over, and children after the failing
            // one are not ticked.
            for (auto& c : n.children) abortBranch(*c);
            return finish(n, TaskStatus::Failure);
        }
        if (s == TaskStatus::Success)
            n.finished[i] = true;
        else
            allDone = false;
    }
    // Succeeds only in the tick where the last unfinished child succeeds. With two children, one
    // done at tick 1 and the other at tick 3, ticks 1 and 2 answer Running.
    return finish(n, allDone ? TaskStatus::Success : TaskStatus::Running);
}

TaskStatus tickNode(Node& n) {
    switch (n.kind) {
        case Node::Kind::Task: return finish(n, n.task->update());
        case Node::Kind::Sequence: return tickSequence(n);
        case Node::Kind::Selector: return tickSelector(n);
        case Node::Kind::Parallel: return tickParallel(n);
        // The decorators change only a final answer. Running passes through as it is, because
        // turning it into an end would drop a child that is still at work.
        case Node::Kind::Inverter: {
            const TaskStatus s = tickNode(*n.children[0]);
            if (s == TaskStatus::Running) return finish(n, s);
            return finish(n, s == TaskStatus::Success ? TaskStatus::Failure : TaskStatus::Success);
        }
        case Node::Kind::ReturnSuccess: {
            const TaskStatus s = tickNode(*n.children[0]);
            return finish(n, s == TaskStatus::Running ? s : TaskStatus::Success);
        }
        case Node::Kind::ReturnFailure: {
            const TaskStatus s = tickNode(*n.children[0]);
            return finish(n, s == TaskStatus::Running ? s : TaskStatus::Failure);
        }
    }
    return TaskStatus::Failure;
}

// The trees enabled now, in the order they were enabled.
std::vector<Tree*>& enabledTrees() {
    static std::vector<Tree*> trees;
    return trees;
}

// Does nothing when the tree is not in the list, so the destructor can call it for a disabled tree
// too.
void forget(Tree* t) {
    auto& v = enabledTrees();
    v.erase(std::remove(v.begin(), v.end(), t), v.end());
}

}  // namespace

// ---------------------------------------------------------------- tasks and registry

SceneObject* Task::owner() const { return tree_ ? tree_->owner() : nullptr; }

// Resolved by name at each call: field to variable name through the bindings, then name to
// variable in the tree. Null when the field is unbound or the task has no tree, so a task must
// check before using it.
SharedVariable* Task::shared(const std::string& field) const {
    auto it = bindings_.find(field);
    if (it == bindings_.end() || !tree_) return nullptr;
    return tree_->variable(it->second);
}

TaskRegistry& TaskRegistry::Instance() {
    static TaskRegistry r;
    return r;
}

// A second add under the same name replaces the first kind.
void TaskRegistry::add(const std::string& name, TaskKind kind) { kinds_[name] = std::move(kind); }

// The pointer leads into the registry's own map: adding other kinds leaves it valid, clear() does
// not.
const TaskKind* TaskRegistry::find(const std::string& name) const {
    auto it = kinds_.find(name);
    return it == kinds_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- tree

Tree::Tree() = default;

// Empty until somebody sets it, so the destructor tests it before calling.
std::function<void(SceneObject*)> Tree::onLostWhileRunning;

Tree::~Tree() {
    const bool running = enabled_;
    // The tree leaves the list before the callback runs, so code called from there that ticks or
    // counts the enabled trees no longer meets it. onEnded is not called on this path.
    forget(this);
    if (running && onLostWhileRunning) onLostWhileRunning(owner_);
}

void Tree::attach(SceneObject* owner) {
    owner_ = owner;
    // The owner is set first because a task may ask for owner() while it initialises.
    for (Task* t : tasks_) t->initialise();
}

void Tree::enable() {
    // Enabling twice must not put the tree in the list twice, or it would be ticked twice a frame.
    if (enabled_) return;
    enabled_ = true;
    enabledTrees().push_back(this);
    // This tick can already end the tree, so onEnded may run before enable() returns and the tree
    // may be disabled again by then.
    if (startWhenEnabled) tick();
}

void Tree::disable() {
    if (!enabled_) return;
    enabled_ = false;
    forget(this);
    if (root_) reset(*root_);
}

TaskStatus Tree::tick() {
    if (!enabled_ || !root_) return TaskStatus::Failure;
    last_ = tickNode(*root_);
    // A finished tree waits to be enabled again.
    const TaskStatus s = last_;
    // A task may have disabled the tree during the tick; `enabled_` is then false and onEnded is
    // not called.
    if (s != TaskStatus::Running && enabled_) {
        // The tree is disabled and off the list before the callback, so that the callback can
        // enable it again; with `enabled_` still set, enable() would do nothing.
        enabled_ = false;
        forget(this);
        if (onEnded) {
            auto cb = onEnded;  // the callback may replace itself
            cb(s);
        }
    }
    // Answers from the local copy, since the callback may have started a new run that changed
    // `last_`.
    return s;
}

SharedVariable* Tree::variable(const std::string& name) {
    auto it = variables_.find(name);
    return it == variables_.end() ? nullptr : &it->second;
}

void Tree::tickEnabled() {
    // A tree may be enabled, disabled or destroyed by another tree's tick: tick the ones enabled
    // when the frame began that are enabled still.
    const std::vector<Tree*> now = enabledTrees();
    for (Tree* t : now) {
        // Looked up afresh for each tree, because the tick before may have changed the list. The
        // pointer is only compared until it is found, so a tree destroyed meanwhile is not
        // touched. A tree first enabled during this pass waits for the next one.
        const auto& live = enabledTrees();
        if (std::find(live.begin(), live.end(), t) != live.end()) t->tick();
    }
}

size_t Tree::enabledCount() { return enabledTrees().size(); }

// ---------------------------------------------------------------- loading

using nlohmann::json;

struct TreeReader {
    std::string path;
    std::vector<LoadError>& faults;
    Tree& tree;
    std::vector<Task*>& tasks;

    // `where` is the path of the offending value within the file, such as
    // "root/children/1/bind/target". Reading goes on after most faults, so that one pass can
    // report several.
    void fault(const std::string& where, const std::string& what) { faults.push_back({path, 0, where, what}); }

    static std::string keysText(std::initializer_list<const char*> keys) {
        std::string s;
        for (const char* k : keys) s += (s.empty() ? "" : ", ") + std::string("\"") + k + "\"";
        return s;
    }

    // Callers need not look at the result: the recorded fault is enough to make TreeLoader::read
    // refuse the tree. A "comment" member is accepted in each place this is used and is never
    // read.
    bool onlyKeys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
                fault(where, "unknown member " + quotedValue(it.key()) + " (expected " + keysText(keys) + ")");
                ok = false;
            }
        }
        return ok;
    }

    // Reads one node and everything below it, calling itself through compositeNode and
    // decoratorNode. Null means the node was refused and a fault says why.
    std::unique_ptr<Node> node(const json& j, const std::string& where) {
        if (!j.is_object()) {
            fault(where, "a node must be an object, not " + jsonExcerpt(j));
            return nullptr;
        }
        // Adding up the three tests catches both a node without a kind and one with two. It also
        // guarantees that the member each reader below looks up exists.
        const int kinds = static_cast<int>(j.contains("task")) + static_cast<int>(j.contains("composite")) +
                          static_cast<int>(j.contains("decorator"));
        if (kinds != 1) {
            fault(where, "a node names exactly one of \"task\", \"composite\" or \"decorator\"");
            return nullptr;
        }
        if (j.contains("task")) return taskNode(j, where);
        if (j.contains("composite")) return compositeNode(j, where);
        return decoratorNode(j, where);
    }

    std::unique_ptr<Node> taskNode(const json& j, const std::string& where) {
        onlyKeys(j, where, {"task", "bind", "comment"});
        if (!j["task"].is_string()) {
            fault(where + "/task", "the task name must be text, not " + jsonExcerpt(j["task"]));
            return nullptr;
        }
        const std::string name = j["task"].get<std::string>();
        const TaskKind* kind = TaskRegistry::Instance().find(name);
        if (!kind) {
            fault(where + "/task", "no task is called " + quotedValue(name));
            return nullptr;
        }
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Task;
        n->task = kind->make();
        // The task keeps the address of the tree, which stays the same when the unique_ptr holding
        // the tree is moved.
        n->task->tree_ = &tree;
        if (j.contains("bind")) {
            const json& b = j["bind"];
            if (!b.is_object()) {
                fault(where + "/bind", "the bindings must be an object, not " + jsonExcerpt(b));
            } else {
                // A bad binding is reported and skipped, so the rest are still checked. The field
                // must be declared by the task kind, the variable by the file, and their types
                // must agree.
                for (auto it = b.begin(); it != b.end(); ++it) {
                    const std::string at = where + "/bind/" + it.key();
                    auto field = kind->fields.find(it.key());
                    if (field == kind->fields.end()) {
                        fault(at, name + " has no shared field " + quotedValue(it.key()));
                        continue;
                    }
                    if (!it.value().is_string()) {
                        fault(at, "the variable name must be text, not " + jsonExcerpt(it.value()));
                        continue;
                    }
                    const std::string var = it.value().get<std::string>();
                    const SharedVariable* v = tree.variable(var);
                    if (!v) {
                        fault(at, "no shared variable is called " + quotedValue(var));
                        continue;
                    }
                    if (v->type != field->second) {
                        fault(at, "the variable " + quotedValue(var) + " is of another type than the field");
                        continue;
                    }
                    n->task->bindings_[it.key()] = var;
                }
            }
        }
        // A plain pointer; the node owns the task. Tasks are added as they are met, which gives
        // file order. If a node further up is refused, its tasks die while their pointers stay
        // here, so a tree with faults must be dropped whole.
        tasks.push_back(n->task.get());
        return n;
    }

    // The value of a member naming one of a closed set of words, or none (and a fault).
    template <typename E>
    std::optional<E> oneOf(const json& value, const std::string& where, const char* what,
                           std::initializer_list<std::pair<const char*, E>> names) {
        const std::string word = value.is_string() ? value.get<std::string>() : "";
        std::string list;
        for (const auto& [name, e] : names) {
            if (word == name) return e;
            list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        }
        // By now the loop has passed every allowed word, so `list` holds them all for the message.
        fault(where, std::string(what) + " is one of " + list + ", not " + jsonExcerpt(value));
        return std::nullopt;
    }

    std::unique_ptr<Node> compositeNode(const json& j, const std::string& where) {
        using K = Node::Kind;
        using A = Node::Abort;
        onlyKeys(j, where, {"composite", "abort", "children", "comment"});
        auto n = std::make_unique<Node>();
        auto kind = oneOf<K>(j["composite"], where + "/composite", "a composite",
                             {{"Sequence", K::Sequence}, {"Selector", K::Selector}, {"Parallel", K::Parallel}});
        if (!kind) return nullptr;
        n->kind = *kind;
        if (j.contains("abort")) {
            auto abort = oneOf<A>(
                j["abort"], where + "/abort", "an abort",
                {{"none", A::None}, {"self", A::Self}, {"lowerPriority", A::LowerPriority}, {"both", A::Both}});
            if (abort) n->abort = *abort;
            if (n->kind == K::Parallel && n->abort != A::None)
                fault(where + "/abort", "a Parallel has no conditional abort");
        }
        const json* children = j.contains("children") ? &j["children"] : nullptr;
        if (!children || !children->is_array() || children->empty()) {
            fault(where + "/children", "a composite needs a non-empty array of children");
            return nullptr;
        }
        // A bad child does not stop the loop: its siblings are read too, so their faults are
        // reported as well. The node is given up only at the end.
        bool ok = true;
        for (size_t i = 0; i < children->size(); ++i) {
            auto child = node((*children)[i], where + "/children/" + std::to_string(i));
            if (!child) ok = false;
            n->children.push_back(std::move(child));
        }
        return ok ? std::move(n) : nullptr;
    }

    std::unique_ptr<Node> decoratorNode(const json& j, const std::string& where) {
        using K = Node::Kind;
        onlyKeys(j, where, {"decorator", "child", "comment"});
        auto n = std::make_unique<Node>();
        auto kind = oneOf<K>(
            j["decorator"], where + "/decorator", "a decorator",
            {{"Inverter", K::Inverter}, {"ReturnSuccess", K::ReturnSuccess}, {"ReturnFailure", K::ReturnFailure}});
        if (!kind) return nullptr;
        n->kind = *kind;
        if (!j.contains("child")) {
            fault(where, "a decorator needs a \"child\"");
            return nullptr;
        }
        auto child = node(j["child"], where + "/child");
        if (!child) return nullptr;
        n->children.push_back(std::move(child));
        return n;
    }
};

std::unique_ptr<Tree> TreeLoader::read(const std::string& path, std::vector<LoadError>& faults) {
    auto file = readJsonFile(path);
    if (!file) {
        faults.push_back(file.error());
        return nullptr;
    }
    const json& doc = file->doc;
    if (!doc.is_object()) {
        faults.push_back({path, 1, "", "a tree file holds one object with \"variables\" and \"root\""});
        return nullptr;
    }
    auto tree = std::make_unique<Tree>();
    {
        // Names the tree after its file: "data/behaviour/Guard.json" becomes "Guard". A path
        // without a slash is used whole, and a name that is nothing but ".json" is kept.
        auto slash = path.find_last_of('/');
        std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        if (base.size() > 5 && base.compare(base.size() - 5, 5, ".json") == 0) base.resize(base.size() - 5);
        tree->name_ = base;
    }
    TreeReader r{path, faults, *tree, tree->tasks_};
    r.onlyKeys(doc, "", {"variables", "root", "comment"});
    // The variables must be in the tree before the root is read, because taskNode checks each
    // binding against them.
    if (doc.contains("variables")) {
        const json& vars = doc["variables"];
        if (!vars.is_object()) {
            r.fault("variables", "the variables must be an object, not " + jsonExcerpt(vars));
        } else {
            for (auto it = vars.begin(); it != vars.end(); ++it) {
                const std::string type = it.value().is_string() ? it.value().get<std::string>() : "";
                SharedVariable v;
                if (type == "GameObject")
                    v.type = SharedVariable::Type::GameObject;
                else if (type == "TilePos")
                    v.type = SharedVariable::Type::TilePos;
                else {
                    r.fault("variables/" + it.key(),
                            "a variable is \"GameObject\" or \"TilePos\", not " + jsonExcerpt(it.value()));
                    continue;
                }
                tree->variables_[it.key()] = v;
            }
        }
    }
    if (!doc.contains("root")) {
        r.fault("", "the tree has no \"root\"");
        return nullptr;
    }
    // A node can be built and still have faults, such as an unknown member or a bad binding, so
    // the count is compared as well as the pointer.
    const size_t before = faults.size();
    tree->root_ = r.node(doc["root"], "root");
    if (!tree->root_ || faults.size() != before) return nullptr;
    // Faults found before the root, in the variables or the top-level members, refuse the tree
    // here, after the nodes have had their own check.
    return faults.empty() ? std::move(tree) : nullptr;
}

// Builds the tree like load() and throws it away, keeping only the faults. Tasks are looked up in
// the registry here too, so they must be registered before a file is checked.
std::vector<LoadError> TreeLoader::check(const std::string& path) {
    std::vector<LoadError> faults;
    read(path, faults);
    return faults;
}

Loaded<std::unique_ptr<Tree>> TreeLoader::load(const std::string& path) {
    std::vector<LoadError> faults;
    auto tree = read(path, faults);
    // Only the first fault is passed on; check() gives them all.
    if (!faults.empty()) return faults.front();
    if (!tree) return LoadError{path, 0, "", "the tree cannot be read"};
    return std::move(tree);
}

Loaded<std::unique_ptr<Tree>> TreeLoader::loadAsset(const std::string& resourcePath) {
    return load(Resources::assetPath(resourcePath));
}

}  // namespace gw::bt
