#pragma once
#include <map>
#include <string>

#include "app/lib/AutomationDriver.h"
#include "engine/core/Json.h"

namespace gr {

class Input;
class Scene;

// The vehicle as the automation driver sees it:
//   "phase":    "build" before the start, "drive" after it, "won" or "lost" once the level is
//               decided (the outcome that was accepted first);
//   "position": the reference point [x, y, z] the camera follows; "speed": metres per second;
//   "parts", "blocks", "wheels", "fans": counts in the vehicle's part list;
//   "finishX": where the finish stands, or null; "jointCount": joints holding the parts.
Json DescribeVehicle(Scene& scene);

// Vehicle commands for the automation driver:
//   "start": ends the build phase as the start button does (through the screens when they are
//     there, else through the game controller); refused once the drive has begun.
//   "drive" {"hold": true|false}: holds or releases the W key, which drives every wheel and fan
//     from the next frame on for as long as it is held.
// Both reply with the vehicle's description under "vehicle".
std::map<std::string, AutomationDriver::Handler> VehicleAutomationCommands(Scene& scene, Input& input);

}  // namespace gr
