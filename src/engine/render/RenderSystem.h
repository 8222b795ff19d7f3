#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/render/FrameDesc.h"
#include "engine/render/Mesh.h"

namespace gr {

class CameraComponent;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class SkyBox;

// Builds each frame's description from the scene (main camera, sky, meshes, particles, then the
// screen overlay) and hands it to the renderer.
class RenderSystem : public SceneSystem {
public:
    explicit RenderSystem(Renderer& renderer) : renderer_(renderer) {}

    Renderer& GetRenderer() { return renderer_; }
    glm::ivec2 SurfaceSize() const;
    // Registered by the screen UI so it draws on top of the world.
    std::function<void(FrameDesc&)> overlay;
    // Headless runs may skip building frames nobody will see; the steps then record no poses to
    // draw between either.
    bool buildFrames = true;

    void Register(CameraComponent* camera);
    void Register(MeshRenderer* renderer);
    void Register(ParticleSystem* particles);
    void Register(SkyBox* sky);
    // One registered mesh per description key, built on first use.
    MeshId SharedMesh(const std::string& key, const std::function<Mesh()>& build);

    CameraComponent* MainCamera();
    void BeginFixedStep(Scene& scene) override;
    void FixedStep(Scene& scene, float dt) override;
    void LateUpdate(Scene& scene) override;
    void Draw(Scene& scene) override;
    const FrameDesc& LastFrame() const { return frame_; }

private:
    // False while frames are not built: the poses recorded before are stale from then on.
    bool recordingPoses_ = true;
    void AddMeshes(float alpha);
    void AddParticles();

    Renderer& renderer_;
    FrameDesc frame_;
    std::map<std::string, MeshId> shared_;
    std::vector<Ref<CameraComponent>> cameras_;
    std::vector<Ref<MeshRenderer>> meshes_;
    std::vector<Ref<ParticleSystem>> particles_;
    std::vector<Ref<SkyBox>> skies_;
};

}  // namespace gr
