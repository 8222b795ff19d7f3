#pragma once
#include <string>
#include <vector>

#include "build/PartData.h"
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"

namespace gr {

class BodyPart;
class KeyValueStore;

// The vehicle's layout as saved under "ConstructionData": one entry per part, in the order of
// the vehicle's part list. Stored as compact JSON, {"data":[{"partId":0,"partLvl":0,"x":4,"y":1}]}
// with exactly those members in that order, so equal layouts are equal texts.
class ConstructionData : public Component {
public:
    static constexpr const char* kKey = "ConstructionData";

    std::vector<PartData> data;
    // Saved entries whose part the catalogue does not know (a layout from another version of the
    // game). They are not built, but every save writes them back unchanged after the vehicle's
    // own parts, so a version that knows them builds them again.
    std::vector<PartData> kept;

    // What a stored text holds: the well-formed entries in stored order, and one description
    // per thing that had to be left out ("entry 3: x is not an integer", "not JSON").
    struct Parsed {
        // False when the text holds no layout at all (not JSON, no "data" array).
        bool isLayout = false;
        std::vector<PartData> entries;
        std::vector<std::string> skipped;
    };

    const std::vector<PartData>& GetData() const { return data; }
    // Replaces the layout with the parts' kinds, levels and cells, followed by the kept entries.
    // A part without a cell has no place in a layout and is left out (one log line).
    void Initialize(const std::vector<BodyPart*>& parts);
    // Stores the layout in one write; nothing is written when the store already holds this text.
    void Save();
    // Overwrites the layout from the stored text; a missing or empty text leaves it as it is,
    // and so does a text with no layout in it at all. Returns what was skipped, for the caller
    // to report together with its own checks.
    std::vector<std::string> Load();

    static std::string ToText(const std::vector<PartData>& entries);
    static Parsed Parse(const std::string& text);

private:
    KeyValueStore* Store() const;
};

}  // namespace gr
