#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace gr {

// The outcome of the app-services platform's dependency check. The first value (0) is the one
// with which the platform can be used.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

inline constexpr std::array<const char*, 8> kDependencyStatusNames = {
    "Available",          "UnavailableDisabled",   "UnavailableInvalid", "UnavailableMissing",
    "UnavailablePermission", "UnavailableUpdaterequired", "UnavailableUpdating", "UnavailableOther",
};

inline const char* DependencyStatusName(DependencyStatus status) {
    const auto i = static_cast<std::size_t>(status);
    return i < kDependencyStatusNames.size() ? kDependencyStatusNames[i] : "Unknown";
}

// By name, ignoring case ("available", "UnavailableMissing").
inline std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
    for (std::size_t i = 0; i < kDependencyStatusNames.size(); ++i) {
        std::string_view candidate = kDependencyStatusNames[i];
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k)
            same = (candidate[k] | 0x20) == (name[k] | 0x20);
        if (same) return static_cast<DependencyStatus>(i);
    }
    return std::nullopt;
}

// The platform's app instance, through which its analytics and other services are reached.
class AppServicesApp {
public:
    virtual ~AppServicesApp() = default;
    virtual std::string Name() const = 0;
};

using AppHandle = std::shared_ptr<AppServicesApp>;

// The outside app-services platform. The game reaches it as a scene service.
class AppServicesPlatform {
public:
    using Completion = std::function<void(DependencyStatus)>;

    virtual ~AppServicesPlatform() = default;
    // Starts checking (and, where it can, fixing) the platform's dependencies. `done` runs once
    // with the outcome, on whatever thread the check completes on, which need not be the
    // caller's: it must touch nothing the main thread uses meanwhile.
    virtual void CheckAndFixDependenciesAsync(Completion done) = 0;
    // The default app instance; callable from any thread.
    virtual AppHandle DefaultInstance() = 0;
};

}  // namespace gr
