#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkyBox.h"

namespace gr {
namespace {
template <typename T>
void Purge(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}
}  // namespace

void RenderSystem::Register(CameraComponent* camera) { cameras_.emplace_back(camera); }
void RenderSystem::Register(MeshRenderer* renderer) { meshes_.emplace_back(renderer); }
void RenderSystem::Register(ParticleSystem* particles) { particles_.emplace_back(particles); }
void RenderSystem::Register(SkyBox* sky) { skies_.emplace_back(sky); }

glm::ivec2 RenderSystem::SurfaceSize() const { return renderer_.SurfaceSize(); }

// A known key returns its id without calling build, so the key must cover everything that affects
// the mesh.
MeshId RenderSystem::SharedMesh(const std::string& key, const std::function<Mesh()>& build) {
    auto it = shared_.find(key);
    if (it != shared_.end()) return it->second;
    const MeshId id = renderer_.RegisterMesh(build(), key);
    shared_[key] = id;
    return id;
}

CameraComponent* RenderSystem::MainCamera() {
    Purge(cameras_);
    // With several usable main cameras, the one registered first wins.
    for (auto& c : cameras_)
        if (c->isMain && c->IsActiveAndEnabled() && !c->IsDestroyPending()) return c.Get();
    return nullptr;
}

// Poses around every physics step, so that frames between steps can draw in-between poses.
void RenderSystem::BeginFixedStep(Scene&) {
    Purge(meshes_);
    Purge(cameras_);
    if (!buildFrames) {
        if (recordingPoses_) {
            for (auto& m : meshes_) m->drawPose.Forget();
            for (auto& c : cameras_) c->drawPose.Forget();
        }
        recordingPoses_ = false;
        return;
    }
    recordingPoses_ = true;
    // A hidden mesh is not drawn, so its poses are not kept (most of a level is hidden in places);
    // shown again, it is drawn where it stands until a whole step has passed.
    glm::vec3 p;
    glm::quat r;
    for (auto& m : meshes_) {
        if (!m->IsActiveAndEnabled()) {
            m->drawPose.Forget();
            continue;
        }
        // Between steps most meshes stay where the last step left them: checking that nothing on
        // the way to the root changed is cheaper than computing the pose again.
        const Transform& t = m->GetTransform();
        if (m->drawPoseStamp.Matches(t)) {
            m->drawPose.BeginAtLastEnd();
            continue;
        }
        t.WorldPose(p, r);
        m->drawPose.BeginStep(p, r);
    }
    for (auto& c : cameras_) c->drawPose.BeginStep(c->GetTransform().Position(), c->GetTransform().Rotation());
}

void RenderSystem::FixedStep(Scene&, float) {
    if (!recordingPoses_) return;
    glm::vec3 p;
    glm::quat r;
    // Only the meshes whose pose before the step was recorded: one shown during the step has
    // none and is drawn where it is; one hidden during it is not drawn and forgotten next step.
    for (auto& m : meshes_) {
        if (!m || !m->drawPose.Begun()) continue;
        const Transform& t = m->GetTransform();
        // Nothing on the way to the root changed since the last recorded end: most of a level.
        if (m->drawPoseStamp.Matches(t)) {
            m->drawPose.EndAtLastEnd();
            continue;
        }
        t.WorldPose(p, r);
        m->drawPose.EndStep(p, r);
        m->drawPoseStamp.Take(t);
    }
    for (auto& c : cameras_)
        if (c) c->drawPose.EndStep(c->GetTransform().Position(), c->GetTransform().Rotation());
}

void RenderSystem::LateUpdate(Scene& scene) {
    Purge(particles_);
    const float dt = scene.GetTime().deltaTime;
    // Inactive objects are simulated too, so their particles keep ageing while AddParticles leaves
    // them out of the frame.
    for (auto& p : particles_)
        if (!p->IsDestroyPending()) p->Simulate(dt);
}

void RenderSystem::AddMeshes(float alpha) {
    Purge(meshes_);
    for (auto& m : meshes_) {
        if (!m->IsActiveAndEnabled() || m->IsDestroyPending() || m->Mesh() == kInvalidMesh) continue;
        frame_.AddMesh(m->Mesh(), m->DrawModel(alpha), m->tint);
    }
}

void RenderSystem::AddParticles() {
    for (auto& p : particles_)
        if (p->GetObject().ActiveInHierarchy()) p->Emitter().AppendBillboards(frame_.particles);
}

void RenderSystem::Draw(Scene& scene) {
    // Returning here also skips the overlay callback and leaves LastFrame() as it was.
    if (!buildFrames) return;
    frame_.ClearLists();
    const float alpha = scene.GetTime().FixedAlpha();
    if (CameraComponent* cam = MainCamera()) frame_.camera = cam->DrawView(alpha);
    else frame_.camera.SetViewportSize(renderer_.SurfaceSize());
    Purge(skies_);
    // Only the first active sky in registration order is used.
    for (auto& s : skies_)
        if (s->IsActiveAndEnabled()) {
            frame_.SetSky(s->GetMaterial());
            break;
        }
    AddMeshes(alpha);
    AddParticles();
    // Runs after the world lists and the camera are filled in, so the callback can read them.
    if (overlay) overlay(frame_);
    renderer_.Draw(frame_);
}

}  // namespace gr
