#pragma once
#include <map>
#include <string>

#include "app/lib/AutomationDriver.h"
#include "engine/core/Json.h"

namespace gr {

class Scene;

// The automation driver's view of the game: level, coins, outcome, grid, vehicle, shop.
Json DescribeGameState(Scene& scene);
// Game-specific automation commands (start the drive, click a shop item, ...).
std::map<std::string, AutomationDriver::Handler> GameAutomationCommands(Scene& scene);

}  // namespace gr
