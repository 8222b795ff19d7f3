/*
 * Turns the seven step flags into a JSON text and back, and keeps that text in the scene's
 * key-value store. Save writes what ToText builds. Load hands the stored text to FromText, which
 * checks the whole record before it changes a flag. MemberNames and Flag share one order: name i
 * belongs to step i + 1.
 */
#include "tutorial/TutorialData.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/store/KeyValueStore.h"

namespace gr {

// The order must match the arrays in Flag and ToText, because the loops pair them by index alone.
const std::array<const char*, TutorialData::kSteps>& TutorialData::MemberNames() {
    static const std::array<const char*, kSteps> names = {"step1IsComplete", "step2IsComplete", "step3IsComplete",
                                                          "step4IsComplete", "step5IsComplete", "step6IsComplete",
                                                          "step7IsComplete"};
    return names;
}

void TutorialData::Fields(FieldTable<TutorialData>& t) {
    t.Field("step1IsComplete", &TutorialData::step1IsComplete)
        .Field("step2IsComplete", &TutorialData::step2IsComplete)
        .Field("step3IsComplete", &TutorialData::step3IsComplete)
        .Field("step4IsComplete", &TutorialData::step4IsComplete)
        .Field("step5IsComplete", &TutorialData::step5IsComplete)
        .Field("step6IsComplete", &TutorialData::step6IsComplete)
        .Field("step7IsComplete", &TutorialData::step7IsComplete);
}

// Step 1 gives flags[0] and step 7 gives flags[6], while 0 and 8 give null. The pointer leads into
// this component, so it must not outlive it.
bool* TutorialData::Flag(int step) {
    bool* flags[kSteps] = {&step1IsComplete, &step2IsComplete, &step3IsComplete, &step4IsComplete,
                           &step5IsComplete, &step6IsComplete, &step7IsComplete};
    return step >= 1 && step <= kSteps ? flags[step - 1] : nullptr;
}

KeyValueStore* TutorialData::Store() const { return GetScene().Get<KeyValueStore>(); }

std::string TutorialData::ToText() const {
    OrderedJson j = OrderedJson::object();
    const bool flags[kSteps] = {step1IsComplete, step2IsComplete, step3IsComplete, step4IsComplete,
                                step5IsComplete, step6IsComplete, step7IsComplete};
    for (int i = 0; i < kSteps; ++i) j[MemberNames()[i]] = flags[i];
    return CompactJson(j);
}

bool TutorialData::FromText(const std::string& text, std::string& problem) {
    const std::optional<Json> j = ParseJson(text);
    if (!j || !j->is_object()) {
        problem = "not a JSON object";
        return false;
    }
    // Values are collected here first, so a bad entry for step 5 leaves the flags of steps 1 to 4
    // untouched as well.
    bool values[kSteps];
    for (int i = 0; i < kSteps; ++i) {
        auto it = j->find(MemberNames()[i]);
        // Only a real JSON boolean passes; the number 1 or the string "true" is refused. Extra
        // keys are not looked at.
        if (it == j->end() || !it->is_boolean()) {
            problem = std::string(MemberNames()[i]) + (it == j->end() ? " is missing" : " is not true or false");
            return false;
        }
        values[i] = it->get<bool>();
    }
    for (int i = 0; i < kSteps; ++i) *Flag(i + 1) = values[i];
    return true;
}

void TutorialData::Save() {
    if (KeyValueStore* store = Store()) store->SetString(kKey, ToText());
}

void TutorialData::Load() {
    KeyValueStore* store = Store();
    const std::string text = store ? store->GetString(kKey, "") : std::string();
    if (text.empty()) return;
    std::string problem;
    // A refused text changes no flag, so ToText here logs the state that stays in force.
    if (!FromText(text, problem)) Log::Warning("TutorialData: stored progress ignored ({}); keeping {}", problem, ToText());
}

}  // namespace gr
