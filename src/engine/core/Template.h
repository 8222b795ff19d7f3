#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace gr {

class Object;
class Scene;

// A tree of objects with components and their field values, as stored in content/ (JSON).
class Template {
public:
    Template(std::string path, Json data) : path_(std::move(path)), data_(std::move(data)) {}
    const std::string& Path() const { return path_; }
    // The file name without folder and extension.
    std::string Name() const;
    const Json& Data() const { return data_; }

private:
    std::string path_;
    Json data_;
};

// Loads templates from the content folder on first use and builds them into a scene.
class TemplateLibrary {
public:
    // Turns a file's JSON into template JSON before it is cached, so a content folder can be
    // authored in a compact form of its own. None means the file cannot be used (the compiler
    // logs why).
    using Compiler = std::function<std::optional<Json>(const Json& source, const std::string& path, TemplateLibrary& library)>;

    explicit TemplateLibrary(std::string contentDir);

    // Class-wide: every library compiles the files of `folder` (the first path segment) with it.
    static void SetCompiler(const std::string& folder, Compiler compiler);
    // True for a path whose file is compiled and not yet looked up: a reference to it can wait
    // for its first use (a missing or refused file then logs at that point).
    bool CompilesLater(const std::string& path) const;

    const std::string& ContentDir() const { return contentDir_; }
    // "prefabs/Body_1" -> content/prefabs/Body_1.json; null (and one log line) when missing or bad.
    // A path that failed is not read again: later calls return null quietly.
    const Template* Get(const std::string& path);
    // Every template in a folder, in file-name order. Folder names are matched case-insensitively.
    std::vector<const Template*> LoadAll(const std::string& folder);
    // Registers a template from memory (tests, generated content). Null, with one error line
    // naming the file and the member, when a member the builder reads has the wrong JSON type.
    const Template* Add(const std::string& path, Json data);
    // False when `tpl` or a template it names (at any depth) was refused for its content, so
    // that building it would leave it half made. A missing template is not a refusal: the
    // builder skips it with a warning, as it always has.
    bool Buildable(const Template& tpl);

    Object* Instantiate(Scene& scene, const Template& tpl, Object* parent, const glm::vec3* position,
                        const glm::quat* rotation);
    // A scene file: {"objects": [ ...object entries... ]}; builds every entry as a root, or
    // nothing (false) when it is not Buildable.
    bool InstantiateScene(Scene& scene, const Template& tpl);

private:
    bool BuildableEntry(const Json& entry, int depth);

    std::string contentDir_;
    std::map<std::string, std::unique_ptr<Template>> cache_;
    std::set<std::string> missing_;
    std::set<std::string> refused_;
};

}  // namespace gr
