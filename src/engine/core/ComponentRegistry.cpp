/*
 * Keeps one process-wide table of component types in registration order, with two maps that turn a
 * name or a C++ type into an index into it. Find goes from a name to its entry, and NameOf goes
 * from a live component back to a name. Nothing here locks, so registration must finish before
 * other threads look anything up.
 */
#include "engine/core/ComponentRegistry.h"

#include <unordered_map>

namespace gr {
namespace {
struct Tables {
    std::vector<ComponentRegistry::Entry> entries;
    std::unordered_map<std::string, size_t> byName;
    std::unordered_map<std::type_index, size_t> byType;
};
Tables& Get() {
    static Tables t;
    return t;
}
}  // namespace

void ComponentRegistry::Add(Entry entry) {
    auto& t = Get();
    auto it = t.byName.find(entry.name);
    if (it != t.byName.end()) {
        t.entries[it->second] = std::move(entry);  // registering again replaces, so it is idempotent
        return;
    }
    const size_t index = t.entries.size();
    t.byName[entry.name] = index;
    // emplace keeps an existing key, so a type registered under two names reports the first.
    t.byType.emplace(entry.type, index);
    t.entries.push_back(std::move(entry));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(const std::string& name) {
    auto& t = Get();
    auto it = t.byName.find(name);
    // Points into the vector: a later Add that grows it invalidates the pointer.
    return it == t.byName.end() ? nullptr : &t.entries[it->second];
}

std::string ComponentRegistry::NameOf(const Component& component) {
    auto& t = Get();
    auto it = t.byType.find(std::type_index(typeid(component)));
    if (it != t.byType.end()) return t.entries[it->second].name;
    return typeid(component).name();
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& e : Get().entries) names.push_back(e.name);
    return names;
}

}  // namespace gr
