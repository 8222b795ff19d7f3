#pragma once
#include <functional>
#include <optional>
#include <string>

namespace gr {

// The outside services' keys of this build, from content/settings.json; each value can be
// overridden by an environment variable (a non-empty value wins). The values are secrets of the
// build: nothing here writes them to the log, and callers must not either.
class ServiceSettings {
public:
    static constexpr const char* kAdAppKeyVariable = "GRIDRIG_AD_APP_KEY";
    static constexpr const char* kAttributionKeyVariable = "GRIDRIG_ATTRIBUTION_KEY";
    static constexpr const char* kDependencyStatusVariable = "GRIDRIG_DEPENDENCY_STATUS";

    // "advertising.appKey": nine lower-case hexadecimal characters.
    std::string adAppKey;
    // "attribution.key": 32 upper-case letters and digits.
    std::string attributionKey;
    // "appServices.dependencyStatus": the status the local app-services platform's dependency
    // check answers, by name ("Available", "UnavailableMissing", ...).
    std::string dependencyStatus;

    using Environment = std::function<std::optional<std::string>(const std::string& name)>;
    static std::optional<std::string> ProcessEnvironment(const std::string& name);

    // Never fails: a missing or malformed file leaves the file's values empty (one warning), and
    // a missing or oddly formed value is reported by its setting name only.
    static ServiceSettings Load(const std::string& path, const Environment& environment = ProcessEnvironment);
    // settings.json inside a content folder.
    static std::string DefaultPath(const std::string& contentDir);

    // The settings the services use, as the host (or a test) set them; empty settings (nothing
    // configured) until then.
    static const ServiceSettings& Current();
    static void SetCurrent(ServiceSettings settings);
    // Forgets the current settings so the next Current() loads them again.
    static void ResetCurrent();
};

}  // namespace gr
