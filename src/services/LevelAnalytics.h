#pragma once
#include <string>

namespace gr {

// The outside service that receives level progress events ("Level 3" with {"state":"start"}).
// The game reaches it as a scene service; when none is provided nothing is reported.
class LevelAnalytics {
public:
    virtual ~LevelAnalytics() = default;
    // `jsonPayload` is JSON text, passed on byte for byte.
    virtual void ReportEvent(const std::string& name, const std::string& jsonPayload) = 0;
};

}  // namespace gr
