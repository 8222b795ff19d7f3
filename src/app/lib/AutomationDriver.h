#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include "engine/core/Json.h"

namespace gr {

class GameHost;

// Scripted play: one JSON command per line in, one JSON reply per line out. Commands are listed
// in docs/automation.md. Unknown or malformed commands get {"ok":false,"error":...} and change
// nothing.
class AutomationDriver {
public:
    using Handler = std::function<Json(const Json& command)>;

    explicit AutomationDriver(GameHost& host);
    int Run(std::istream& in, std::ostream& out);
    Json Handle(const std::string& line);
    // Lets the platform layer (window, renderer) and later game code add commands.
    void AddCommand(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }

    float frameTime = 1.0f / 60.0f;
    // Set by whoever owns the camera; pointer commands may then give world coordinates.
    std::function<glm::vec2(const glm::vec3&)> worldToScreen;

private:
    void AddCoreCommands();
    Json RunFrames(const Json& c);
    Json ReadStore(const Json& c);
    Json Pointer(const Json& c);
    Json KeyCommand(const Json& c);
    Json FindObject(const Json& c);

    GameHost& host_;
    std::map<std::string, Handler> handlers_;
};

Json AutomationError(const std::string& message);

}  // namespace gr
