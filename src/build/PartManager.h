#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"

namespace gr {

class TemplateLibrary;

// The catalogue of part templates: every template of the "Prefabs" folder whose root carries a
// part, in the folder's file-name order.
class PartManager : public Component {
public:
    static constexpr const char* kFolder = "Prefabs";

    struct Entry {
        TemplateRef tpl;
        int partId = 0;
        int partLvl = 0;
    };
    std::vector<Entry> parts;

    static Ref<PartManager> Instance;

    void Awake() override;
    // The first template for the kind and level, or null.
    const Template* GetPart(int id, int lvl) const;

    // The kind and level a template's root part gets when built (its own values, those of the
    // template it builds on, or the part type's defaults); false when the root has no part.
    static bool DescribePart(TemplateLibrary& library, const Template& tpl, int& partId, int& partLvl);
};

}  // namespace gr
