#include "engine/ui/UiTree.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace gr {
namespace {

// Every canvas the walk reaches, enabled or not: whether it is drawn is read afterwards.
void CollectCanvases(Object& o, bool includeInactive, std::vector<Canvas*>& out) {
    if (!includeInactive && !o.ActiveSelf()) return;
    if (Canvas* c = o.GetComponent<Canvas>()) {
        // Nested canvases are inert: the subtree belongs to this one.
        out.push_back(c);
        return;
    }
    for (Transform* child : o.GetTransform().Children()) CollectCanvases(child->GetObject(), includeInactive, out);
}

// Mean of the two axis scales: sizes given in canvas units (corners, outlines, fonts) follow
// a uniformly scaled element exactly and a stretched one roughly.
float AxisMean(glm::vec2 s) { return (std::abs(s.x) + std::abs(s.y)) * 0.5f; }

// Components are scanned in place: these walks run for every element every frame.
template <typename T, typename Fn>
void ForEachEnabled(const Object& o, Fn&& fn) {
    for (const auto& c : o.Components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->enabled && !c->IsDestroyPending()) fn(*t);
}

bool TakesPointerAt(const Object& o, const PixelRect& rect, glm::vec2 point) {
    if (!rect.Contains(point)) return false;
    bool takes = false;
    ForEachEnabled<const Graphic>(o, [&](const Graphic& g) { takes = takes || g.raycastTarget; });
    return takes;
}

// The parent's rect is not checked before descending, so a child lying outside its parent can
// still be hit.
Object* HitInSubtree(Object& o, const LayoutFrame& frame, const Canvas& canvas, glm::vec2 point) {
    const auto& children = o.GetTransform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Object& child = (*it)->GetObject();
        if (!child.ActiveSelf()) continue;
        if (Object* hit = HitInSubtree(child, RectTransform::ChildFrame(child, frame), canvas, point)) return hit;
    }
    return TakesPointerAt(o, canvas.CanvasToScreen(frame.Rect()), point) ? &o : nullptr;
}

// Draw-only placement: drawn = offset + scale * laid-out pixels (a pressed button's shrink).
struct DrawState {
    const Canvas* canvas = nullptr;
    float pixelsPerUnit = 1.0f;
    glm::vec2 offset{0.0f};
    float scale = 1.0f;
    bool greyed = false;

    PixelRect Place(const PixelRect& r) const { return {offset + scale * r.min, offset + scale * r.max}; }
};

// The state is passed by value: a button's shrink and greying reach its subtree but not its
// siblings.
void EmitSubtree(Object& o, const LayoutFrame& frame, DrawState state, FrameDesc& out) {
    // The hooks run before any child frame is computed, so anchors they write, such as a slider's
    // fill, count in this same frame. This object's own frame was already computed by the caller.
    ForEachEnabled<IUiBeforeDrawHandler>(o, [](IUiBeforeDrawHandler& h) { h.OnBeforeUiDraw(); });
    PixelRect rect = state.Place(state.canvas->CanvasToScreen(frame.Rect()));
    const Button* b = nullptr;
    ForEachEnabled<const Button>(o, [&](const Button& found) { b = b ? b : &found; });
    if (b) {
        const float k = b->VisualScale();
        if (k != 1.0f) {
            const glm::vec2 c = rect.Center();
            // Scales about the centre c and folds the result into one offset and scale. From
            // offset 0 and scale 1, with c = 100 and k = 0.9, the offset becomes 10: 100 stays at
            // 100 and 50 lands on 55.
            state.offset = c + k * (state.offset - c);
            state.scale *= k;
            rect = {c + k * (rect.min - c), c + k * (rect.max - c)};
        }
        // Only ever switched on during the descent, so an interactable button inside a greyed one
        // is still drawn grey.
        if (!b->interactable && b->greyChildrenWhenDisabled) state.greyed = true;
    }
    // Canvas factor 2, button scale 0.9 and frame scale (1, 3), whose mean is 2, give 3.6 pixels
    // per unit.
    GraphicDraw draw{rect, state.pixelsPerUnit * state.scale * AxisMean(frame.scale), state.greyed};
    ForEachEnabled<const Graphic>(o, [&](const Graphic& g) { g.Emit(out, draw); });
    for (Transform* t : o.GetTransform().Children()) {
        Object& child = t->GetObject();
        if (child.ActiveSelf()) EmitSubtree(child, RectTransform::ChildFrame(child, frame), state, out);
    }
}

// Whether the object's name chain, read upwards, ends with the given path segments.
bool PathEndsWith(const Object& o, const std::vector<std::string>& segments) {
    // Compares from the last segment upwards. For "Panel/Button" the object must be named Button
    // and its direct parent Panel; running out of ancestors first is no match.
    const Object* cur = &o;
    for (auto it = segments.rbegin(); it != segments.rend(); ++it, cur = cur->Parent())
        if (!cur || cur->Name() != *it) return false;
    return true;
}

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Empty pieces are dropped, so "/Panel//Button/" gives Panel and Button.
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Hit order, so the element drawn on top comes first.
void CollectMatches(Object& o, const std::vector<std::string>& segments, std::vector<Object*>& out) {
    const auto& children = o.GetTransform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) CollectMatches((*it)->GetObject(), segments, out);
    if (PathEndsWith(o, segments)) out.push_back(&o);
}


// The walks that run every frame reuse one list per thread instead of building a new one.
std::vector<Canvas*>& CanvasScratch() {
    thread_local std::vector<Canvas*> scratch;
    return scratch;
}

// The canvases the walk over the shown objects reached, kept while the scene's structure stays
// the same: the walk visits every object of the level and the vehicle, every frame.
struct ReachedCanvases {
    const Scene* scene = nullptr;
    std::uint64_t version = 0;
    std::vector<Canvas*> walked;
    std::vector<Ref<Canvas>> canvases;
};

const std::vector<Ref<Canvas>>& ShownCanvases(const Scene& scene) {
    thread_local ReachedCanvases reached;
    if (reached.scene != &scene || reached.version != scene.StructureVersion()) {
        reached.walked.clear();
        for (Object* root : scene.Roots()) CollectCanvases(*root, false, reached.walked);
        reached.canvases.assign(reached.walked.begin(), reached.walked.end());
        reached.scene = &scene;
        reached.version = scene.StructureVersion();
    }
    return reached.canvases;
}

}  // namespace

void UiTree::Canvases(const Scene& scene, std::vector<Canvas*>& out, bool includeInactive) {
    out.clear();
    if (includeInactive) {
        for (Object* root : scene.Roots()) CollectCanvases(*root, true, out);
    } else {
        for (const Ref<Canvas>& r : ShownCanvases(scene))
            if (Canvas* c = r.Get(); c && c->enabled) out.push_back(c);
    }
    // Stable by sortOrder: canvases of equal order keep scene order. An insertion sort, since
    // there are a handful and the usual sort would take a buffer from the heap.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        for (; j > 0 && out[j - 1]->sortOrder > c->sortOrder; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

std::vector<Canvas*> UiTree::Canvases(const Scene& scene, bool includeInactive) {
    std::vector<Canvas*> out;
    Canvases(scene, out, includeInactive);
    return out;
}

UiTree::Hit UiTree::HitTest(const Scene& scene, glm::vec2 point) {
    std::vector<Canvas*>& canvases = CanvasScratch();
    Canvases(scene, canvases);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        if (Object* hit = HitInSubtree(canvas.GetObject(), canvas.RootFrame(), canvas, point)) return {hit, &canvas};
    }
    return {};
}

void UiTree::Emit(const Scene& scene, FrameDesc& frame) {
    std::vector<Canvas*>& canvases = CanvasScratch();
    Canvases(scene, canvases);
    for (Canvas* canvas : canvases) {
        DrawState state;
        state.canvas = canvas;
        state.pixelsPerUnit = canvas->ScaleFactor();
        EmitSubtree(canvas->GetObject(), canvas->RootFrame(), state, frame);
    }
}

Object* UiTree::Find(const Scene& scene, const std::string& path) {
    if (Object* exact = scene.Find(path)) return exact;
    const std::vector<std::string> segments = SplitPath(path);
    // PathEndsWith accepts any object for an empty list, so a path made only of slashes must stop
    // here.
    if (segments.empty()) return nullptr;
    std::vector<Object*> matches;
    std::vector<Canvas*> canvases = Canvases(scene, true);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) CollectMatches((*it)->GetObject(), segments, matches);
    for (Object* m : matches)
        if (m->ActiveInHierarchy()) return m;
    // Falling back to a hidden match lets callers tell hidden from missing, as ClickByPath does in
    // its log lines.
    return matches.empty() ? nullptr : matches.front();
}

// Defined here so that the FindHandler template in the header needs only a forward declaration of
// Canvas.
bool UiTree::IsRootCanvasObject(const Object& object) {
    const Canvas* c = object.GetComponent<Canvas>();
    return c && c->IsRoot();
}

}  // namespace gr
