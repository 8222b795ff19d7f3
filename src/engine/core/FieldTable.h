#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace gr {

class Component;
class Object;
class Template;
class TemplateLibrary;

// A reference to a template by its content path ("prefabs/Body_1"). One read from a template
// that names compiled content (a level) is looked up at its first use: a list of every level then
// costs nothing until a level is chosen.
struct TemplateRef {
    mutable const Template* tpl = nullptr;
    const Template* Get() const {
        if (pending) Resolve();
        return tpl;
    }
    explicit operator bool() const { return Get() != nullptr; }

    // Set by the field reader; the library outlives the objects built from it.
    mutable TemplateLibrary* pending = nullptr;
    std::string path;

private:
    void Resolve() const;
};

// What a field reader may need while a template is being built: the library for template
// references, and deferred resolution of object paths once the whole tree exists.
class FieldContext {
public:
    using Resolver = std::function<Object*(const std::string& path)>;
    virtual ~FieldContext() = default;
    virtual const Template* FindTemplate(const std::string& path) = 0;
    // The library to look a compiled template up in later, or null to look it up now.
    virtual TemplateLibrary* LibraryForLaterLookUp(const std::string& path) { (void)path; return nullptr; }
    virtual void Defer(std::function<void(const Resolver&)> fn) = 0;
    virtual void Warn(const std::string& message) = 0;
};

// Declared but not defined, so registering a member of a type without a codec fails to compile
// instead of being ignored at run time.
template <typename F, typename = void>
struct FieldCodec;

template <>
struct FieldCodec<int> {
    static bool Read(int& v, const Json& j, FieldContext&) {
        // A whole float passes and a fraction does not: 3.0 is stored as 3, while 3.5 returns
        // false and leaves v alone.
        const std::optional<int> n = JsonInt(j);
        if (!n) return false;
        v = *n;
        return true;
    }
};
template <>
struct FieldCodec<float> {
    static bool Read(float& v, const Json& j, FieldContext&) {
        const std::optional<float> f = JsonFloat(j);
        if (!f) return false;
        v = *f;
        return true;
    }
};
template <>
struct FieldCodec<bool> {
    static bool Read(bool& v, const Json& j, FieldContext&) {
        if (!j.is_boolean()) return false;
        v = j.get<bool>();
        return true;
    }
};
template <>
struct FieldCodec<std::string> {
    static bool Read(std::string& v, const Json& j, FieldContext&) {
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    }
};
template <>
struct FieldCodec<glm::vec2> {
    static bool Read(glm::vec2& v, const Json& j, FieldContext&) {
        if (!j.is_array() || j.size() < 2) return false;
        // The current value is the fallback, so an array holding something other than numbers
        // leaves the default set by the component's constructor.
        v = JsonVec2(j, v);
        return true;
    }
};
template <>
struct FieldCodec<glm::vec3> {
    static bool Read(glm::vec3& v, const Json& j, FieldContext&) {
        if (!j.is_array() || j.size() < 3) return false;
        v = JsonVec3(j, v);
        return true;
    }
};
template <>
struct FieldCodec<glm::vec4> {
    static bool Read(glm::vec4& v, const Json& j, FieldContext&) {
        // Three elements are enough because JsonVec4 fills in w as 1: [0.5, 0.5, 0.5] becomes
        // (0.5, 0.5, 0.5, 1).
        if (!j.is_array() || j.size() < 3) return false;
        v = JsonVec4(j, v);
        return true;
    }
};
template <>
struct FieldCodec<TemplateRef> {
    static bool Read(TemplateRef& v, const Json& j, FieldContext& ctx) {
        if (j.is_null()) {
            v.tpl = nullptr;
            return true;
        }
        if (!j.is_string()) return false;
        v.pending = ctx.LibraryForLaterLookUp(j.get<std::string>());
        if (v.pending) {
            v.tpl = nullptr;
            v.path = j.get<std::string>();
            return true;
        }
        v.tpl = ctx.FindTemplate(j.get<std::string>());
        if (!v.tpl) ctx.Warn("no template " + j.get<std::string>());
        return true;
    }
};
template <typename T>
struct FieldCodec<std::vector<T>> {
    // Replaces the whole list instead of appending. A bad element stops the read, with the
    // elements before it already overwritten.
    static bool Read(std::vector<T>& v, const Json& j, FieldContext& ctx) {
        if (!j.is_array()) return false;
        v.resize(j.size());  // sized first: deferred references keep pointing at stable elements
        for (size_t i = 0; i < j.size(); ++i)
            if (!FieldCodec<T>::Read(v[i], j[i], ctx)) return false;
        return true;
    }
};

// Ref fields name an object by path; Ref<Component type> takes that object's component.
template <typename T>
struct FieldCodec<Ref<T>> {
    static bool Read(Ref<T>& v, const Json& j, FieldContext& ctx) {
        if (j.is_null()) {
            v.Reset();
            return true;
        }
        if (!j.is_string()) return false;
        const std::string path = j.get<std::string>();
        // The callback holds v and ctx by reference, so the component must stay at its address,
        // and the context alive, until the deferred calls have run. The path is copied because the
        // JSON may be gone by then.
        ctx.Defer([&v, path, &ctx](const FieldContext::Resolver& resolve) {
            Object* o = resolve(path);
            if (!o) {
                ctx.Warn("unresolved reference " + path);
                return;
            }
            if constexpr (std::is_same_v<T, Object>) {
                v.Reset(o);
            } else {
                // GetComponent returns null when the object lacks a T, which leaves the Ref empty
                // and leads to the warning.
                v.Reset(o->template GetComponent<T>());
                if (!v) ctx.Warn("no such component at " + path);
            }
        });
        return true;
    }
};

struct FieldDesc {
    std::string name;
    // The component passed in must really be of the class whose table made this reader, since the
    // cast inside is unchecked.
    std::function<bool(Component&, const Json&, FieldContext&)> read;
};

// The serialisable fields of one component class; filled once by T::Fields(FieldTable<T>&).
template <typename T>
class FieldTable {
public:
    // B is deduced separately from T because the address of an inherited member has the base class
    // in its type; this lets a class list fields it inherits.
    template <typename F, typename B>
    FieldTable& Field(const char* name, F B::*member) {
        static_assert(std::is_base_of_v<B, T>, "field of an unrelated class");
        fields_.push_back({name, [member](Component& c, const Json& j, FieldContext& ctx) {
                               return FieldCodec<F>::Read(static_cast<T&>(c).*member, j, ctx);
                           }});
        return *this;
    }
    // Mutable so that the registry can move the finished list out, which leaves this table spent.
    std::vector<FieldDesc>& Fields() { return fields_; }

private:
    std::vector<FieldDesc> fields_;
};

}  // namespace gr
