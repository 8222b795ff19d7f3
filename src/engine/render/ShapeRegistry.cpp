/*
 * Keeps one process-wide map from shape name to its builder and check, filled by registration and
 * read by lookups.
 */
#include "engine/render/ShapeRegistry.h"

#include <map>

namespace gr {
namespace {
// Built on the first call, so static initializers in other source files can register shapes.
std::map<std::string, ShapeRegistry::Entry>& Table() {
    static std::map<std::string, ShapeRegistry::Entry> table;
    return table;
}
}  // namespace

void ShapeRegistry::Register(const std::string& name, Builder builder, Check check) {
    Table()[name] = Entry{std::move(builder), std::move(check)};
}

const ShapeRegistry::Entry* ShapeRegistry::Find(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> ShapeRegistry::Names() {
    std::vector<std::string> names;
    // The map is ordered, so names come out sorted.
    for (auto& [name, entry] : Table()) names.push_back(name);
    return names;
}

}  // namespace gr
