/*
 * Checks the life of objects and components in a scene: the order of hooks, how templates fill
 * fields and references, and how parents, events and timed calls behave. Probe components write
 * entries into the fixture's trace through a file-level pointer; tests advance the scene with
 * Frame and read counts and order from that trace. Destroy and LoadScene take effect at the end of
 * a frame, so checks differ before and after a Frame call. At normal time scale, Frame(0.02f) runs
 * one fixed step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

using namespace gr;

namespace {

// Points at the running test's trace and is null outside a test. Components built from a template
// cannot be handed the fixture, so they reach the trace through this.
std::vector<std::string>* gTrace = nullptr;
void Trace(const std::string& s) {
    if (gTrace) gTrace->push_back(s);
}

// Records its hooks as label plus hook name, such as a.Start. A label from a template is in place
// before Awake; one set after AddComponent is seen only by hooks that run later.
class Probe : public Component {
public:
    std::string label = "p";
    void Awake() override { Trace(label + ".Awake"); }
    void Start() override { Trace(label + ".Start"); }
    void Update() override { Trace(label + ".Update"); }
    void FixedUpdate() override { Trace(label + ".Fixed"); }
    void OnDestroy() override { Trace(label + ".Destroy"); }
    static void Fields(FieldTable<Probe>& t) { t.Field("label", &Probe::label); }
};

class Idle : public Component {};

// Adds a probe to its object in its first fixed step.
class Spawner : public Component {
public:
    void FixedUpdate() override {
        if (spawned) return;
        spawned = true;
        GetObject().AddComponent<Probe>()->label = "late";
    }
    bool spawned = false;
};

class Linker : public Component {
public:
    Ref<Object> target;
    Ref<Probe> probe;
    TemplateRef other;
    std::vector<int> numbers;
    static void Fields(FieldTable<Linker>& t) {
        t.Field("target", &Linker::target).Field("probe", &Linker::probe).Field("other", &Linker::other).Field("numbers", &Linker::numbers);
    }
};

// Not derived from Component, so finding it through GetComponent shows that the lookup also goes
// by what a component implements.
struct IGreeter {
    virtual ~IGreeter() = default;
    virtual int Greet() = 0;
};
class Greeter : public Component, public IGreeter {
public:
    int Greet() override { return 7; }
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        gTrace = &trace;
        ComponentRegistry::Register<Probe>("Probe");
        ComponentRegistry::Register<Linker>("Linker");
        scene.GetTime().fixedDeltaTime = 0.02f;
    }
    void TearDown() override { gTrace = nullptr; }
    int Count(const std::string& s) const { return int(std::count(trace.begin(), trace.end(), s)); }
    int IndexOf(const std::string& s) const {
        auto it = std::find(trace.begin(), trace.end(), s);
        return it == trace.end() ? -1 : int(it - trace.begin());
    }
    std::vector<std::string> trace;
    TemplateLibrary lib{"/nonexistent"};
    Scene scene{&lib};
};

// C sits one level below the last root, so its Awake coming before a's Start shows that the whole
// tree wakes first. Two frames give two updates but one start.
TEST_F(Fixture, AllAwakesOfASceneRunBeforeAnyStartAndStartRunsOnce) {
    lib.Add("scenes/s", Json::parse(R"({"objects":[
        {"name":"A","components":[{"type":"Probe","label":"a"}]},
        {"name":"B","components":[{"type":"Probe","label":"b"}],"children":[{"name":"C","components":[{"type":"Probe","label":"c"}]}]}]})"));
    scene.SetSceneList({"scenes/s"});
    ASSERT_TRUE(scene.LoadSceneNow(0));
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    EXPECT_LT(IndexOf("c.Awake"), IndexOf("a.Start"));
    EXPECT_LT(IndexOf("a.Start"), IndexOf("a.Fixed"));
    EXPECT_LT(IndexOf("a.Fixed"), IndexOf("a.Update"));
    EXPECT_EQ(Count("a.Start"), 1);
    EXPECT_EQ(Count("b.Update"), 2);
}

// Awake comes inside SetActive(true), before another frame runs; Start waits for the next frame.
// Hiding and showing again repeats neither.
TEST_F(Fixture, HiddenObjectRunsItsHooksWhenFirstShown) {
    Object* o = scene.CreateObject("hidden");
    o->SetActive(false);
    o->AddComponent<Probe>()->label = "h";
    scene.Frame(0.02f);
    EXPECT_EQ(Count("h.Awake"), 0);
    o->SetActive(true);
    EXPECT_EQ(Count("h.Awake"), 1);
    scene.Frame(0.02f);
    EXPECT_EQ(Count("h.Start"), 1);
    EXPECT_EQ(Count("h.Update"), 1);
    o->SetActive(false);
    o->SetActive(true);
    scene.Frame(0.02f);
    EXPECT_EQ(Count("h.Awake"), 1);
    EXPECT_EQ(Count("h.Start"), 1);
}

TEST_F(Fixture, DestroyDuringUpdateTakesEffectAtEndOfFrameAndNullsRefs) {
    Object* victim = scene.CreateObject("victim");
    auto* probe = victim->AddComponent<Probe>();
    probe->label = "v";
    Ref<Object> objRef(victim);
    Ref<Probe> compRef(probe);
    struct Killer : Component {
        Object* target = nullptr;
        bool sawAlive = false;
        void Update() override {
            if (!target) return;
            // Destroy only marks the object here; it stays valid until the end of the frame, which
            // the next line depends on.
            GetScene().Destroy(target);
            sawAlive = target->Name() == "victim";  // still readable in the same frame
            target = nullptr;
        }
    };
    auto* killer = scene.CreateObject("killer")->AddComponent<Killer>();
    killer->target = victim;
    scene.Frame(0.02f);
    EXPECT_TRUE(killer->sawAlive);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(Count("v.Destroy"), 1);
    EXPECT_EQ(scene.Find("victim"), nullptr);
}

// LoadSceneNow loads at once, LoadScene at the end of the frame. Loading index 0 again destroys
// Level and builds a new one, hence two awakes and one destroy, while keeper stays because
// survivesLoads is set.
TEST_F(Fixture, SceneLoadKeepsSurvivorsAndClassStateAndRebuildsTheRest) {
    lib.Add("scenes/s", Json::parse(R"({"objects":[{"name":"Level","components":[{"type":"Probe","label":"l"}]}]})"));
    scene.SetSceneList({"scenes/s"});
    ASSERT_TRUE(scene.LoadSceneNow(0));
    Object* keeper = scene.CreateObject("keeper");
    keeper->survivesLoads = true;
    Ref<Object> keeperRef(keeper);
    Ref<Object> levelRef(scene.Find("Level"));
    scene.Frame(0.02f);
    scene.LoadScene(0);
    EXPECT_TRUE(levelRef);  // the load waits for the end of the frame
    scene.Frame(0.02f);
    EXPECT_FALSE(levelRef);
    EXPECT_TRUE(keeperRef);
    ASSERT_NE(scene.Find("Level"), nullptr);
    EXPECT_EQ(Count("l.Awake"), 2);
    EXPECT_EQ(Count("l.Destroy"), 1);
}

// Paths in target and probe start at the object that owns the component: Child/Leaf gives an
// object, Child gives the Probe on that object. A local x of 1 under a parent at x 10 gives a
// world x of 11.
TEST_F(Fixture, TemplateFieldsAndReferencesAreResolved) {
    lib.Add("prefabs/Other", Json::parse(R"({"name":"Other"})"));
    lib.Add("prefabs/Thing", Json::parse(R"({"name":"Thing","position":[1,2,3],
        "components":[{"type":"Linker","target":"Child/Leaf","probe":"Child","other":"prefabs/Other","numbers":[4,5]}],
        "children":[{"name":"Child","components":[{"type":"Probe","label":"q"}],"children":[{"name":"Leaf"}]}]})"));
    Object* parent = scene.CreateObject("parent");
    parent->GetTransform().localPosition = {10, 0, 0};
    Object* o = scene.Instantiate(*lib.Get("prefabs/Thing"), parent);
    ASSERT_NE(o, nullptr);
    auto* l = o->GetComponent<Linker>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->target.Get(), o->FindChild("Child/Leaf"));
    EXPECT_EQ(l->probe->label, "q");
    EXPECT_EQ(l->other.Get(), lib.Get("prefabs/Other"));
    EXPECT_EQ(l->numbers, (std::vector<int>{4, 5}));
    EXPECT_FLOAT_EQ(o->GetTransform().Position().x, 11.0f);
    EXPECT_EQ(o->Path(), "parent/Thing");
}

// A reference to compiled content (a level list names every level) is looked up when first used,
// so building the list compiles nothing; a file that fails its compile or is missing reads as no
// template at that point. A reference to plain content is looked up at once, as before.
TEST_F(Fixture, ReferencesToCompiledTemplatesAreCompiledAtFirstUse) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gr_lazy_refs";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "lazyrefs");
    std::ofstream(dir / "lazyrefs" / "One.json") << R"({"name":"One"})";
    std::ofstream(dir / "lazyrefs" / "Bad.json") << R"({"name":"Bad"})";
    static int compiles = 0;
    // The compiler is set on the class, not on one library, so the counter is static and does not
    // die with the test body. Setting it to 0 lets the test run repeatedly in one process.
    compiles = 0;
    TemplateLibrary::SetCompiler("lazyrefs", [](const Json& source, const std::string&, TemplateLibrary&) -> std::optional<Json> {
        ++compiles;
        if (source.value("name", std::string()) == "Bad") return std::nullopt;
        return source;
    });
    TemplateLibrary content(dir.string());
    Scene contentScene(&content);
    content.Add("prefabs/Other", Json::parse(R"({"name":"Other"})"));
    content.Add("prefabs/List", Json::parse(R"({"name":"List","children":[
        {"name":"A","components":[{"type":"Linker","other":"lazyrefs/One"}]},
        {"name":"B","components":[{"type":"Linker","other":"lazyrefs/Bad"}]},
        {"name":"C","components":[{"type":"Linker","other":"lazyrefs/Missing"}]},
        {"name":"D","components":[{"type":"Linker","other":"prefabs/Other"}]}]})"));
    Object* list = contentScene.Instantiate(*content.Get("prefabs/List"), nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(compiles, 0);
    const auto ref = [&](const char* child) -> const TemplateRef& { return list->FindChild(child)->GetComponent<Linker>()->other; };
    // Reads tpl directly, since Get could do the lookup itself and hide whether it had already
    // been done.
    EXPECT_EQ(ref("D").tpl, content.Get("prefabs/Other")) << "plain content is looked up while building";
    ASSERT_NE(ref("A").Get(), nullptr);
    EXPECT_EQ(ref("A").Get()->Data().value("name", std::string()), "One");
    EXPECT_EQ(ref("A").Get(), content.Get("lazyrefs/One"));
    EXPECT_EQ(compiles, 1);
    // One was compiled once. Bad reaches the compiler and fails, which makes two; Missing has no
    // file, so the compiler is not called for it and the count stays at two.
    EXPECT_FALSE(ref("B"));
    EXPECT_FALSE(ref("C"));
    EXPECT_EQ(compiles, 2);
    // A copy of a reference that was used carries the answer along.
    TemplateRef copy = list->FindChild("A")->GetComponent<Linker>()->other;
    EXPECT_EQ(copy.Get(), content.Get("lazyrefs/One"));
    EXPECT_EQ(compiles, 2);
    std::filesystem::remove_all(dir);
}

// Parent a is moved and turned by 90 degrees, so b's local position must change for its world
// position to stay at (1, 2, 3). c is child 0 and b joins as child 1; each SetAsFirstSibling then
// pushes the other back to index 1.
TEST_F(Fixture, ReparentKeepsWorldPoseAndSiblingOrder) {
    Object* a = scene.CreateObject("a");
    a->GetTransform().localPosition = {5, 0, 0};
    a->GetTransform().localRotation = EulerDegrees({0, 90, 0});
    Object* b = scene.CreateObject("b");
    b->GetTransform().localPosition = {1, 2, 3};
    Object* c = scene.CreateObject("c", a);
    b->GetTransform().SetParent(&a->GetTransform());
    EXPECT_NEAR(glm::distance(b->GetTransform().Position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_EQ(b->GetTransform().GetSiblingIndex(), 1);
    b->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(c->GetTransform().GetSiblingIndex(), 1);
    c->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(a->GetTransform().GetChild(0), &c->GetTransform());
}

// Moving part under vehicle leaves one root; taking loose out makes two. part dies in an earlier
// frame than vehicle, which must by then have let go of it, or its OnDestroy would run twice.
// loose is the root that remains.
TEST_F(Fixture, ReparentedRootsLeaveAndRejoinTheRootListAndDieOnce) {
    Object* vehicle = scene.CreateObject("vehicle");
    Object* part = scene.CreateObject("part");
    part->AddComponent<Probe>()->label = "part";
    part->GetTransform().SetParent(&vehicle->GetTransform());
    EXPECT_EQ(scene.Roots().size(), 1u);
    EXPECT_EQ(scene.Find("vehicle/part"), part);
    Object* loose = scene.CreateObject("loose", vehicle);
    loose->GetTransform().SetParent(nullptr);
    EXPECT_EQ(scene.Roots().size(), 2u);
    EXPECT_EQ(scene.Find("loose"), loose);
    scene.Destroy(part);
    scene.Frame(0.0f);
    scene.Destroy(vehicle);
    scene.Frame(0.0f);
    EXPECT_EQ(Count("part.Destroy"), 1);
    EXPECT_EQ(scene.Roots().size(), 1u);
}

TEST_F(Fixture, GetComponentFindsAnInterface) {
    Object* o = scene.CreateObject("o");
    o->AddComponent<Greeter>();
    ASSERT_NE(o->GetComponent<IGreeter>(), nullptr);
    EXPECT_EQ(o->GetComponent<IGreeter>()->Greet(), 7);
    // A Ref made from the interface pointer also turns null once the object is gone.
    Ref<IGreeter> ref(o->GetComponent<IGreeter>());
    scene.Destroy(o);
    scene.Frame(0.0f);
    EXPECT_FALSE(ref);
}

// Callbacks run in the order of subscription. The one bound to p is called for 1 and for 2, when
// the destruction is still pending, and skipped for 3, hence two calls.
TEST_F(Fixture, WeaklyBoundEventCallbackIsSkippedAfterDestroy) {
    Event<int> ev;
    ev.Invoke(1);  // no subscribers: nothing happens
    Object* o = scene.CreateObject("o");
    auto* p = o->AddComponent<Probe>();
    int calls = 0;
    std::vector<int> order;
    ev.Subscribe([&](int v) { order.push_back(1); });
    ev.Subscribe(p, [&](int v) { ++calls; order.push_back(2); });
    ev.Subscribe([&](int v) { order.push_back(3); });
    ev.Invoke(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    scene.Destroy(o);
    ev.Invoke(2);  // destruction not yet in effect: still called
    scene.Frame(0.0f);
    ev.Invoke(3);
    EXPECT_EQ(calls, 2);
}

// The call is due after 0.05 s of scaled time: the first frame gives 0.02 s, the ten frames at
// scale 0 add nothing, and two more bring it to 0.06 s. In unscaled time it would have fired
// during the pause.
TEST_F(Fixture, TimeScaleZeroRunsNoStepAndTimedCallsFollowScaledTime) {
    Object* o = scene.CreateObject("o");
    auto* p = o->AddComponent<Probe>();
    p->label = "t";
    int fired = 0;
    p->Invoke(0.05f, [&] { ++fired; });
    int routineRuns = 0;
    int id = p->StartRoutine([&] { return ++routineRuns < 100; });
    scene.Frame(0.02f);
    scene.GetTime().timeScale = 0.0f;
    for (int i = 0; i < 10; ++i) scene.Frame(0.02f);
    EXPECT_EQ(scene.GetTime().deltaTime, 0.0f);
    EXPECT_EQ(Count("t.Fixed"), 1);
    EXPECT_EQ(fired, 0);
    scene.GetTime().timeScale = 1.0f;
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    EXPECT_EQ(fired, 1);
    p->StopRoutine(id);
    const int runs = routineRuns;
    scene.Frame(0.02f);
    EXPECT_EQ(routineRuns, runs);
    scene.Destroy(o);
    scene.Frame(0.02f);
}

// The call is due at 0.01 s, within the frame whose end carries out the destruction. It must not
// fire even there, unlike a bound event callback, which is still called while the destruction is
// pending.
TEST_F(Fixture, TimedCallIsCancelledWithItsOwner) {
    Object* o = scene.CreateObject("o");
    auto* p = o->AddComponent<Probe>();
    bool fired = false;
    p->Invoke(0.01f, [&] { fired = true; });
    scene.Destroy(o);
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    EXPECT_FALSE(fired);
}

TEST_F(Fixture, OnlyOverridingComponentsAreTickedAndSlowFramesCapSteps) {
    scene.CreateObject("idle")->AddComponent<Idle>();
    auto* p = scene.CreateObject("p")->AddComponent<Probe>();
    p->label = "s";
    scene.Frame(1.0f);  // a 1 s hitch runs at most maxStepsPerFrame steps
    // One second at 0.02 s a step would be 50 steps; the cap sets the count instead.
    EXPECT_EQ(Count("s.Fixed"), scene.GetTime().maxStepsPerFrame);
}

// The step remembers which components still have a fixed-step hook; those that do keep running
// in creation order, whether they were added later, by a hook, shown late, or switched off for a
// while.
TEST_F(Fixture, FixedHooksKeepCreationOrderAcrossAddsAndSwitchingOff) {
    Object* o = scene.CreateObject("o");
    o->AddComponent<Idle>();
    auto* a = o->AddComponent<Probe>();
    a->label = "a";
    o->AddComponent<Idle>();
    auto* b = o->AddComponent<Probe>();
    b->label = "b";
    Object* hidden = scene.CreateObject("hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Probe>()->label = "h";  // does not start, nor tick, until shown
    o->AddComponent<Spawner>();
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    // Switched off for one whole frame, so that a step runs without b. Switching it on later must
    // put it back right after a, not at the end.
    b->enabled = false;
    scene.Frame(0.02f);
    auto* c = scene.CreateObject("c")->AddComponent<Probe>();
    c->label = "c";
    b->enabled = true;
    hidden->SetActive(true);
    trace.clear();
    scene.Frame(0.02f);
    const std::vector<std::string> fixed = [&] {
        std::vector<std::string> f;
        // The length test comes first because size() - 6 is unsigned and would wrap on a shorter
        // entry, making compare throw.
        for (const std::string& s : trace)
            if (s.size() > 6 && s.compare(s.size() - 6, 6, ".Fixed") == 0) f.push_back(s);
        return f;
    }();
    // late was added during the first frame, after the hidden object's probe and before c, so it
    // stands between them although h has its first step only now.
    EXPECT_EQ(fixed, (std::vector<std::string>{"a.Fixed", "b.Fixed", "h.Fixed", "late.Fixed", "c.Fixed"}));
}

}  // namespace
