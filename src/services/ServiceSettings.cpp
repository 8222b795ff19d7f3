/*
 * Loads the service keys from a JSON file and lets environment variables override them. Load walks
 * one table whose rows say where a setting is found, which member receives it and how its form is
 * checked. Problems are logged and do not stop the load, so callers always get a settings object.
 * The current settings sit in a single slot that SetCurrent fills and Current reads.
 */
#include "services/ServiceSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "services/AppServicesPlatform.h"

namespace gr {
namespace {

// One row per setting. The member pointer lets Load fill any field with the same code, so a new
// text setting needs only a new row and its field.
struct SettingDesc {
    const char* section;
    const char* key;
    const char* variable;
    std::string ServiceSettings::*member;
    const char* expectedForm;
    bool (*valid)(const std::string&);
    bool required = true;
};

bool IsLowerHex9(const std::string& s) {
    // Taken as unsigned char because isdigit is undefined for negative values, which a plain char
    // can hold for non-ASCII text.
    return s.size() == 9 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
               return std::isdigit(c) || (c >= 'a' && c <= 'f');
           });
}

bool IsUpperAlnum32(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
               return std::isdigit(c) || (c >= 'A' && c <= 'Z');
           });
}

bool IsDependencyStatus(const std::string& s) { return ParseDependencyStatus(s).has_value(); }

// The last row is not required: leaving it empty logs nothing, but a value that is present is
// still checked.
const SettingDesc kSettings[] = {
    {"advertising", "appKey", ServiceSettings::kAdAppKeyVariable, &ServiceSettings::adAppKey,
     "nine lower-case hexadecimal characters", IsLowerHex9},
    {"attribution", "key", ServiceSettings::kAttributionKeyVariable, &ServiceSettings::attributionKey,
     "32 upper-case letters and digits", IsUpperAlnum32},
    {"appServices", "dependencyStatus", ServiceSettings::kDependencyStatusVariable, &ServiceSettings::dependencyStatus,
     "a dependency status name", IsDependencyStatus, false},
};

std::optional<Json> ReadSettingsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("Service settings: {} not found; only the environment is used", path);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto json = ParseJson(text.str());
    // Text that does not parse and valid JSON of another kind, such as an array, are both treated
    // as if there were no file.
    if (!json || !json->is_object()) {
        Log::Warning("Service settings: {} is not a JSON object; only the environment is used", path);
        return std::nullopt;
    }
    return json;
}

std::string FileValue(const std::optional<Json>& file, const SettingDesc& d) {
    if (!file) return {};
    auto section = file->find(d.section);
    if (section == file->end() || !section->is_object()) return {};
    auto value = section->find(d.key);
    // A number or other non-string value reads as empty, just like a missing key, which avoids a
    // failing conversion.
    return value != section->end() && value->is_string() ? value->get<std::string>() : std::string();
}

std::unique_ptr<ServiceSettings>& CurrentSlot() {
    static std::unique_ptr<ServiceSettings> current;
    return current;
}

}  // namespace

std::optional<std::string> ServiceSettings::ProcessEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

ServiceSettings ServiceSettings::Load(const std::string& path, const Environment& environment) {
    const std::optional<Json> file = ReadSettingsFile(path);
    ServiceSettings settings;
    for (const SettingDesc& d : kSettings) {
        std::string value = FileValue(file, d);
        // An empty function means no environment at all. A variable that is set but empty does not
        // override: with "x" in the file and "" in the variable, the value stays "x".
        if (auto env = environment ? environment(d.variable) : std::nullopt; env && !env->empty()) {
            value = *env;
            Log::Info("Service settings: {}.{} taken from {}", d.section, d.key, d.variable);
        }
        // The messages name the setting and the form expected of it, but not the value, which
        // keeps keys out of the log.
        if (value.empty() && d.required) Log::Warning("Service settings: {}.{} is not set", d.section, d.key);
        else if (!value.empty() && !d.valid(value))
            Log::Warning("Service settings: {}.{} is not {}", d.section, d.key, d.expectedForm);
        // Stored even after a warning, so a value of the wrong form still reaches the services.
        settings.*d.member = std::move(value);
    }
    if (file) Log::Info("Service settings loaded from {}", path);
    return settings;
}

std::string ServiceSettings::DefaultPath(const std::string& contentDir) { return contentDir + "/settings.json"; }

const ServiceSettings& ServiceSettings::Current() {
    auto& slot = CurrentSlot();
    // Before any SetCurrent, the first read creates default settings. The returned reference lasts
    // only until SetCurrent or ResetCurrent destroys the object, so copy what must outlive that.
    if (!slot) slot = std::make_unique<ServiceSettings>();
    return *slot;
}

void ServiceSettings::SetCurrent(ServiceSettings settings) {
    CurrentSlot() = std::make_unique<ServiceSettings>(std::move(settings));
}

void ServiceSettings::ResetCurrent() { CurrentSlot().reset(); }

}  // namespace gr
