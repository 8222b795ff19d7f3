#pragma once
#include <optional>
#include <string>

#include "engine/core/Json.h"

namespace gr {

class TemplateLibrary;

// Turns a level as authored in content/levels (a theme, a segment list for the ground and the
// objects placed along it, docs/levels.md) into the level template the level selection builds:
// the Level root with the theme's sky and music, the Track with its profile and gaps, the finish,
// the placed objects standing on the surface, a bridge over every bridged gap, and the theme's
// scenery. A file without "track" is taken as a template already.
class LevelCompiler {
public:
    static std::optional<Json> Compile(const Json& source, const std::string& path, TemplateLibrary& library);
    // Makes every template library compile the files under levels/ at load.
    static void Install();
};

}  // namespace gr
