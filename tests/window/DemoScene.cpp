/*
 * Builds a fixed sample frame of the game from hand-placed meshes, particles and overlay items.
 * The constructor registers the meshes and runs the particle emitters forward once; Build then
 * fills a new FrameDesc with the world first and the overlay second. Mesh ids come from the
 * renderer passed to the constructor, so the frame has to be drawn by that same renderer. The
 * public positions, rects and colours are written while Build runs, so read them after it; the
 * overlay ones hold for the last surface size given.
 */
#include "DemoScene.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshFactory.h"
#include "engine/render/Palette.h"
#include "engine/render/Rotation.h"
#include "game/Effects.h"
#include "game/GamePalette.h"
#include "track/PropMeshes.h"
#include "vehicle/PartMeshes.h"

namespace gr {
namespace {

// Scale applies first, then rotation, then translation, so a scaled or turned mesh still has its
// origin at `position`. The default quaternion is the identity, written with w first.
glm::mat4 Pose(const glm::vec3& position, const glm::quat& rotation = glm::quat(1, 0, 0, 0),
               const glm::vec3& scale = glm::vec3(1.0f)) {
    return glm::scale(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation), scale);
}

}  // namespace

DemoScene::DemoScene(Renderer& r) {
    // Points are x and height. Props further on repeat these heights by hand: the arch at x = 21
    // and the flag at 19.5 use 0.4, the second figure at 12.5 uses 1.2. Change them together.
    std::vector<glm::vec2> profile = {{-30, 0}, {6, 0}, {10, 1.2f}, {16, 1.2f}, {19, 0.4f}, {60, 0.4f}};
    track_ = r.RegisterMesh(MeshFactory::Extrusion(profile, -3.0f, 3.0f, -6.0f), "track");
    block_ = r.RegisterMesh(MeshFactory::BeveledBox({0.96f, 0.96f, 0.96f}, 0.08f, glm::vec4(1.0f)), "block");
    wheel_ = r.RegisterMesh(PartMeshes::Wheel(0.42f, 0.3f, 16), "wheel");
    propeller_ = r.RegisterMesh(PartMeshes::Propeller(3, 0.55f, 0.1f), "propeller");
    figure_ = r.RegisterMesh(PropMeshes::Figure(1.6f), "figure");
    coin_ = r.RegisterMesh(PropMeshes::Coin(0.32f, 0.08f), "coin");
    arch_ = r.RegisterMesh(PropMeshes::FinishArch(6.4f, 4.0f), "arch");
    rock_ = r.RegisterMesh(PropMeshes::Rock(0.7f, 0.25f, 3), "rock");
    flag_ = r.RegisterMesh(PropMeshes::Flag(2.2f, {0.9f, 0.55f}), "flag");

    ParticleEmitter streaks(Effects::SpeedStreaks());
    streaks.position = {-1.0f, 1.2f, 0.0f};
    ParticleEmitter confetti(Effects::Confetti());
    confetti.position = {21.0f, 1.0f, 0.0f};
    ParticleEmitter puff(Effects::MergePuff());
    puff.position = {0.5f, 2.4f, 0.0f};
    // The list stores copies, so positions have to be set on the locals before this line, and Play
    // and Update have to run on the copies.
    emitters_ = {streaks, confetti, puff};
    for (ParticleEmitter& e : emitters_) e.Play();
    // Twelve steps of 1/60 s put the particles 0.2 s into their run. Build advances no time, so
    // repeated frames show the same particles.
    for (int i = 0; i < 12; ++i) {
        for (ParticleEmitter& e : emitters_) e.Update(1.0f / 60.0f);
    }
}

void DemoScene::AddWorld(FrameDesc& f) {
    f.AddMesh(track_, glm::mat4(1.0f));
    // The vehicle: a 3 x 2 block body with merge-level colours, two wheels and a fan at the back.
    const glm::vec4 levels[] = {palette::Wood, palette::Orange, palette::Red, palette::Wood, palette::Blue, palette::Wood};
    // Column is i % 3 and row is i / 3 in whole numbers: i = 4 gives x = 0 and y = 1.95, the
    // middle of the upper row.
    for (int i = 0; i < 6; ++i) {
        glm::vec3 p(float(i % 3) - 1.0f, 0.95f + float(i / 3), 0.0f);
        f.AddMesh(block_, Pose(p), levels[i]);
        // The indices 2 and 4 have to match the places of Red and Blue in `levels`, or the
        // recorded centres name blocks of another colour.
        if (i == 2) redBlockCentre = p;
        if (i == 4) blueBlockCentre = p;
    }
    for (float x : {-1.0f, 1.0f}) {
        // Wheels sit in front of the grid plane (towards the camera) and turn about z.
        f.AddMesh(wheel_, Pose({x, 0.42f, -0.55f}, AngleAxis(x * 25.0f, {0, 0, 1})));
    }
    f.AddMesh(propeller_, Pose({-1.75f, 1.95f, 0.0f}, Euler(0, 90, 20)));
    f.AddMesh(block_, Pose({-1.62f, 1.95f, 0.0f}, glm::quat(1, 0, 0, 0), glm::vec3(0.25f, 0.25f, 0.25f)), palette::Metal);

    f.AddMesh(figure_, Pose({7.5f, 0.85f, 0.8f}, Euler(0, 30, 0)));
    f.AddMesh(figure_, Pose({12.5f, 1.2f, -1.2f}, Euler(0, 20, 0)), glm::vec4(0.9f, 1.0f, 0.9f, 1));
    for (int i = 0; i < 4; ++i) {
        f.AddMesh(coin_, Pose({3.0f + float(i) * 1.1f, 1.0f + 0.05f * float(i), 0.0f}, Euler(0, 20.0f * float(i), 0)));
    }
    f.AddMesh(rock_, Pose({15.0f, 1.8f, 1.6f}));
    f.AddMesh(rock_, Pose({-4.0f, 0.3f, 3.6f}, Euler(20, 40, 0), glm::vec3(1.4f)));
    f.AddMesh(arch_, Pose({21.0f, 0.4f, 0.0f}));
    f.AddMesh(flag_, Pose({19.5f, 0.4f, -3.3f}));
    for (const ParticleEmitter& e : emitters_) e.AppendBillboards(f.particles);
}

void DemoScene::AddOverlay(FrameDesc& f, glm::ivec2 s) {
    const float w = float(s.x);
    const float h = float(s.y);
    // At 1080 pixels of height u is 1.5, so the 210-unit coin panel is 315 pixels wide. Width only
    // moves the anchors, so below about 1236 units of width the centre strip runs into the shop
    // cards.
    const float u = h / 720.0f;  // sizes are laid out for 720 pixels of height

    // Coin counter.
    PixelRect coins{{24 * u, 22 * u}, {24 * u + 210 * u, 22 * u + 58 * u}};
    // A radius of 29 is half the panel's height of 58, which makes the ends half circles.
    f.AddRoundedRect(coins, palette::UiPanel, 29 * u);
    f.AddIcon(IconKind::Coin, {{coins.min.x + 8 * u, coins.min.y + 7 * u}, {coins.min.x + 52 * u, coins.min.y + 51 * u}},
              palette::Coin, palette::CoinRim);
    f.AddText("1 250", {{coins.min.x + 60 * u, coins.min.y}, {coins.max.x - 16 * u, coins.max.y}}, 34 * u,
              palette::UiText, TextAlign::Left);

    // Level title and progress towards the finish.
    levelTextBox = {{w * 0.5f - 200 * u, 16 * u}, {w * 0.5f + 200 * u, 62 * u}};
    // The returned reference is used to adjust the item after adding it. Here and below, such
    // references are finished with before the next Add call.
    OverlayItem& title = f.AddText("Level 3", levelTextBox, 42 * u, palette::UiText);
    title.outlineWidth = 3.0f * u;
    progressTrack = {{w * 0.5f - 180 * u, 70 * u}, {w * 0.5f + 180 * u, 86 * u}};
    progressTrackColor = palette::UiPanel;
    // Full alpha keeps the scene behind from mixing into the track, so a test can compare pixels
    // with this colour.
    progressTrackColor.w = 1.0f;
    f.AddRoundedRect(progressTrack, progressTrackColor, 8 * u);
    // The fill is inset by 3 units and ends 150 units into the 360-unit track, which leaves the
    // right part in the plain track colour.
    f.AddRoundedRect({progressTrack.min + glm::vec2(3 * u), {progressTrack.min.x + 150 * u, progressTrack.max.y - 3 * u}},
                     palette::Yellow, 5 * u);

    // Sound switch and restart, top right.
    f.AddCircle({w - 58 * u, 51 * u}, 30 * u, palette::UiPanel);
    f.AddIcon(IconKind::SpeakerOn, {{w - 78 * u, 31 * u}, {w - 38 * u, 71 * u}}, palette::UiText);
    f.AddCircle({w - 132 * u, 51 * u}, 30 * u, palette::UiPanel);
    f.AddIcon(IconKind::ReverseArrows, {{w - 152 * u, 31 * u}, {w - 112 * u, 71 * u}}, palette::UiText);

    // Shop row, bottom left: one locked slot and one advert reward.
    const char* labels[] = {"50", "120", "+100"};
    for (int i = 0; i < 3; ++i) {
        // Cards are 120 units wide at a step of 132, leaving gaps of 12; the last one ends at 408
        // units.
        PixelRect card{{24 * u + float(i) * 132 * u, h - 150 * u}, {24 * u + float(i) * 132 * u + 120 * u, h - 24 * u}};
        f.AddRoundedRect(card, i == 1 ? palette::UiDisabled : palette::UiAccent, 18 * u, 4 * u, palette::UiOutline);
        PixelRect iconBox{{card.min.x + 32 * u, card.min.y + 14 * u}, {card.min.x + 88 * u, card.min.y + 70 * u}};
        IconKind icon = i == 0 ? IconKind::Plus : i == 1 ? IconKind::Lock : IconKind::Video;
        OverlayItem& it = f.AddIcon(icon, iconBox, i == 2 ? palette::Purple : palette::UiText);
        it.outlineWidth = i == 2 ? 0.0f : 3.0f * u;
        f.AddIcon(IconKind::Coin, {{card.min.x + 14 * u, card.max.y - 44 * u}, {card.min.x + 44 * u, card.max.y - 14 * u}},
                  palette::Coin, palette::CoinRim);
        OverlayItem& price = f.AddText(labels[i], {{card.min.x + 44 * u, card.max.y - 50 * u}, {card.max.x - 8 * u, card.max.y - 8 * u}},
                                       28 * u, palette::UiText);
        price.outlineWidth = 2.5f * u;
    }

    // Start button, bottom right, with a darker lip under it for depth.
    PixelRect go{{w - 284 * u, h - 128 * u}, {w - 28 * u, h - 36 * u}};
    // The lip is the button's rect moved down by 8 units. It is added before the button so that
    // only its lower edge shows.
    f.AddRoundedRect({go.min + glm::vec2(0, 8 * u), go.max + glm::vec2(0, 8 * u)}, palette::UiButtonEdge, 30 * u);
    f.AddRoundedRect(go, palette::UiButton, 30 * u, 4 * u, palette::UiButtonEdge);
    f.AddIcon(IconKind::Play, {{go.min.x + 26 * u, go.min.y + 22 * u}, {go.min.x + 74 * u, go.max.y - 22 * u}},
              palette::UiText);
    OverlayItem& label = f.AddText("START", {{go.min.x + 70 * u, go.min.y}, go.max}, 44 * u, palette::UiText);
    label.outlineWidth = 3.0f * u;
    label.outlineColor = palette::UiButtonEdge;

    // A clipped strip of icons shows the clip rect and every icon kind.
    PixelRect strip{{w * 0.5f - 210 * u, h - 84 * u}, {w * 0.5f + 190 * u, h - 30 * u}};
    f.AddRoundedRect(strip, palette::UiPanel, 14 * u);
    // Applies to the icons added up to the matching PopClip. The strip is 400 units wide, so the
    // clip spans 8 to 392 units from its left edge.
    f.PushClip({strip.min + glm::vec2(8 * u, 0), strip.max - glm::vec2(8 * u, 0)});
    for (int i = 0; i < int(IconKind::Count); ++i) {
        // Icon i starts 14 + 34 * i units into the strip. Icon 10 ends at 384 and fits; an icon 11
        // would start at 388 and be cut at 392.
        float x = strip.min.x + 14 * u + float(i) * 34 * u;
        f.AddIcon(static_cast<IconKind>(i), {{x, strip.min.y + 12 * u}, {x + 30 * u, strip.min.y + 42 * u}},
                  i == 0 ? palette::Coin : palette::UiText, glm::vec4(0.0f), i == 6 ? 90.0f : 0.0f);
    }
    f.PopClip();
    // Four units from the top is above the highest overlay item, the title box, which starts at
    // 16.
    openSkyPixel = {w * 0.30f, 4.0f * u};
}

FrameDesc DemoScene::Build(glm::ivec2 surface) {
    FrameDesc f;
    f.camera.position = {-5.5f, 4.5f, -7.5f};
    f.camera.rotation = Euler(15, 30, 0);
    f.camera.fieldOfView = 60.0f;
    f.camera.SetViewportSize(surface);
    f.fog.enabled = true;
    // The camera is about 10 units from the vehicle and 28 from the arch in a straight line, so
    // the vehicle lies well short of the fog's start.
    f.fog.start = 25.0f;
    f.fog.end = 90.0f;
    AddWorld(f);
    AddOverlay(f, surface);
    return f;
}

}  // namespace gr
