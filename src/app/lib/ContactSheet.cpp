/*
 * Loads the levels one after another, photographs each track in side-by-side camera shots and
 * pastes the shrunken shots into a single image. WriteContactSheet picks a level through the
 * stored "CurLevel", loads the scene, and has Strip step an orthographic camera from behind the
 * build area to past the finish. Every shot passes through one temporary PNG that the next shot
 * overwrites. Strips stay in memory until the last level is done, because the sheet's width is
 * that of the longest one.
 */
#include "app/lib/ContactSheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/lib/GameHost.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/store/KeyValueStore.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/Png.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/FinishArea.h"

namespace gr {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
// The camera's half height in metres; one shot then spans 2 × kHalfHeight × aspect metres.
constexpr float kHalfHeight = 4.5f;
constexpr int kShrink = 8;       // each shot is averaged down by this factor
constexpr float kFromX = -8.0f;  // the strip starts just behind the build area
constexpr float kPastFinish = 6.0f;

// The build phase's own objects would stand in front of the track.
void HideBuildScene(Scene& scene) {
    for (const char* name : {"Background", "Graph", "Vehicle"})
        if (Object* o = scene.Find(name)) o->SetActive(false);
}

// Averages kShrink × kShrink blocks per channel, alpha included. Integer division drops pixels
// that don't fill a block: a 1001 pixel wide shot gives 125 columns and loses its last pixel.
PixelImage Shrink(const PixelImage& in) {
    PixelImage out(in.width / kShrink, in.height / kShrink);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < kShrink; ++dy)
                    for (int dx = 0; dx < kShrink; ++dx)
                        sum += in.rgba[(std::size_t(y * kShrink + dy) * in.width + std::size_t(x * kShrink + dx)) * 4 + c];
                out.rgba[(std::size_t(y) * out.width + x) * 4 + c] = std::uint8_t(sum / (kShrink * kShrink));
            }
    return out;
}

// Clips at the sheet's right and bottom edges only, so atX and atY must not be negative.
void Blit(const PixelImage& tile, PixelImage& sheet, int atX, int atY) {
    for (int y = 0; y < tile.height && atY + y < sheet.height; ++y)
        for (int x = 0; x < tile.width && atX + x < sheet.width; ++x)
            for (int c = 0; c < 4; ++c)
                sheet.rgba[(std::size_t(atY + y) * sheet.width + std::size_t(atX + x)) * 4 + c] =
                    tile.rgba[(std::size_t(y) * tile.width + x) * 4 + c];
}

// The strip of one level: shots side by side, the camera moved along the track between them.
std::optional<PixelImage> Strip(GameHost& host, const std::string& shotPath) {
    Scene& scene = host.GetScene();
    Object* cameraObject = scene.Find("MainCamera");
    CameraComponent* camera = cameraObject ? cameraObject->GetComponent<CameraComponent>() : nullptr;
    const FinishArea* finish = FinishArea::Instance.Get();
    if (!camera || !finish) return std::nullopt;
    camera->orthographic = true;
    camera->orthographicSize = kHalfHeight;
    const glm::ivec2 size = host.GetRenderer().SurfaceSize();
    // A 1600 × 900 surface gives 2 × 4.5 × 16/9 = 16 metres per shot. With the finish at x = 100
    // the loop runs from -8 while x < 106, which makes 8 shots.
    const float span = 2.0f * kHalfHeight * float(size.x) / float(size.y);
    const glm::vec3 end = finish->GetTransform().Position();
    std::vector<PixelImage> shots;
    for (float x = kFromX; x < end.x + kPastFinish; x += span) {
        // x is the shot's left edge, so the camera sits half a span further on; stepping by a
        // whole span then makes neighbouring shots meet without gap or overlap.
        cameraObject->GetTransform().SetPosition({x + 0.5f * span, end.y * 0.5f + 1.5f, -30.0f});
        cameraObject->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // Frame building is on just for this frame, and its zero time step keeps the level from
        // advancing between shots.
        host.Render().buildFrames = true;
        host.Frame(0.0f);
        host.Render().buildFrames = false;
        if (!host.GetRenderer().Screenshot(shotPath)) return std::nullopt;
        const std::optional<PixelImage> shot = ReadPng(shotPath);
        if (!shot) return std::nullopt;
        shots.push_back(Shrink(*shot));
    }
    PixelImage strip(int(shots.size()) * shots.front().width, shots.front().height);
    for (std::size_t i = 0; i < shots.size(); ++i) Blit(shots[i], strip, int(i) * shots[i].width, 0);
    return strip;
}

}  // namespace

int WriteContactSheet(GameHost& host, int levels, const std::string& path) {
    Scene& scene = host.GetScene();
    const std::string shotPath = (std::filesystem::temp_directory_path() / "gridrig-contact-shot.png").string();
    host.Render().overlay = nullptr;  // no screens over the track
    std::vector<PixelImage> strips;
    for (int level = 0; level < levels; ++level) {
        // The stored index counts from 0, while the log message below counts from 1. The store
        // keeps the last index written here.
        host.Store().SetInt("CurLevel", level);
        scene.LoadScene(scene.ActiveSceneIndex());
        for (int i = 0; i < 3; ++i) host.Frame(kFrameTime);
        HideBuildScene(scene);
        std::optional<PixelImage> strip = Strip(host, shotPath);
        if (!strip) {
            Log::Error("contact sheet: level {} could not be drawn", level + 1);
            return 1;
        }
        strips.push_back(std::move(*strip));
    }
    int width = 0;
    for (const PixelImage& s : strips) width = std::max(width, s.width);
    const int gap = 4;
    // Each strip is followed by its gap, the last one too: 25 strips of 135 pixels need 25 × 139 =
    // 3475 rows.
    PixelImage sheet(width, int(strips.size()) * (strips.front().height + gap));
    // Sets only alpha, so the gaps and the space right of shorter strips come out opaque.
    for (std::size_t i = 0; i < sheet.rgba.size(); i += 4) sheet.rgba[i + 3] = 255;
    for (std::size_t i = 0; i < strips.size(); ++i) Blit(strips[i], sheet, 0, int(i) * (strips[i].height + gap));
    std::remove(shotPath.c_str());
    return WritePng(path, sheet) ? 0 : 1;
}

}  // namespace gr
