#include "build/PartManager.h"

#include <memory>
#include <string>

#include "build/BodyPart.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/SingleInstance.h"

namespace gr {

Ref<PartManager> PartManager::Instance;

namespace {

// Reads field values onto a detached probe: template references resolve through the library,
// object references are never needed here and are dropped, warnings are left to the real build.
class ProbeContext : public FieldContext {
public:
    explicit ProbeContext(TemplateLibrary& library) : library_(library) {}
    const Template* FindTemplate(const std::string& path) override { return library_.Get(path); }
    void Defer(std::function<void(const Resolver&)>) override {}
    void Warn(const std::string&) override {}

private:
    TemplateLibrary& library_;
};

// The first part component a root entry builds, as the scene would build it: the template it
// names first (its components come first on the object), then its own component entries.
std::unique_ptr<Component> ProbeRootPart(TemplateLibrary& library, const Json& entry, int depth) {
    if (depth > 32 || !entry.is_object()) return nullptr;
    if (entry.contains("template") && entry["template"].is_string())
        if (const Template* inner = library.Get(entry["template"].get<std::string>()))
            if (auto part = ProbeRootPart(library, inner->Data(), depth + 1)) return part;
    if (!entry.contains("components") || !entry["components"].is_array()) return nullptr;
    for (const Json& c : entry["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        const ComponentRegistry::Entry* type = ComponentRegistry::Find(c["type"].get<std::string>());
        if (!type) continue;
        std::unique_ptr<Component> probe = type->create();
        if (!dynamic_cast<BodyPart*>(probe.get())) continue;
        ProbeContext ctx(library);
        for (const FieldDesc& field : type->fields)
            if (c.contains(field.name)) field.read(*probe, c[field.name], ctx);
        return probe;
    }
    return nullptr;
}

}  // namespace

bool PartManager::DescribePart(TemplateLibrary& library, const Template& tpl, int& partId, int& partLvl) {
    std::unique_ptr<Component> probe = ProbeRootPart(library, tpl.Data(), 0);
    const BodyPart* part = dynamic_cast<const BodyPart*>(probe.get());
    if (!part) return false;
    partId = part->partId;
    partLvl = part->partLvl;
    return true;
}

void PartManager::Awake() {
    SingleInstance::Replace(Instance, *this);
    parts.clear();
    TemplateLibrary* lib = GetScene().Templates();
    if (!lib) return;
    for (const Template* tpl : lib->LoadAll(kFolder)) {
        Entry e;
        e.tpl.tpl = tpl;
        if (DescribePart(*lib, *tpl, e.partId, e.partLvl)) parts.push_back(e);
    }
}

const Template* PartManager::GetPart(int id, int lvl) const {
    for (const Entry& e : parts)
        if (e.partId == id && e.partLvl == lvl) return e.tpl.Get();
    return nullptr;
}

}  // namespace gr
