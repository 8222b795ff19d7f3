// Content as the game reads it: the input is taken as a template, as a scene file and as a level
// (compiled the way levels/ files are), and built into a scene. A refused file builds nothing;
// an accepted one builds without crashing. Templates and themes it names come from the content
// folder.
#include <cstdint>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "game/LevelCompiler.h"

namespace {

// One field of every kind the field tables read.
class Probe : public gr::Component {
public:
    int count = 0;
    float length = 0.0f;
    bool on = false;
    std::string label;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    std::vector<int> list;
    std::vector<glm::vec3> points;
    gr::TemplateRef prefab;
    gr::Ref<gr::Object> target;
    static void Fields(gr::FieldTable<Probe>& t) {
        t.Field("count", &Probe::count).Field("length", &Probe::length).Field("on", &Probe::on).Field("label", &Probe::label)
            .Field("v2", &Probe::v2).Field("v3", &Probe::v3).Field("v4", &Probe::v4).Field("list", &Probe::list)
            .Field("points", &Probe::points).Field("prefab", &Probe::prefab).Field("target", &Probe::target);
    }
};

gr::TemplateLibrary& Library() {
    static gr::TemplateLibrary library(GR_CONTENT_DIR);
    return library;
}

void Build(gr::TemplateLibrary& lib, const std::string& path, const gr::Json& json) {
    const gr::Template* tpl = lib.Add(path, json);
    if (!tpl) return;
    gr::Scene scene(&lib);
    if (tpl->Data().contains("objects")) lib.InstantiateScene(scene, *tpl);
    else lib.Instantiate(scene, *tpl, nullptr, nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gr::Log::ClearSinks();
    gr::ComponentRegistry::Register<Probe>("Probe");
    gr::LevelCompiler::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<gr::Json> json = gr::ParseJson(std::string(reinterpret_cast<const char*>(data), size));
    if (!json) return 0;
    gr::TemplateLibrary& lib = Library();
    Build(lib, "fuzz/Input", *json);
    try {
        if (std::optional<gr::Json> level = gr::LevelCompiler::Compile(*json, "levels/Fuzz", lib)) Build(lib, "levels/Fuzz", *level);
    } catch (const gr::Json::exception&) {
        // The library catches a compiler's type errors when it loads a file (one line, the file
        // refused); calling the compiler directly sees them, and that is all right.
    }
    return 0;
}
