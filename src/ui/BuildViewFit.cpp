#include "ui/BuildViewFit.h"

#include <algorithm>
#include <set>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/CameraComponent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "vehicle/Construction.h"

namespace gr {
namespace {

bool Overlaps(const PixelRect& a, const PixelRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

PixelRect BuildViewFit::FreeRect(glm::vec2 screen, const std::vector<PixelRect>& obstacles, float aspect) {
    // Every edge of the best free rectangle lies on the screen's edge or on an obstacle's edge, so
    // trying those edges finds it; a handful of elements keeps this to a few thousand tries.
    std::set<float> xs{0.0f, screen.x}, ys{0.0f, screen.y};
    for (const PixelRect& o : obstacles) {
        xs.insert(std::clamp(o.min.x, 0.0f, screen.x));
        xs.insert(std::clamp(o.max.x, 0.0f, screen.x));
        ys.insert(std::clamp(o.min.y, 0.0f, screen.y));
        ys.insert(std::clamp(o.max.y, 0.0f, screen.y));
    }
    const std::vector<float> vx(xs.begin(), xs.end()), vy(ys.begin(), ys.end());
    PixelRect best{{0.0f, 0.0f}, screen};
    float bestScale = -1.0f;
    for (std::size_t x0 = 0; x0 < vx.size(); ++x0)
        for (std::size_t x1 = x0 + 1; x1 < vx.size(); ++x1)
            for (std::size_t y0 = 0; y0 < vy.size(); ++y0)
                for (std::size_t y1 = y0 + 1; y1 < vy.size(); ++y1) {
                    const PixelRect r{{vx[x0], vy[y0]}, {vx[x1], vy[y1]}};
                    // Content of this aspect drawn as big as fits: its height on screen.
                    const float scale = std::min(r.Size().x / aspect, r.Size().y);
                    if (scale <= bestScale) continue;
                    if (std::any_of(obstacles.begin(), obstacles.end(), [&](const PixelRect& o) { return Overlaps(r, o); }))
                        continue;
                    best = r;
                    bestScale = scale;
                }
    return best;
}

std::vector<PixelRect> BuildViewFit::Obstacles() const {
    std::vector<PixelRect> out;
    for (const Ref<Object>& ref : keepClear)
        if (const Object* element = ref.Get(); element && element->ActiveInHierarchy()) AddObstacle(*element, out);
    for (const Ref<Object>& ref : keepClearHidden)
        if (const Object* element = ref.Get()) AddObstacle(*element, out);
    // The strips a notch or a rounded corner may hide are no room for the grid either.
    if (const UiSystem* ui = GetScene().Get<UiSystem>()) {
        const glm::vec2 screen = ui->ScreenSize();
        const glm::vec4 inset = ui->SafeArea();  // left, top, right, bottom
        if (inset.x > 0.0f) out.push_back({{0.0f, 0.0f}, {inset.x, screen.y}});
        if (inset.y > 0.0f) out.push_back({{0.0f, 0.0f}, {screen.x, inset.y}});
        if (inset.z > 0.0f) out.push_back({{screen.x - inset.z, 0.0f}, {screen.x, screen.y}});
        if (inset.w > 0.0f) out.push_back({{0.0f, screen.y - inset.w}, {screen.x, screen.y}});
    }
    return out;
}

void BuildViewFit::AddObstacle(const Object& element, std::vector<PixelRect>& out) const {
    const UiSystem* ui = GetScene().Get<UiSystem>();
    std::optional<PixelRect> rect = ui ? ui->ScreenRectOf(element) : std::nullopt;
    if (!rect || rect->Empty()) return;
    const Canvas* canvas = Canvas::RootOf(element);
    const float pad = margin * (canvas ? canvas->ScaleFactor() : 1.0f);
    rect->min -= glm::vec2(pad);
    rect->max += glm::vec2(pad);
    out.push_back(*rect);
}

void BuildViewFit::Update() {
    CameraComponent* camera = GetObject().GetComponent<CameraComponent>();
    const UiSystem* ui = GetScene().Get<UiSystem>();
    // Only the build phase is framed here: from the start of the drive the camera follows the
    // vehicle, and the flat construct view keeps the position it is given.
    if (!camera || !camera->orthographic || !ui) return;
    if (const Construction* vehicle = Construction::Instance.Get(); vehicle && vehicle->isReady) return;
    const glm::vec2 screen = ui->ScreenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    // Framed once per screen size, with the elements shown then: a button that comes or goes
    // later (the tutorial hides the shop, a bought part greys one) must not make the grid jump
    // under the player's finger.
    if (screen == lastScreen_ && ui->SafeArea() == lastSafeArea_) return;
    lastScreen_ = screen;
    lastSafeArea_ = ui->SafeArea();
    const glm::vec2 world = worldMax - worldMin;
    if (world.x <= 0.0f || world.y <= 0.0f) return;
    Frame(screen, FreeRect(screen, Obstacles(), world.x / world.y));
}

void BuildViewFit::Frame(glm::vec2 screen, const PixelRect& free) {
    const glm::vec2 world = worldMax - worldMin;
    const glm::vec2 room = free.Size();
    const float pixelsPerUnit = std::min(room.x / world.x, room.y / world.y);
    if (pixelsPerUnit <= 0.0f) return;
    CameraComponent* camera = GetObject().GetComponent<CameraComponent>();
    // A screen narrower than the camera's minAspect sees minAspect / aspect times the height it is
    // given, so ask for that much less: the grid then takes the room found for it, not less.
    const float aspect = screen.x / screen.y;
    const float heightScale = camera->minAspect > 0.0f && aspect < camera->minAspect ? camera->minAspect / aspect : 1.0f;
    camera->orthographicSize = 0.5f * screen.y / pixelsPerUnit / heightScale;
    // The world rectangle's centre goes to the free rectangle's centre (screen y runs down).
    const glm::vec2 centre = 0.5f * (worldMin + worldMax);
    const glm::vec2 offset = (free.Center() - 0.5f * screen) / pixelsPerUnit;
    Transform& t = GetTransform();
    glm::vec3 p = t.Position();
    p.x = centre.x - offset.x;
    p.y = centre.y + offset.y;
    t.SetPosition(p);
}

}  // namespace gr
