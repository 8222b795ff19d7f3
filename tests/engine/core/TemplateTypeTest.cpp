/*
 * Checks how template JSON of the wrong type or range is handled at two levels. A wrong-typed
 * structural member, such as a name or position, refuses the whole template, and a scene that uses
 * it builds nothing. A component field with a number it cannot hold only keeps its old value and
 * warns. Tests feed JSON to the library, then look at the returned pointers, the scene's roots and
 * the captured log. The last test covers the number conversions directly.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

using namespace gr;

namespace {

class Sorted : public Component {
public:
    // Neither default is zero, so a refused number that was stored as 0 would not pass for a field
    // left alone.
    int sortOrder = 7;
    float weight = 1.5f;
    static void Fields(FieldTable<Sorted>& t) { t.Field("sortOrder", &Sorted::sortOrder).Field("weight", &Sorted::weight); }
};

class TemplateTypes : public ::testing::Test {
protected:
    void SetUp() override { ComponentRegistry::Register<Sorted>("Sorted"); }
    TemplateLibrary lib{"/nonexistent"};
    Scene scene{&lib};
    // The capture lives as long as the fixture, so a test looping over cases has to clear it
    // before each one to count problems per case.
    ScopedLogCapture log;
};

// Each wrong-typed member is refused with one error line naming the file and where the member is.
TEST_F(TemplateTypes, WrongTypeIsOneLineNamingFileAndMember) {
    struct Case {
        const char* json;
        const char* member;
    };
    // The expected text gives the full path to the member, with array indexes counted from 0, as
    // in children[0].children[0]. The scale of 1e300 is valid JSON and fits a double, but it is
    // far beyond the float maximum of about 3.4e38, so it is refused like a non-number.
    const Case cases[] = {
        {R"({"children":[{"name":5}]})", "children[0].name must be a string"},
        {R"({"name":"A","tag":[1]})", "tag must be a string"},
        {R"({"template":3})", "template must be a string"},
        {R"({"active":"yes"})", "active must be true or false"},
        {R"({"survivesLoads":1})", "survivesLoads must be true or false"},
        {R"({"position":[1,2]})", "position must be an array of 3 numbers"},
        {R"({"rotation":[0,"x",0]})", "rotation must be an array of 3 numbers"},
        {R"({"scale":[1,1e300,1]})", "scale must be an array of 3 numbers"},
        {R"({"components":{"type":"Sorted"}})", "components must be an array"},
        {R"({"components":[{"type":7}]})", "components[0].type must be a string"},
        {R"({"components":[5]})", "components[0] must be an object"},
        {R"({"children":{"name":"x"}})", "children must be an array"},
        {R"({"children":[{"children":[3]}]})", "children[0].children[0] must be an object"},
        {R"({"objects":[{"name":"ok"},{"name":false}]})", "objects[1].name must be a string"},
        {R"({"objects":{}})", "objects must be an array"},
    };
    for (const Case& c : cases) {
        log.Sink().Clear();
        EXPECT_EQ(lib.Add("prefabs/Bad", Json::parse(c.json)), nullptr) << c.json;
        ASSERT_EQ(log.Sink().Problems().size(), 1u) << c.json;
        EXPECT_NE(log.Sink().Problems()[0].find(std::string("prefabs/Bad.json: ") + c.member), std::string::npos)
            << log.Sink().Problems()[0];
        // Asking for the refused path gives null again and must not log a second line.
        EXPECT_EQ(lib.Get("prefabs/Bad"), nullptr);
        EXPECT_EQ(log.Sink().Problems().size(), 1u) << "a refused path is reported once";
    }
}

TEST_F(TemplateTypes, SceneNamingARefusedTemplateLoadsNothingAndKeepsThePlayingScene) {
    lib.Add("prefabs/Good", Json::parse(R"({"name":"Good","components":[{"type":"Sorted"}]})"));
    lib.Add("scenes/first", Json::parse(R"({"objects":[{"template":"prefabs/Good"}]})"));
    lib.Add("prefabs/Bad", Json::parse(R"({"name":"Bad","children":[{"name":5}]})"));
    // The bad template sits below the second object, after one that could be built. A loader that
    // checked while building would leave Before in the scene by the time it failed.
    lib.Add("scenes/second", Json::parse(R"({"objects":[{"name":"Before"},
        {"name":"Holder","children":[{"template":"prefabs/Bad"}]},{"name":"After"}]})"));
    scene.SetSceneList({"scenes/first", "scenes/second"});
    ASSERT_TRUE(scene.LoadSceneNow(0));
    ASSERT_EQ(scene.Roots().size(), 1u);

    // A failed load has to be detected before the playing scene is torn down: Good is still the
    // only root and the active index stays 0.
    EXPECT_FALSE(scene.LoadSceneNow(1));
    ASSERT_EQ(scene.Roots().size(), 1u);
    EXPECT_EQ(scene.Roots()[0]->Name(), "Good");
    EXPECT_EQ(scene.ActiveSceneIndex(), 0);

    // Calling the library directly follows the same all-or-nothing rule, so the root count does
    // not grow by Before or Holder.
    EXPECT_FALSE(lib.InstantiateScene(scene, *lib.Get("scenes/second")));
    EXPECT_EQ(scene.Roots().size(), 1u);
}

TEST_F(TemplateTypes, TemplateMadeOutsideTheLibraryIsCheckedBeforeBuilding) {
    // This template never passes through Add, so the type check there cannot catch the bad name
    // and Instantiate has to do it.
    const Template tpl("prefabs/Loose", Json::parse(R"({"name":"Loose","children":[{"name":{}}]})"));
    EXPECT_EQ(lib.Instantiate(scene, tpl, nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(scene.Roots().empty());
    EXPECT_TRUE(log.Contains("prefabs/Loose.json: children[0].name must be a string"));
}

// A missing template is skipped with a warning as before; the rest of the scene is built.
TEST_F(TemplateTypes, MissingTemplateIsNotARefusal) {
    lib.Add("scenes/s", Json::parse(R"({"objects":[{"template":"prefabs/Nowhere"},{"name":"Kept"}]})"));
    EXPECT_TRUE(lib.InstantiateScene(scene, *lib.Get("scenes/s")));
    ASSERT_EQ(scene.Roots().size(), 1u);
    EXPECT_EQ(scene.Roots()[0]->Name(), "Kept");
}

// Numbers the field cannot hold keep the field's value, with one warning each.
TEST_F(TemplateTypes, OutOfRangeNumbersAreRefusedPerField) {
    struct Case {
        const char* fields;
        int sortOrder;
        float weight;
        size_t warnings;
    };
    // The integers sit around the limits of a 32-bit int. 4294967297 is 2^32 + 1 and would become
    // 1 if its upper bits were dropped; -2147483649 is one below the minimum, which is itself
    // accepted in the fifth case. There the weight of 1e39 is refused on its own, giving one
    // warning while sortOrder still applies. 3.0 is a whole number and is accepted, unlike 2.5.
    const Case cases[] = {
        {R"("sortOrder":1e30)", 7, 1.5f, 1},
        {R"("sortOrder":4294967297)", 7, 1.5f, 1},
        {R"("sortOrder":-2147483649)", 7, 1.5f, 1},
        {R"("sortOrder":2.5)", 7, 1.5f, 1},
        {R"("sortOrder":-2147483648,"weight":1e39)", -2147483648, 1.5f, 1},
        {R"("sortOrder":3.0,"weight":-2.25)", 3, -2.25f, 0},
    };
    for (const Case& c : cases) {
        log.Sink().Clear();
        const Template* tpl = lib.Add("prefabs/S", Json::parse(std::string(R"({"components":[{"type":"Sorted",)") + c.fields + "}]}"));
        // Field values are not part of the check in Add: the template is accepted, and the number
        // is refused when the component is filled.
        ASSERT_NE(tpl, nullptr);
        Object* o = lib.Instantiate(scene, *tpl, nullptr, nullptr, nullptr);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetComponent<Sorted>()->sortOrder, c.sortOrder) << c.fields;
        EXPECT_FLOAT_EQ(o->GetComponent<Sorted>()->weight, c.weight) << c.fields;
        EXPECT_EQ(log.Sink().Problems().size(), c.warnings) << c.fields;
    }
}

TEST(JsonNumbers, WholeAndFloatRanges) {
    EXPECT_EQ(JsonInt(Json(2147483647)), 2147483647);
    EXPECT_EQ(JsonInt(Json(2147483648u)), std::nullopt);
    EXPECT_EQ(JsonInt(Json(2147483648.0)), std::nullopt);
    EXPECT_EQ(JsonInt(Json(-2147483648.0)), -2147483647 - 1);
    EXPECT_EQ(JsonInt(Json("3")), std::nullopt);
    // This is 2^63, one above the int64 maximum. That maximum has no exact double and rounds up to
    // this very value, so a comparison against it as a double would let this through.
    EXPECT_EQ(JsonInt64(Json(9223372036854775808.0)), std::nullopt);
    EXPECT_EQ(JsonInt64(Json(18446744073709551615u)), std::nullopt);
    EXPECT_EQ(JsonInt64(Json(-9223372036854775807LL - 1)), -9223372036854775807LL - 1);
    EXPECT_EQ(JsonFloat(Json(1e39)), std::nullopt);
    EXPECT_EQ(JsonFloat(Json(true)), std::nullopt);
    EXPECT_EQ(JsonFloat(Json(-0.5)), -0.5f);
}

}  // namespace
