#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"

namespace gr {

class KeyValueStore;

// Which tutorial steps are complete, kept under "TutorialData" as compact JSON holding exactly
// "step1IsComplete" to "step7IsComplete", in that order. Flags only ever go from false to true.
class TutorialData : public Component {
public:
    static constexpr const char* kKey = "TutorialData";
    static constexpr int kSteps = 7;

    bool step1IsComplete = false;
    bool step2IsComplete = false;
    bool step3IsComplete = false;
    bool step4IsComplete = false;
    bool step5IsComplete = false;
    bool step6IsComplete = false;
    bool step7IsComplete = false;

    void Save();
    // Overwrites the record from the stored text. A missing or empty text leaves it unchanged;
    // so does a text that is not such a record (one log line): progress never blocks play.
    void Load();

    // The member names in stored order.
    static const std::array<const char*, kSteps>& MemberNames();
    // Step n (1..7); null outside that range.
    bool* Flag(int step);
    std::string ToText() const;
    // False, with what is wrong, when the text is not a record of the seven flags.
    bool FromText(const std::string& text, std::string& problem);

    static void Fields(FieldTable<TutorialData>& t);

private:
    KeyValueStore* Store() const;
};

}  // namespace gr
