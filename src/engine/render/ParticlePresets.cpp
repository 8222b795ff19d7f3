/*
 * Keeps named particle settings in one table shared by the whole process, from which a
 * ParticleSystem copies when it wakes.
 */
#include "engine/render/ParticlePresets.h"

#include <map>

namespace gr {
namespace {
// Built on the first call, so registering from another file's static initialiser finds the table
// ready.
std::map<std::string, ParticleSettings>& Table() {
    static std::map<std::string, ParticleSettings> table;
    return table;
}
}  // namespace

void ParticlePresets::Register(const std::string& name, ParticleSettings settings) { Table()[name] = std::move(settings); }

const ParticleSettings* ParticlePresets::Find(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> ParticlePresets::Names() {
    std::vector<std::string> names;
    for (auto& [name, settings] : Table()) names.push_back(name);
    return names;
}

}  // namespace gr
