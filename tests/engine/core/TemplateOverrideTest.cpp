/*
 * Checks that a scene object placing a template can change component fields for that one instance,
 * and that a wrong override key costs one warning and nothing else. The fixture registers two
 * component types and adds a template with nested children. Tests then add a scene as JSON,
 * instantiate it and read the resulting components back. An override key is a component type for
 * the root object, or a child path, a colon and a type for a descendant.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

using namespace gr;

namespace {

class Counter : public Component {
public:
    int count = 1;
    // The template never sets this field, so a read of 2.0 means that neither the template nor an
    // override touched it.
    float length = 2.0f;
    static void Fields(FieldTable<Counter>& t) { t.Field("count", &Counter::count).Field("length", &Counter::length); }
};

class Painter : public Component {
public:
    glm::vec4 color{1, 1, 1, 1};
    // JSON gives this as a path string such as "Body/Hinge", which becomes a reference to the
    // object at that path.
    Ref<Object> target;
    static void Fields(FieldTable<Painter>& t) { t.Field("color", &Painter::color).Field("target", &Painter::target); }
};

class TemplateOverride : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Register<Counter>("Counter");
        ComponentRegistry::Register<Painter>("Painter");
        // The count of 3 differs from the class default of 1, so a test can tell a template value
        // from a field that was never written.
        lib.Add("track/Thing", Json::parse(R"({"name":"Thing",
            "components":[{"type":"Counter","count":3}],
            "children":[{"name":"Body","children":[{"name":"Lid","components":[{"type":"Painter","color":[0,1,0,1]}]},
                                                   {"name":"Hinge"}]}]})"));
    }
    // The scene is stored under the same path on each call, so InstantiateScene has to see the
    // newest JSON for that path.
    void Load(const std::string& objects) {
        lib.Add("scenes/level", Json::parse(R"({"objects":)" + objects + "}"));
        lib.InstantiateScene(scene, *lib.Get("scenes/level"));
    }
    std::vector<Object*> Things() {
        std::vector<Object*> out;
        for (Object* r : scene.Roots())
            if (r->Name() == "Thing") out.push_back(r);
        return out;
    }
    TemplateLibrary lib{"/nonexistent"};
    Scene scene{&lib};
};

TEST_F(TemplateOverride, EachInstanceKeepsItsOwnValues) {
    Load(R"([
        {"template":"track/Thing","position":[1,0,0]},
        {"template":"track/Thing","position":[2,0,0],"overrides":{"Counter":{"count":5,"enabled":false}}},
        {"template":"track/Thing","position":[3,0,0],"overrides":{"Counter":{"count":10,"length":6.5},
                                                                "Body/Lid:Painter":{"color":[1,0,0,1],"target":"Body/Hinge"}}}])");
    auto things = Things();
    ASSERT_EQ(things.size(), 3u);
    EXPECT_EQ(things[0]->GetComponent<Counter>()->count, 3);
    EXPECT_EQ(things[1]->GetComponent<Counter>()->count, 5);
    // Overriding count leaves the component's other fields alone: this instance has count 5 but
    // still the default length.
    EXPECT_FLOAT_EQ(things[1]->GetComponent<Counter>()->length, 2.0f);
    EXPECT_FALSE(things[1]->GetComponent<Counter>()->enabled) << "every component can start switched off";
    EXPECT_TRUE(things[0]->GetComponent<Counter>()->enabled);
    EXPECT_EQ(things[2]->GetComponent<Counter>()->count, 10);
    EXPECT_FLOAT_EQ(things[2]->GetComponent<Counter>()->length, 6.5f);
    EXPECT_FLOAT_EQ(things[2]->GetTransform().Position().x, 3.0f);

    // The named child's component took the override; the siblings' stayed as the template made them.
    auto* painted = things[2]->FindChild("Body/Lid")->GetComponent<Painter>();
    EXPECT_EQ(painted->color, glm::vec4(1, 0, 0, 1));
    // The path is resolved from the root of the placed instance, not from Body/Lid where the
    // Painter sits, and it finds the Hinge of this same instance.
    EXPECT_EQ(painted->target.Get(), things[2]->FindChild("Body/Hinge"));
    EXPECT_EQ(things[0]->FindChild("Body/Lid")->GetComponent<Painter>()->color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(things[1]->FindChild("Body/Lid")->GetComponent<Painter>()->color, glm::vec4(0, 1, 0, 1));
    // The template itself is unchanged for the next placement.
    Object* again = scene.Instantiate(*lib.Get("track/Thing"));
    // If the overrides had been merged into the shared template, this would read 5 or 10 instead
    // of 3.
    EXPECT_EQ(again->GetComponent<Counter>()->count, 3);
}

TEST_F(TemplateOverride, EachBadKeyWarnsOnceWithTheFileAndTheRestApplies) {
    struct Case {
        const char* overrides;
        const char* warning;
    };
    // The cases go wrong at successive steps: the type name, the child path, the component on that
    // child, the field name and the value's type. The last two have the wrong JSON shape, first
    // for one component's entry and then for the whole overrides value.
    const Case cases[] = {
        {R"({"Nope":{"count":1}})", "unknown component type Nope"},
        {R"({"Body/Gone:Painter":{"color":[1,0,0,1]}})", "no child Body/Gone"},
        {R"({"Body:Painter":{"color":[1,0,0,1]}})", "no Painter on Thing/Body"},
        {R"({"Counter":{"size":4}})", "unknown field Counter.size"},
        {R"({"Counter":{"count":"five"}})", "bad value for Counter.count"},
        {R"({"Counter":7})", "is not an object"},
        {R"([1,2])", "is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overrides);
        // A new capture for each case keeps the count of exactly one problem from including
        // warnings of earlier cases.
        ScopedLogCapture log;
        lib.Add("scenes/level", Json::parse(std::string(R"({"objects":[{"template":"track/Thing","overrides":)") +
                                            c.overrides + "}]}"));
        lib.InstantiateScene(scene, *lib.Get("scenes/level"));
        const auto problems = log.Sink().Problems();
        ASSERT_EQ(problems.size(), 1u);
        // The warning has to name the scene, where the override is written, rather than
        // track/Thing, which it is applied to.
        EXPECT_NE(problems[0].find("scenes/level"), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.warning), std::string::npos) << problems[0];
    }

    // A bad key among good ones does not stop the good ones.
    ScopedLogCapture log;
    Load(R"([{"template":"track/Thing","overrides":{"Nope":{},"Counter":{"count":8},"Body/Lid:Painter":{"color":[0,0,1,1]}}}])");
    EXPECT_EQ(log.Sink().Problems().size(), 1u);
    // The cases above placed objects in this same scene, so the last Thing is the one that Load
    // just made.
    EXPECT_EQ(Things().back()->GetComponent<Counter>()->count, 8);
    EXPECT_EQ(Things().back()->FindChild("Body/Lid")->GetComponent<Painter>()->color, glm::vec4(0, 0, 1, 1));
}

TEST_F(TemplateOverride, OverrideInsideATemplateNamesThatTemplatesFile) {
    lib.Add("track/Pair", Json::parse(R"({"name":"Pair","children":[
        {"template":"track/Thing","overrides":{"Counter":{"count":4,"bogus":1}}}]})"));
    ScopedLogCapture log;
    Load(R"([{"template":"track/Pair"}])");
    const auto problems = log.Sink().Problems();
    ASSERT_EQ(problems.size(), 1u);
    // The scene only places track/Pair. The faulty override is written inside that template, so
    // its path is the one reported.
    EXPECT_NE(problems[0].find("track/Pair: unknown field Counter.bogus"), std::string::npos) << problems[0];
    EXPECT_EQ(scene.Find("Pair/Thing")->GetComponent<Counter>()->count, 4);
}

}  // namespace
