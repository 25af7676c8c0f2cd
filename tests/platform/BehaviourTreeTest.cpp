// The behaviour-tree runtime on trees of scripted tasks: where composites resume, what the
// decorators answer, conditional aborts, enabling and per-frame ticks, and the faults the
// loader reports.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/BehaviourTree.h"
#include "platform/SceneObject.h"

namespace gw::bt {
namespace {

// A task that answers from a script (its last answer repeats) and counts what happened to it.
struct Scripted : Task {
    explicit Scripted(bool cond) : cond(cond) {}
    bool isConditional() const override { return cond; }
    TaskStatus update() override {
        ++updates;
        if (answers.empty()) return TaskStatus::Success;
        // The index stops at the last answer: with {R, S} the third update reads index 1 again.
        // The empty script has to return earlier, because size() - 1 would wrap round.
        const TaskStatus s = answers[std::min(next, answers.size() - 1)];
        ++next;
        return s;
    }
    // Only counts. The place in the script stays where it was, so a task that is run again goes on
    // with its next answer.
    void aborted() override { ++aborts; }
    bool cond;
    std::vector<TaskStatus> answers;
    size_t next = 0;
    int updates = 0, aborts = 0;
};

// Runs before every load, so adding a kind under a name already registered has to be harmless. The
// kind's conditional flag and the task's own isConditional() are set to agree.
void registerScripted() {
    TaskKind action;
    action.make = [] { return std::make_unique<Scripted>(false); };
    // The names a "bind" in the JSON may use, each with the variable type it accepts; the loader
    // test relies on both.
    action.fields = {{"spot", SharedVariable::Type::TilePos}, {"thing", SharedVariable::Type::GameObject}};
    TaskRegistry::Instance().add("TestAction", action);
    TaskKind cond;
    cond.conditional = true;
    cond.make = [] { return std::make_unique<Scripted>(true); };
    TaskRegistry::Instance().add("TestCond", cond);
}

std::string writeTree(const std::string& name, const std::string& json) {
    const std::string path = testing::TempDir() + name + ".json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned. A second call with the same name replaces the file.
    std::ofstream(path) << json;
    return path;
}

// Kept on the heap by load(), because the tree is given the address of owner and that address must
// not change.
struct LoadedTree {
    std::unique_ptr<Tree> tree;
    SceneObject owner{"owner"};
    // Indexes count tasks in the order the JSON names them, without composites: in a Selector
    // holding a Sequence of two and then one task, the last is 2. The cast holds because trees
    // loaded here use only the two scripted kinds.
    Scripted& task(size_t i) { return *static_cast<Scripted*>(tree->tasks().at(i)); }
};

std::unique_ptr<LoadedTree> load(const std::string& json) {
    registerScripted();
    auto r = TreeLoader::load(writeTree("tree", json));
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    auto l = std::make_unique<LoadedTree>();
    if (!r.ok()) return l;
    l->tree = std::move(r.value());
    l->tree->attach(&l->owner);
    // Enabling does not tick by itself unless startWhenEnabled is set, so a test can still fill in
    // the scripts before the first tick.
    l->tree->enable();
    return l;
}

constexpr auto S = TaskStatus::Success;
constexpr auto F = TaskStatus::Failure;
constexpr auto R = TaskStatus::Running;

TEST(BehaviourTree, SequenceResumesAtTheRunningChildAndStopsAtAFailure) {
    auto l = load(R"({"root": {"composite": "Sequence", "children": [
        {"task": "TestAction"}, {"task": "TestAction"}, {"task": "TestAction"}]}})");
    // Task 0 has no script and succeeds at once. Task 1 holds the sequence for two ticks; on the
    // third it succeeds and task 2 fails in the same tick.
    l->task(1).answers = {R, R, S};
    l->task(2).answers = {F};
    EXPECT_EQ(l->tree->tick(), R);
    EXPECT_EQ(l->tree->tick(), R);
    EXPECT_EQ(l->task(0).updates, 1);  // not asked again while the second runs
    EXPECT_EQ(l->tree->tick(), F);
    EXPECT_EQ(l->task(2).updates, 1);
    // The tree ended: it disabled itself and a tick now does nothing.
    EXPECT_FALSE(l->tree->enabled());
    // The answer alone would not show that nothing ran; the unchanged update count below does.
    EXPECT_EQ(l->tree->tick(), F);
    EXPECT_EQ(l->task(0).updates, 1);
}

TEST(BehaviourTree, SelectorTakesTheFirstSuccessAndResumesWhereItRuns) {
    auto l = load(R"({"root": {"composite": "Selector", "children": [
        {"task": "TestCond"}, {"task": "TestAction"}, {"task": "TestAction"}]}})");
    l->task(0).answers = {F};
    l->task(1).answers = {R, S};
    EXPECT_EQ(l->tree->tick(), R);
    EXPECT_EQ(l->tree->tick(), S);
    EXPECT_EQ(l->task(0).updates, 1);  // no abort asked for: the conditional is not asked again
    EXPECT_EQ(l->task(2).updates, 0);
}

TEST(BehaviourTree, ParallelNeedsEveryChildAndAFailureStopsTheOthers) {
    auto l = load(R"({"root": {"composite": "Parallel", "children": [
        {"task": "TestAction"}, {"task": "TestAction"}]}})");
    // The first tick gives S and R, so the parallel is still running; the second asks only task 1,
    // whose S completes it.
    l->task(0).answers = {S};
    l->task(1).answers = {R, S};
    EXPECT_EQ(l->tree->tick(), R);
    EXPECT_EQ(l->tree->tick(), S);
    EXPECT_EQ(l->task(0).updates, 1);  // done children are not ticked again

    // The success above disabled the tree, so it must be enabled again before it will tick. The
    // scripts are rewound by hand, since enabling does not touch them.
    l->tree->enable();
    l->task(0).answers = {R};
    l->task(0).next = 0;
    l->task(1).answers = {F};
    l->task(1).next = 0;
    // One failure decides the tick even though task 0 has just answered Running, and task 0 is
    // then aborted once.
    EXPECT_EQ(l->tree->tick(), F);
    EXPECT_EQ(l->task(0).aborts, 1);
}

TEST(BehaviourTree, Decorators) {
    struct Case {
        const char* decorator;
        TaskStatus child, expected;
    };
    // Running passes through each decorator unchanged; only a finished child's answer is turned or
    // replaced.
    const Case cases[] = {
        {"Inverter", S, F},      {"Inverter", F, S},      {"Inverter", R, R},      {"ReturnSuccess", F, S},
        {"ReturnSuccess", R, R}, {"ReturnFailure", S, F}, {"ReturnFailure", R, R},
    };
    for (const Case& c : cases) {
        auto l =
            load(std::string(R"({"root": {"decorator": ")") + c.decorator + R"(", "child": {"task": "TestAction"}}})");
        l->task(0).answers = {c.child};
        EXPECT_EQ(l->tree->tick(), c.expected) << c.decorator << " of " << toString(c.child);
    }
}

TEST(BehaviourTree, SelfAbortStopsTheRunningChildWhenItsConditionFails) {
    auto l = load(R"({"root": {"composite": "Sequence", "abort": "self", "children": [
        {"task": "TestCond"}, {"task": "TestAction"}]}})");
    // One answer is used per tick, because the condition is asked again while the action runs. On
    // the third tick its F aborts the action before it is updated, which leaves the action at two
    // updates.
    l->task(0).answers = {S, S, F};
    l->task(1).answers = {R};
    EXPECT_EQ(l->tree->tick(), R);
    EXPECT_EQ(l->tree->tick(), R);  // the condition still holds
    EXPECT_EQ(l->tree->tick(), F);  // now it fails: the action stops
    EXPECT_EQ(l->task(1).aborts, 1);
    EXPECT_EQ(l->task(1).updates, 2);
}

TEST(BehaviourTree, LowerPriorityAbortHandsOverToTheBranchWhoseConditionNowHolds) {
    auto l = load(R"({"root": {"composite": "Selector", "children": [
        {"composite": "Sequence", "abort": "lowerPriority", "children": [{"task": "TestCond"}, {"task": "TestAction"}]},
        {"task": "TestAction"}]}})");
    // The first F makes the sequence fail and the fallback start; the second is the check made
    // while the fallback runs. The S then repeats, so the outcome is the same whether or not the
    // condition is asked again as its branch starts.
    l->task(0).answers = {F, F, S};
    l->task(1).answers = {S};
    l->task(2).answers = {R};
    EXPECT_EQ(l->tree->tick(), R);  // the fallback runs
    EXPECT_EQ(l->tree->tick(), R);  // the condition is still false
    EXPECT_EQ(l->tree->tick(), S);  // it holds: the fallback stops and the first branch runs
    EXPECT_EQ(l->task(2).aborts, 1);
    EXPECT_EQ(l->task(1).updates, 1);
}

TEST(BehaviourTree, WithoutAbortsARunningBranchIsNotInterrupted) {
    auto l = load(R"({"root": {"composite": "Selector", "children": [
        {"composite": "Sequence", "children": [{"task": "TestCond"}, {"task": "TestAction"}]},
        {"task": "TestAction"}]}})");
    // The same tree as above without "abort". The condition would answer S if asked a second time,
    // so its single update shows that the running fallback kept it from being asked.
    l->task(0).answers = {F, S};
    l->task(2).answers = {R, R, S};
    EXPECT_EQ(l->tree->tick(), R);
    EXPECT_EQ(l->tree->tick(), R);
    EXPECT_EQ(l->tree->tick(), S);
    EXPECT_EQ(l->task(0).updates, 1);
    EXPECT_EQ(l->task(2).aborts, 0);
}

TEST(BehaviourTree, EnabledTreesAreTickedEachFrameUntilTheyEnd) {
    auto l = load(R"({"variables": {"spot": "TilePos"},
        "root": {"task": "TestAction", "bind": {"spot": "spot"}}})");
    int ended = 0;
    l->tree->onEnded = [&](TaskStatus s) {
        ++ended;
        EXPECT_EQ(s, S);
    };
    l->task(0).answers = {R, R, S};
    // The count covers the whole process, so this holds only if trees from earlier tests have
    // ended or been destroyed.
    EXPECT_EQ(Tree::enabledCount(), 1u);
    // Five frames against a script that ends on the third: the last two must neither update the
    // task nor call onEnded again.
    for (int frame = 0; frame < 5; ++frame) Tree::tickEnabled();
    EXPECT_EQ(l->task(0).updates, 3);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Tree::enabledCount(), 0u);
    // Shared variables are the tree's, reached through the task's bound field.
    ASSERT_NE(l->task(0).shared("spot"), nullptr);
    l->task(0).shared("spot")->tile = {3, 4, 0};
    EXPECT_EQ(l->tree->variable("spot")->tile, (Vector3Int{3, 4, 0}));
    // A declared field that the JSON does not bind reads as null, so a task has to check before
    // using it.
    EXPECT_EQ(l->task(0).shared("thing"), nullptr);  // not bound
    EXPECT_EQ(l->task(0).owner(), &l->owner);
}

TEST(BehaviourTree, StartWhenEnabledTicksAtOnceAndDisableForgetsTheRun) {
    auto l =
        load(R"({"root": {"composite": "Sequence", "children": [{"task": "TestAction"}, {"task": "TestAction"}]}})");
    l->task(1).answers = {R};
    l->tree->tick();
    l->tree->disable();
    l->tree->startWhenEnabled = true;
    l->tree->enable();  // starts afresh from the first child
    // One update from the tick before disable() and one from the tick inside enable(). Had the
    // tree kept its place at the second child, this would be 1.
    EXPECT_EQ(l->task(0).updates, 2);
}

TEST(BehaviourTree, ATreeDestroyedMidRunTellsWhoWaits) {
    auto l = load(R"({"root": {"task": "TestAction"}})");
    l->task(0).answers = {R};
    l->tree->tick();
    SceneObject* told = nullptr;
    Tree::onLostWhileRunning = [&](SceneObject* o) { told = o; };
    // Only the tree goes; the owner lives on in l, so the pointer the handler receives can still
    // be compared.
    l->tree.reset();
    // The handler is static and captures a local by reference, so it must be cleared before the
    // test returns.
    Tree::onLostWhileRunning = nullptr;
    EXPECT_EQ(told, &l->owner);
    EXPECT_EQ(Tree::enabledCount(), 0u);
}

// Each case breaks one rule and must give exactly one fault. The expected text is a fragment of
// the message, so the rest of the wording may change freely.
TEST(BehaviourTreeLoader, EveryFaultIsOneLine) {
    registerScripted();
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"([1])", "holds one object"},
        {R"({"variables": {}})", "has no \"root\""},
        {R"({"root": {"task": "NoSuchTask"}})", "root/task: no task is called \"NoSuchTask\""},
        {R"({"root": {"task": "TestAction", "composite": "Sequence"}})", "exactly one of"},
        {R"({"root": {"composite": "Loop", "children": [{"task": "TestAction"}]}})", "a composite is one of"},
        {R"({"root": {"composite": "Sequence", "children": []}})", "non-empty array of children"},
        {R"({"root": {"composite": "Sequence", "abort": "sometimes", "children": [{"task": "TestAction"}]}})",
         "an abort is one of"},
        {R"({"root": {"composite": "Parallel", "abort": "self", "children": [{"task": "TestAction"}]}})",
         "no conditional abort"},
        {R"({"root": {"decorator": "Repeat", "child": {"task": "TestAction"}}})", "a decorator is one of"},
        {R"({"root": {"decorator": "Inverter"}})", "needs a \"child\""},
        {R"({"root": {"task": "TestAction", "bind": {"other": "x"}}})", "has no shared field \"other\""},
        {R"({"root": {"task": "TestAction", "bind": {"spot": "nowhere"}}})", "no shared variable is called"},
        {R"({"variables": {"spot": "GameObject"}, "root": {"task": "TestAction", "bind": {"spot": "spot"}}})",
         "of another type"},
        {R"({"variables": {"v": "Number"}, "root": {"task": "TestAction"}})", "\"GameObject\" or \"TilePos\""},
        {R"({"root": {"task": "TestAction", "extra": 1}})", "unknown member \"extra\""},
        {R"({"root": )", "invalid JSON"},
    };
    for (const Case& c : cases) {
        const std::string path = writeTree("bad", c.json);
        auto faults = TreeLoader::check(path);
        // Has to be an ASSERT, as the next line reads faults[0].
        ASSERT_EQ(faults.size(), 1u) << c.json;
        const std::string line = faults[0].message();
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
        // rfind with position 0 matches only at the start, so the message must begin with the
        // file's path.
        EXPECT_EQ(line.rfind(path, 0), 0u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        // What check() reports, load() must refuse as well.
        EXPECT_FALSE(TreeLoader::load(path).ok());
    }
    // Two faults in one file: two lines.
    auto faults = TreeLoader::check(writeTree("bad2", R"({"root": {"composite": "Sequence", "children": [
        {"task": "Nope"}, {"task": "TestAction", "bind": {"x": "y"}}]}})"));
    // Checking goes on past the unknown task to its sibling. There neither the field "x" nor the
    // variable "y" exists, yet that binding counts as one fault, which makes two in all.
    EXPECT_EQ(faults.size(), 2u);
}

}  // namespace
}  // namespace gw::bt
