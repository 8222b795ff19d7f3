/*
 * Keeps one program-wide table from shape name to builder and check, filled by Register and read
 * by Find and Names, which lists names in sorted order.
 */
#include "engine/render/ShapeRegistry.h"

#include <map>

namespace gr {
namespace {
// Built on first call, so registration from another file's static initialiser finds it ready.
std::map<std::string, ShapeRegistry::Entry>& Shapes() {
    static std::map<std::string, ShapeRegistry::Entry> table;
    return table;
}
}  // namespace

void ShapeRegistry::Register(const std::string& name, Builder builder, Check check) {
    Shapes()[name] = Entry{std::move(builder), std::move(check)};
}

const ShapeRegistry::Entry* ShapeRegistry::Find(const std::string& name) {
    auto it = Shapes().find(name);
    return it == Shapes().end() ? nullptr : &it->second;
}

std::vector<std::string> ShapeRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, entry] : Shapes()) names.push_back(name);
    return names;
}

}  // namespace gr
