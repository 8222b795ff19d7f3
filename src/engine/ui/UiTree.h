#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/render/FrameDesc.h"

namespace gr {

class Canvas;
class Scene;

// Walks a scene's canvases. Draw order: canvases by ascending sortOrder (scene order among
// equals), and within one canvas depth first, parents before children, siblings in order; so
// the last sibling is drawn on top. Hit order is the exact reverse: the topmost canvas first,
// and within it later siblings (and their subtrees) before earlier ones, children before their
// parent. Only active objects and enabled components take part.
class UiTree {
public:
    struct Hit {
        Object* object = nullptr;
        Canvas* canvas = nullptr;
        explicit operator bool() const { return object != nullptr; }
    };

    // Root canvases in draw order; with includeInactive also hidden or disabled ones.
    static std::vector<Canvas*> Canvases(const Scene& scene, bool includeInactive = false);
    // The same into `out` (cleared first), for callers that keep the list between frames.
    static void Canvases(const Scene& scene, std::vector<Canvas*>& out, bool includeInactive = false);
    // The topmost element under a screen point with a graphic that takes pointer input.
    static Hit HitTest(const Scene& scene, glm::vec2 screenPoint);
    static void Emit(const Scene& scene, FrameDesc& frame);
    // A scene path ("Root/Child"), else the topmost element below any canvas whose path ends in
    // `path` (a name, or "Panel/Button"); shown elements are preferred over hidden ones.
    static Object* Find(const Scene& scene, const std::string& path);

    // The first handler of type H on `from` or its ancestors, up to its root canvas's object.
    // With requireActive, handlers on hidden objects or disabled components are passed over;
    // without it only disabled ones are.
    template <typename H>
    static H* FindHandler(Object* from, bool requireActive = true) {
        for (Object* o = from; o; o = o->Parent()) {
            if (!requireActive || o->ActiveInHierarchy())
                for (const auto& c : o->Components())
                    if (auto* h = dynamic_cast<H*>(c.get()); h && c->enabled && !c->IsDestroyPending()) return h;
            if (IsRootCanvasObject(*o)) break;
        }
        return nullptr;
    }

    // The object of a handler found by FindHandler (handlers are components).
    template <typename H>
    static Object* OwnerOf(H* handler) {
        auto* c = dynamic_cast<Component*>(handler);
        return c ? &c->GetObject() : nullptr;
    }

private:
    static bool IsRootCanvasObject(const Object& object);
};

}  // namespace gr
