#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"

namespace gr {

// The catalogue of part templates: every template of the "Prefabs" folder whose root carries a
// part, in the folder's file-name order.
class PartManager : public Component {
public:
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

    // Reads the kind and level from a template's root part component; false when it has none.
    static bool DescribePart(const Template& tpl, int& partId, int& partLvl);
};

}  // namespace gr
