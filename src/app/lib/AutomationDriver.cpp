/*
 * Turns a line of JSON text into a call on the game host or its scene and hands back a JSON reply.
 * The constructor fills a map from command name to handler; Run feeds it lines from a stream,
 * while Handle does the work for one line and can be called without a stream. The pointer and key
 * handlers inject input without running a frame, so a script injects, runs frames, then reads the
 * result back with commands such as "state" or "store".
 */
#include "app/lib/AutomationDriver.h"

#include <istream>
#include <ostream>

#include "app/lib/BuildAutomation.h"
#include "app/lib/GameHost.h"
#include "app/lib/GameStateReport.h"
#include "app/lib/ScreenAutomation.h"
#include "app/lib/VehicleAutomation.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/store/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/render/CameraComponent.h"

namespace gr {

// A failed command is an ordinary reply, not an exception, so a handler can return this at any
// point and Run carries on with the next line.
Json AutomationError(const std::string& message) { return Json{{"ok", false}, {"error", message}}; }

AutomationDriver::AutomationDriver(GameHost& host) : host_(host) { AddCoreCommands(); }

// The handlers capture this, so the driver must stay at one address while they are in use.
// Registration overwrites: if two groups use the same name, the one added later wins.
void AutomationDriver::AddCoreCommands() {
    AddCommand("frames", [this](const Json& c) { return RunFrames(c); });
    AddCommand("store", [this](const Json& c) { return ReadStore(c); });
    AddCommand("find", [this](const Json& c) { return FindObject(c); });
    AddCommand("pointer", [this](const Json& c) { return Pointer(c); });
    AddCommand("key", [this](const Json& c) { return KeyCommand(c); });
    AddCommand("log", [this](const Json&) { return Json{{"ok", true}, {"lines", host_.TakeLogLines()}}; });
    AddCommand("state", [this](const Json&) {
        Json j = DescribeGameState(host_.GetScene());
        j["ok"] = true;
        return j;
    });
    AddCommand("load", [this](const Json& c) {
        // Without "level" the stored CurLevel is kept and the active scene is simply loaded again.
        // The range is tested as long long before narrowing to int, so 4294967297 is refused
        // instead of wrapping to 1.
        if (c.contains("level")) {
            if (!c["level"].is_number_integer() || c["level"].get<long long>() < 0 || c["level"].get<long long>() > 1000000)
                return AutomationError("level must be a level index from 0");
            // Stored before LoadScene is called, so code that reads CurLevel during the load gets
            // the new level.
            host_.Store().SetInt("CurLevel", c["level"].get<int>());
        }
        host_.GetScene().LoadScene(host_.GetScene().ActiveSceneIndex());
        return Json{{"ok", true}};
    });
    for (auto& [name, handler] : GameAutomationCommands(host_.GetScene())) AddCommand(name, handler);
    for (auto& [name, handler] : ScreenAutomationCommands(host_.GetScene())) AddCommand(name, handler);
    for (auto& [name, handler] : VehicleAutomationCommands(host_.GetScene(), host_.GetInput())) AddCommand(name, handler);
    // The callback reads frameTime when it is called, not now, so a later change to that field
    // also applies to the frames these commands run.
    for (auto& [name, handler] :
         BuildAutomationCommands(host_.GetScene(), host_.GetInput(), [this] { host_.Frame(frameTime); }))
        AddCommand(name, handler);
}

// Runs until the input ends or a reply carries "quit": true. Each reply is flushed at once,
// because a script may wait for it before it sends its next line. The result is 0 even if commands
// failed; errors show only in the replies.
int AutomationDriver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines, including the lone \r of an empty CRLF line, get no reply.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Json reply = Handle(line);
        // Stored values and log lines may hold bytes that are not UTF-8; the reply stays JSON.
        out << reply.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n" << std::flush;
        if (reply.value("quit", false)) break;
    }
    return 0;
}

Json AutomationDriver::Handle(const std::string& line) {
    auto parsed = ParseJson(line);
    if (!parsed || !parsed->is_object()) return AutomationError("not a JSON object");
    const Json& c = *parsed;
    if (!c.contains("cmd") || !c["cmd"].is_string()) return AutomationError("missing \"cmd\"");
    const std::string cmd = c["cmd"].get<std::string>();
    // Handled ahead of the map, so a registered handler named "quit" would not be reached. Nothing
    // stops here; Run ends its loop when it sees the flag in the reply.
    if (cmd == "quit") return Json{{"ok", true}, {"quit", true}};
    auto it = handlers_.find(cmd);
    if (it == handlers_.end()) return AutomationError("unknown command " + cmd);
    try {
        // Json::value throws when a key is present with the wrong type, so
        // {"cmd":"pointer","action":5} ends up in the catch below.
        return it->second(c);
    } catch (const std::exception& e) {
        // A malformed argument in a script must not end the run.
        return AutomationError(std::string("bad arguments: ") + e.what());
    }
}

// Runs the frames before replying, each with a step of frameTime: at the default 1/60, n = 60
// passes about one second in total. Without "n" one frame runs, and 0 runs none. "frame" in the
// reply is the scene's running counter, not the number just run.
Json AutomationDriver::RunFrames(const Json& c) {
    constexpr long long kMaxFrames = 1000000;
    const std::optional<long long> n = c.contains("n") ? JsonInt64(c["n"]) : 1LL;
    if (!n || *n < 0 || *n > kMaxFrames) return AutomationError("n must be a whole number from 0 to 1000000");
    for (long long i = 0; i < *n; ++i) host_.Frame(frameTime);
    return Json{{"ok", true}, {"frame", host_.GetScene().GetTime().frameCount}};
}

// "world" takes precedence over "x" and "y" when both are given. The reply returns the screen
// position that was injected.
Json AutomationDriver::Pointer(const Json& c) {
    const std::string action = c.value("action", std::string());
    glm::vec2 pos(0.0f);
    if (c.contains("world")) {
        const Json& w = c["world"];
        if (!w.is_array() || w.size() != 3 || !JsonFloat(w[0]) || !JsonFloat(w[1]) || !JsonFloat(w[2]))
            return AutomationError("world must be [x, y, z]");
        const glm::vec3 world = JsonVec3(w);
        // A conversion set by the camera's owner is preferred; the scene's main camera is used
        // when none is set.
        if (worldToScreen) {
            pos = worldToScreen(world);
        } else if (const CameraComponent* camera = CameraComponent::Main(host_.GetScene())) {
            const glm::vec3 screen = camera->WorldToScreenPoint(world);
            pos = glm::vec2(screen.x, screen.y);
        } else {
            return AutomationError("no camera to convert world coordinates");
        }
    } else {
        // A missing coordinate counts as 0, while one that is present but not a number is an
        // error.
        const std::optional<float> x = c.contains("x") ? JsonFloat(c["x"]) : 0.0f;
        const std::optional<float> y = c.contains("y") ? JsonFloat(c["y"]) : 0.0f;
        if (!x || !y) return AutomationError("x and y must be numbers");
        pos = glm::vec2(*x, *y);
    }
    Input& input = host_.GetInput();
    if (action == "down") input.InjectPointerDown(pos);
    else if (action == "move") input.InjectPointerMove(pos);
    else if (action == "up") input.InjectPointerUp(pos);
    else return AutomationError("pointer action must be down, move or up");
    return Json{{"ok", true}, {"x", pos.x}, {"y", pos.y}};
}

// One command is one key event. "down" defaults to true, so releasing the key takes a second
// command with "down": false.
Json AutomationDriver::KeyCommand(const Json& c) {
    const Key key = KeyFromName(c.value("key", std::string()));
    if (key == Key::Unknown) return AutomationError("unknown key");
    host_.GetInput().InjectKey(key, c.value("down", true));
    return Json{{"ok", true}};
}

Json AutomationDriver::ReadStore(const Json& c) {
    KeyValueStore& store = host_.Store();
    Json values = Json::object();
    if (!c.contains("keys") || !c["keys"].is_array()) return AutomationError("store needs \"keys\": [names]");
    for (auto& k : c["keys"]) {
        if (!k.is_string()) continue;
        const std::string key = k.get<std::string>();
        if (!store.HasKey(key)) {
            // An absent key is reported as null, which tells it apart from a key holding empty
            // text.
            values[key] = nullptr;
            continue;
        }
        // The store keeps its own types; an integer read falls back when the value is text.
        const int sentinel = -2147483647;
        const int asInt = store.GetInt(key, sentinel);
        if (asInt != sentinel) values[key] = asInt;
        else values[key] = store.GetString(key, "");
    }
    return Json{{"ok", true}, {"values", values}};
}

Json AutomationDriver::FindObject(const Json& c) {
    const std::string path = c.value("path", std::string());
    Object* o = host_.GetScene().Find(path);
    // Not finding the object is a valid answer, not an error, so a script can poll for one that
    // appears later.
    if (!o) return Json{{"ok", true}, {"found", false}};
    Json components = Json::array();
    for (auto& comp : o->Components()) components.push_back(comp->TypeName());
    const glm::vec3 p = o->GetTransform().Position();
    return Json{{"ok", true},
                {"found", true},
                {"active", o->ActiveInHierarchy()},
                {"activeSelf", o->ActiveSelf()},
                {"position", ToJson(p)},
                {"children", o->GetTransform().ChildCount()},
                {"components", components}};
}

}  // namespace gr
