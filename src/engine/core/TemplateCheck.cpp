/*
 * Walks template JSON depth first and returns the first type error as text, or an empty optional
 * when none is found. FindTemplateTypeError picks the starting point, CheckEntry goes through an
 * entry's members, and CheckMember tests one of them by key, calling CheckEntry again for
 * children. The path text grows on the way down, and an error is handed straight up, which ends
 * the walk.
 */
#include "engine/core/TemplateCheck.h"

#include <cmath>
#include <limits>

namespace gr {
namespace {

constexpr int kMaxDepth = 32;  // as deep as the builder goes

using Error = std::optional<std::string>;

Error Must(const std::string& where, const char* what) { return where + " must be " + what; }

// The value is read as a double and then held to float range: 1e39 is a valid JSON number but
// above the float limit of about 3.4e38, so it is refused.
bool IsFloat(const Json& j) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    return std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max());
}

Error CheckVec3(const Json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) return Must(where, "an array of 3 numbers");
    for (const Json& v : j)
        if (!IsFloat(v)) return Must(where, "an array of 3 numbers");
    return std::nullopt;
}

Error CheckEntry(const Json& e, const std::string& where, int depth);

Error CheckMember(const Json& e, const std::string& key, const std::string& where, int depth) {
    const Json& v = e[key];
    // An empty path means the template's root, so its members are named without a leading dot.
    const std::string at = where.empty() ? key : where + "." + key;
    if (key == "name" || key == "tag" || key == "template") return v.is_string() ? Error() : Must(at, "a string");
    if (key == "active" || key == "survivesLoads") return v.is_boolean() ? Error() : Must(at, "true or false");
    if (key == "position" || key == "rotation" || key == "scale") return CheckVec3(v, at);
    if (key == "components") {
        if (!v.is_array()) return Must(at, "an array");
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string ci = at + "[" + std::to_string(i) + "]";
            if (!v[i].is_object()) return Must(ci, "an object");
            // The contains test must come first, so that a missing type is reported here instead
            // of being looked up.
            if (!v[i].contains("type") || !v[i]["type"].is_string()) return Must(ci + ".type", "a string");
        }
        return std::nullopt;
    }
    if (key == "children") {
        if (!v.is_array()) return Must(at, "an array");
        for (size_t i = 0; i < v.size(); ++i)
            if (Error err = CheckEntry(v[i], at + "[" + std::to_string(i) + "]", depth + 1)) return err;
        return std::nullopt;
    }
    return std::nullopt;  // "overrides" warns per key while built; others are notes or a compiler's
}

Error CheckEntry(const Json& e, const std::string& where, int depth) {
    // Tested before recursing further, which bounds the stack. A template's root has depth 0, so
    // entries at depth 32 still pass and those at 33 are refused.
    if (depth > kMaxDepth) return Must(where, "nested less deeply");
    if (!e.is_object()) return Must(where.empty() ? std::string("the file") : where, "an object");
    for (auto it = e.begin(); it != e.end(); ++it)
        if (Error err = CheckMember(e, it.key(), where, depth)) return err;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FindTemplateTypeError(const Json& data) {
    // Having "objects" is what selects the scene form; the other members beside it are then not
    // checked.
    if (data.is_object() && data.contains("objects")) {
        const Json& objects = data["objects"];
        if (!objects.is_array()) return Must("objects", "an array");
        for (size_t i = 0; i < objects.size(); ++i)
            if (Error err = CheckEntry(objects[i], "objects[" + std::to_string(i) + "]", 1)) return err;
        return std::nullopt;
    }
    return CheckEntry(data, "", 0);
}

}  // namespace gr
