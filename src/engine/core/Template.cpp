/*
 * Turns JSON files into live scene objects in two stages: Get reads a file, runs its folder's
 * compiler if there is one, and has Add type-check and cache the result; a build then walks the
 * cached JSON and makes objects. Buildable goes through the nested templates before the first
 * object is made, so refused content leaves nothing half built. One BuildContext travels through a
 * build with the current root and file name, which nested templates swap and restore. Deferred
 * references wait there until the tree stands, and are resolved before EndConstruction.
 */
#include "engine/core/Template.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <typeindex>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TemplateCheck.h"

namespace gr {
namespace fs = std::filesystem;

// Uses filename() and not stem(): path_ holds no ".json", so "prefabs/Body_1" gives "Body_1", and
// a name with a dot in it stays whole.
std::string Template::Name() const { return fs::path(path_).filename().string(); }

namespace {

// A leading '/' is refused because fs::path's operator/ lets an absolute right side replace the
// content folder. ".." is matched as plain text, so "a..b" is turned down as well as "../a".
bool SafeContentPath(const std::string& path) {
    return !path.empty() && path.find("..") == std::string::npos && path[0] != '/' && path.find('\\') == std::string::npos;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char may hold for non-ASCII bytes.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Collects deferred reference fields while one template (or scene file) is built.
class BuildContext : public FieldContext {
public:
    BuildContext(TemplateLibrary& lib, Scene& scene, std::string where) : where_(std::move(where)), lib_(lib), scene_(scene) {}

    // May read and compile a file in the middle of a build; the result is cached like that of any
    // other Get.
    const Template* FindTemplate(const std::string& path) override { return lib_.Get(path); }
    TemplateLibrary* LibraryForLaterLookUp(const std::string& path) override {
        return lib_.CompilesLater(path) ? &lib_ : nullptr;
    }
    // Stores the root of this moment with the callback, as currentRoot_ may have moved on to
    // another template by the time ResolveAll runs.
    void Defer(std::function<void(const Resolver&)> fn) override { pending_.push_back({currentRoot_, std::move(fn)}); }
    void Warn(const std::string& message) override { Log::Warning("{}: {}", where_, message); }

    // Where relative reference paths start. Null tells BuildEntry to make the next object it
    // builds the root.
    Object* currentRoot_ = nullptr;
    // The file whose entries are being read, so a warning names the file to fix.
    std::string where_;

    // Must run after the last object is built, so that a field can name an object that comes later
    // in the file. "/A/B" is looked up in the scene alone; "Arm/Hand" is tried below the entry's
    // root first, so each instance finds its own parts, and in the scene after that.
    void ResolveAll() {
        for (auto& p : pending_) {
            Object* root = p.root;
            p.fn([this, root](const std::string& path) -> Object* {
                if (!path.empty() && path[0] == '/') return scene_.Find(path);
                if (root)
                    if (Object* o = root->FindChild(path)) return o;
                return scene_.Find(path);
            });
        }
        pending_.clear();
    }

private:
    struct Pending {
        Object* root;
        std::function<void(const Resolver&)> fn;
    };
    TemplateLibrary& lib_;
    Scene& scene_;
    std::vector<Pending> pending_;
};

// Members the entry lacks leave the transform alone, so an instance keeps its template's pose
// except where the entry gives its own. Values replace and do not add up: a template at x = 1
// placed by an entry with x = 5 ends at local x = 5.
void ApplyPose(Object& o, const Json& e) {
    auto& t = o.GetTransform();
    if (e.contains("position")) t.localPosition = JsonVec3(e["position"], t.localPosition);
    if (e.contains("rotation")) t.localRotation = EulerDegrees(JsonVec3(e["rotation"]));
    if (e.contains("scale")) t.localScale = JsonVec3(e["scale"], t.localScale);
}

// Reads every member of `values` except "type" into `comp` through its field table; "enabled" is
// known to every component.
void ReadFields(Component& comp, const ComponentRegistry::Entry& entry, const Json& values, BuildContext& ctx) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key() == "type") continue;
        // The type's own table is asked first, so a type that lists a field called "enabled" reads
        // it itself and the general switch below does not apply.
        auto f = std::find_if(entry.fields.begin(), entry.fields.end(), [&](const FieldDesc& d) { return d.name == it.key(); });
        if (f == entry.fields.end() && it.key() == "enabled") {
            // Every component can start switched off (a collider that waits for its moment).
            if (it.value().is_boolean()) comp.enabled = it.value().get<bool>();
            else ctx.Warn("bad value for " + entry.name + ".enabled");
        } else if (f == entry.fields.end()) {
            ctx.Warn("unknown field " + entry.name + "." + it.key());
        } else if (!f->read(comp, it.value(), ctx)) {
            ctx.Warn("bad value for " + entry.name + "." + it.key());
        }
    }
}

// An entry without a known type costs one warning and is skipped; the object and its other
// components are still built.
void ReadComponent(Object& o, const Json& c, BuildContext& ctx) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        ctx.Warn("component entry without a type on " + o.Path());
        return;
    }
    const std::string type = c["type"].get<std::string>();
    const ComponentRegistry::Entry* entry = ComponentRegistry::Find(type);
    if (!entry) {
        ctx.Warn("unknown component type " + type + " on " + o.Path());
        return;
    }
    Component* comp = o.AddComponent(entry->create());
    ReadFields(*comp, *entry, c, ctx);
}

// "overrides": {"Type": {...}, "child/path:Type": {...}} sets fields of components the template
// already made on this instance. Each bad key is one warning; the other keys still apply.
void ApplyOverrides(Object& instance, const Json& overrides, BuildContext& ctx) {
    if (!overrides.is_object()) {
        ctx.Warn("overrides of " + instance.Path() + " is not an object");
        return;
    }
    // References in override values resolve against the instance, as the template's own do.
    Object* savedRoot = ctx.currentRoot_;
    ctx.currentRoot_ = &instance;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        // Splits at the last colon: "Arm/Hand:Light" gives path "Arm/Hand" and type "Light",
        // "a:b:Light" gives path "a:b", and a bare "Light" means the instance itself.
        const size_t colon = key.rfind(':');
        const std::string path = colon == std::string::npos ? "" : key.substr(0, colon);
        const std::string type = colon == std::string::npos ? key : key.substr(colon + 1);
        const ComponentRegistry::Entry* entry = ComponentRegistry::Find(type);
        if (!entry) {
            ctx.Warn("override names unknown component type " + type + " on " + instance.Path());
            continue;
        }
        Object* target = path.empty() ? &instance : instance.FindChild(path);
        if (!target) {
            ctx.Warn("override names no child " + path + " of " + instance.Path());
            continue;
        }
        Component* comp = nullptr;
        for (auto& c : target->Components()) {
            const Component& candidate = *c;  // typeid of a plain reference: no side effect to warn about
            // Compares the exact dynamic type, so a derived class does not match its base. The
            // loop stops at the first match, so with two components of one type on an object only
            // the first can be overridden.
            if (std::type_index(typeid(candidate)) == entry->type) {
                comp = c.get();
                break;
            }
        }
        if (!comp) {
            ctx.Warn("override names no " + type + " on " + target->Path());
            continue;
        }
        if (!it.value().is_object()) {
            ctx.Warn("override " + key + " of " + instance.Path() + " is not an object");
            continue;
        }
        ReadFields(*comp, *entry, it.value(), ctx);
    }
    // The caller goes on reading its own components after this, and their references belong to the
    // outer root.
    ctx.currentRoot_ = savedRoot;
}

Object* BuildEntry(TemplateLibrary& lib, Scene& scene, const Json& e, Object* parent, BuildContext& ctx, int depth);

// Gives the nested template a root and a warning name of its own, then restores the caller's. With
// the root cleared, the template's top object becomes the root, so its references search its own
// children before the rest of the scene.
Object* BuildFromTemplate(TemplateLibrary& lib, Scene& scene, const Template& tpl, Object* parent, BuildContext& ctx,
                          int depth) {
    Object* savedRoot = ctx.currentRoot_;
    std::string savedWhere = std::exchange(ctx.where_, tpl.Path());
    ctx.currentRoot_ = nullptr;
    Object* o = BuildEntry(lib, scene, tpl.Data(), parent, ctx, depth + 1);
    ctx.currentRoot_ = savedRoot;
    ctx.where_ = std::move(savedWhere);
    return o;
}

// Returns null when the entry yields no object, and its children are then skipped too; the loop
// over siblings ignores the null and carries on. Both nesting and children add to depth, so a
// template that names itself ends at depth 33 instead of overflowing the stack.
Object* BuildEntry(TemplateLibrary& lib, Scene& scene, const Json& e, Object* parent, BuildContext& ctx, int depth) {
    if (depth > 32) {
        ctx.Warn("templates nested too deep (a cycle?)");
        return nullptr;
    }
    if (!e.is_object()) return nullptr;
    Object* o = nullptr;
    if (e.contains("template") && e["template"].is_string()) {
        const Template* inner = lib.Get(e["template"].get<std::string>());
        if (!inner) return nullptr;
        o = BuildFromTemplate(lib, scene, *inner, parent, ctx, depth);
        if (!o) return nullptr;
        if (e.contains("overrides")) ApplyOverrides(*o, e["overrides"], ctx);
    } else {
        o = scene.CreateObject(e.value("name", std::string("Object")), parent);
    }
    // Has to come before the components are read, since Defer records this root. It is still null
    // only for the top entry of a file; entries below keep the root already set.
    if (!ctx.currentRoot_) ctx.currentRoot_ = o;
    // From here on the entry's members go on top of what a nested template made: name and tag
    // replace, while components and children are added to the template's own.
    if (e.contains("name") && e["name"].is_string()) o->SetName(e["name"].get<std::string>());
    if (e.contains("tag") && e["tag"].is_string()) o->tag = e["tag"].get<std::string>();
    if (e.contains("survivesLoads") && e["survivesLoads"].is_boolean()) o->survivesLoads = e["survivesLoads"].get<bool>();
    ApplyPose(*o, e);
    if (e.contains("components") && e["components"].is_array())
        for (auto& c : e["components"]) ReadComponent(*o, c, ctx);
    if (e.contains("children") && e["children"].is_array())
        for (auto& child : e["children"]) BuildEntry(lib, scene, child, o, ctx, depth + 1);
    // Hidden last, so the children above were built under an active parent without side effects.
    if (e.contains("active") && e["active"].is_boolean()) o->SetActive(e["active"].get<bool>());
    return o;
}

}  // namespace

TemplateLibrary::TemplateLibrary(std::string contentDir) : contentDir_(std::move(contentDir)) {}

namespace {

// A local static is constructed on first use, so SetCompiler also works from another file's static
// initialiser, whatever the order of initialisation.
std::map<std::string, TemplateLibrary::Compiler>& Compilers() {
    static std::map<std::string, TemplateLibrary::Compiler> compilers;
    return compilers;
}

// Only the first segment counts: "Prefabs/a/b" looks up "prefabs". A path without a slash has no
// compiler.
const TemplateLibrary::Compiler* CompilerFor(const std::string& path) {
    const auto slash = path.find('/');
    if (slash == std::string::npos) return nullptr;
    auto it = Compilers().find(Lower(path.substr(0, slash)));
    return it == Compilers().end() ? nullptr : &it->second;
}

}  // namespace

// Setting a folder again replaces its compiler, but templates already cached are not compiled
// anew.
void TemplateLibrary::SetCompiler(const std::string& folder, Compiler compiler) { Compilers()[Lower(folder)] = std::move(compiler); }

bool TemplateLibrary::CompilesLater(const std::string& path) const {
    return CompilerFor(path) != nullptr && cache_.count(path) == 0 && refused_.count(path) == 0 && missing_.count(path) == 0;
}

// Requires pending to be set. It is cleared whatever Get returns, so a failed look-up leaves tpl
// null and is not repeated.
void TemplateRef::Resolve() const {
    TemplateLibrary* library = pending;
    pending = nullptr;
    tpl = library->Get(path);
}

// Adding a path again destroys the Template cached under it, even when the new data is refused, so
// pointers from an earlier Get or Add of that path must not be used afterwards.
const Template* TemplateLibrary::Add(const std::string& path, Json data) {
    if (std::optional<std::string> error = FindTemplateTypeError(data)) {
        Log::Error("{}.json: {}", path, *error);
        cache_.erase(path);
        refused_.insert(path);
        return nullptr;
    }
    // A cached path must be in neither set: BuildableEntry and CompilesLater read them as the
    // record of failures.
    refused_.erase(path);
    missing_.erase(path);
    auto& slot = cache_[path];
    slot = std::make_unique<Template>(path, std::move(data));
    return slot.get();
}

const Template* TemplateLibrary::Get(const std::string& path) {
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second.get();
    if (refused_.count(path) || missing_.count(path)) return nullptr;
    if (!SafeContentPath(path)) {
        Log::Warning("template path rejected: {}", path);
        // Recorded as missing and not as refused, so a template that names this path can still be
        // built, without that entry.
        missing_.insert(path);
        return nullptr;
    }
    std::ifstream in(fs::path(contentDir_) / (path + ".json"));
    if (!in) {
        Log::Warning("template not found: {}", path);
        missing_.insert(path);
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto json = ParseJson(ss.str());
    if (!json) {
        Log::Warning("template is not valid JSON: {}", path);
        // Refused, unlike a missing file: Buildable will turn down whatever names this path.
        refused_.insert(path);
        return nullptr;
    }
    // The compiler gets the library and may Get other templates. Its own path is not recorded
    // anywhere until it is done, so asking for that one would start the same compile again.
    if (const Compiler* compile = CompilerFor(path)) {
        try {
            json = (*compile)(*json, path, *this);
        } catch (const Json::exception& e) {
            // A compiler that read a member of the wrong type; the file is refused, not the run.
            Log::Error("{}.json: {}", path, e.what());
            // After a throw json still holds the uncompiled source, which would otherwise go on to
            // Add as if it were template JSON.
            json.reset();
        }
        if (!json) {
            refused_.insert(path);
            return nullptr;
        }
    }
    return Add(path, std::move(*json));
}

// Walks templates and children as the builder will, loading nested templates on the way. Get
// returns null for missing and refused alike; the refused_ test tells them apart, and only a
// refusal stops the build.
bool TemplateLibrary::BuildableEntry(const Json& e, int depth) {
    if (depth > 32 || !e.is_object()) return true;  // the builder reports these itself
    if (e.contains("template") && e["template"].is_string()) {
        const std::string path = e["template"].get<std::string>();
        if (const Template* inner = Get(path)) {
            if (!BuildableEntry(inner->Data(), depth + 1)) return false;
        } else if (refused_.count(path)) {
            return false;
        }
    }
    if (e.contains("children") && e["children"].is_array())
        for (const Json& child : e["children"])
            if (!BuildableEntry(child, depth + 1)) return false;
    return true;
}

bool TemplateLibrary::Buildable(const Template& tpl) {
    const Json& data = tpl.Data();
    // Templates made outside Add were never checked.
    if (std::optional<std::string> error = FindTemplateTypeError(data)) {
        Log::Error("{}.json: {}", tpl.Path(), *error);
        return false;
    }
    if (data.is_object() && data.contains("objects")) {
        for (const Json& e : data["objects"])
            if (!BuildableEntry(e, 1)) return false;
        return true;
    }
    return BuildableEntry(data, 0);
}

// Takes one folder name directly under the content folder; "a/b" matches nothing, as it is
// compared with single names. Files that fail to load are left out of the result.
std::vector<const Template*> TemplateLibrary::LoadAll(const std::string& folder) {
    std::vector<const Template*> out;
    if (!SafeContentPath(folder)) return out;
    std::error_code ec;
    fs::path dir;
    for (auto& entry : fs::directory_iterator(contentDir_, ec))
        if (entry.is_directory() && Lower(entry.path().filename().string()) == Lower(folder)) dir = entry.path();
    if (dir.empty()) {
        Log::Warning("no content folder {}", folder);
        return out;
    }
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // directory_iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    // Uses the folder's spelling on disk, not the caller's: cache keys are case-sensitive, so
    // "PREFABS" and "prefabs" would otherwise cache the same file twice.
    const std::string prefix = dir.filename().string() + "/";
    for (auto& n : names)
        if (const Template* t = Get(prefix + n)) out.push_back(t);
    return out;
}

Object* TemplateLibrary::Instantiate(Scene& scene, const Template& tpl, Object* parent, const glm::vec3* position,
                                     const glm::quat* rotation) {
    // Checked before BeginConstruction, so this early return leaves no construction open.
    if (!Buildable(tpl)) return nullptr;
    scene.BeginConstruction();
    BuildContext ctx(*this, scene, tpl.Path());
    Object* root = BuildEntry(*this, scene, tpl.Data(), parent, ctx, 0);
    // A given pose is in world space and replaces the one from the template; a null pointer keeps
    // the template's, relative to the parent.
    if (root && position) root->GetTransform().SetPosition(*position);
    if (root && rotation) root->GetTransform().SetRotation(*rotation);
    ctx.ResolveAll();
    // Reached with a null root as well, to close the BeginConstruction above.
    scene.EndConstruction(root);
    return root;
}

bool TemplateLibrary::InstantiateScene(Scene& scene, const Template& tpl) {
    const Json& data = tpl.Data();
    if (!data.contains("objects") || !data["objects"].is_array()) {
        Log::Error("scene file {} has no objects", tpl.Path());
        return false;
    }
    if (!Buildable(tpl)) return false;
    scene.BeginConstruction();
    BuildContext ctx(*this, scene, tpl.Path());
    std::vector<Object*> roots;
    for (auto& e : data["objects"]) {
        // Each top-level entry is its own root, so the same relative path in two entries finds
        // each one's own child first.
        ctx.currentRoot_ = nullptr;
        if (Object* o = BuildEntry(*this, scene, e, nullptr, ctx, 0)) roots.push_back(o);
    }
    // One pass after the whole list, so the first entry can refer to an object of the last.
    ctx.ResolveAll();
    scene.EndConstruction(nullptr);
    // All creation hooks of the scene run here, before any first-frame hook.
    for (Object* r : roots) scene.RunCreationHooks(*r);
    // Also true when single entries were skipped, for example because their template is missing.
    return true;
}

}  // namespace gr
