#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace gr {
namespace {

// Whether an object is active in the hierarchy is kept as a flag, not walked up the parents on
// every call. After each change that can move it (showing or hiding an object above or at it,
// re-parenting, creating under a parent) every object must read as the walk says.
bool WalkedActive(const Object& o) {
    for (const Object* p = &o; p; p = p->Parent())
        if (!p->ActiveSelf()) return false;
    return true;
}

TEST(ActiveInHierarchyTest, TheFlagFollowsShowingHidingReparentingAndCreation) {
    Scene scene;
    Object* root = scene.CreateObject("root");
    Object* middle = scene.CreateObject("middle", root);
    Object* leaf = scene.CreateObject("leaf", middle);
    Object* other = scene.CreateObject("other");
    std::vector<Object*> all{root, middle, leaf, other};

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<bool> expected;  // root, middle, leaf, other, then any created
    };
    const Step steps[] = {
        {"middle hidden", [&] { middle->SetActive(false); }, {true, false, false, true}},
        {"root hidden as well", [&] { root->SetActive(false); }, {false, false, false, true}},
        {"middle shown under the hidden root", [&] { middle->SetActive(true); }, {false, false, false, true}},
        {"root shown", [&] { root->SetActive(true); }, {true, true, true, true}},
        {"other hidden", [&] { other->SetActive(false); }, {true, true, true, false}},
        {"leaf moved under the hidden object", [&] { leaf->GetTransform().SetParent(&other->GetTransform()); },
         {true, true, false, false}},
        {"the hidden object, leaf with it, moved under middle, then shown",
         [&] {
             other->GetTransform().SetParent(&middle->GetTransform());
             other->SetActive(true);
         },
         {true, true, true, true}},
        {"root hidden over three levels", [&] { root->SetActive(false); }, {false, false, false, false}},
        {"created under the hidden root", [&] { all.push_back(scene.CreateObject("made", middle)); },
         {false, false, false, false, false}},
        {"the new one moved to the roots", [&] { all.back()->GetTransform().SetParent(nullptr); },
         {false, false, false, false, true}},
        {"leaf moved to the roots out of the hidden tree", [&] { leaf->GetTransform().SetParent(nullptr); },
         {false, false, true, false, true}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ASSERT_EQ(all.size(), step.expected.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(all[i]->Name());
            EXPECT_EQ(all[i]->ActiveInHierarchy(), step.expected[i]);
            EXPECT_EQ(all[i]->ActiveInHierarchy(), WalkedActive(*all[i]));
        }
    }
}

}  // namespace
}  // namespace gr
