#include "build/PartManager.h"

#include "build/BodyPart.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace gr {

Ref<PartManager> PartManager::Instance;

bool PartManager::DescribePart(const Template& tpl, int& partId, int& partLvl) {
    const Json& root = tpl.Data();
    if (!root.contains("components") || !root["components"].is_array()) return false;
    for (const Json& c : root["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        const ComponentRegistry::Entry* entry = ComponentRegistry::Find(c["type"].get<std::string>());
        if (!entry) continue;
        // A throwaway instance answers whether the registered type is a part.
        auto probe = entry->create();
        if (!dynamic_cast<BodyPart*>(probe.get())) continue;
        auto intField = [&c](const char* name) {
            return c.contains(name) && c[name].is_number_integer() ? c[name].get<int>() : 0;
        };
        partId = intField("partId");
        partLvl = intField("partLvl");
        return true;
    }
    return false;
}

void PartManager::Awake() {
    Instance = this;
    parts.clear();
    TemplateLibrary* lib = GetScene().Templates();
    if (!lib) return;
    for (const Template* tpl : lib->LoadAll("Prefabs")) {
        Entry e;
        e.tpl.tpl = tpl;
        if (DescribePart(*tpl, e.partId, e.partLvl)) parts.push_back(e);
    }
}

const Template* PartManager::GetPart(int id, int lvl) const {
    for (const Entry& e : parts)
        if (e.partId == id && e.partLvl == lvl) return e.tpl.Get();
    return nullptr;
}

}  // namespace gr
