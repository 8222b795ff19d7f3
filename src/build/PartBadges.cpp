#include "build/PartBadges.h"

#include <fmt/format.h>

#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/Constructor.h"
#include "build/Graph.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace gr {

void PartBadges::Update() {
    const Constructor* editor = Constructor::Instance.Get();
    if (editor && editor->isBlock) return;  // nothing new appears once the drive has begun
    for (auto& column : Graph::cells)
        for (auto& cell : column)
            if (Cell* c = cell.Get())
                if (BodyPart* part = c->GetBodyPart()) Badge(*part);
}

void PartBadges::Badge(BodyPart& part) {
    Object& object = part.GetObject();
    if (object.FindChild(kChildName)) return;
    RenderSystem* render = GetScene().Get<RenderSystem>();
    Object* pips = GetScene().CreateObject(kChildName, &object);
    pips->GetTransform().localPosition = corner;
    const glm::vec3 size(pipSize, pipSize, 0.04f);
    for (int i = 0; i <= part.partLvl; ++i) {
        Object* pip = GetScene().CreateObject(fmt::format("Pip_{}", i), pips);
        pip->GetTransform().localPosition = glm::vec3(spacing * float(i), 0.0f, 0.0f);
        if (!render) continue;
        MeshRenderer* look = pip->AddComponent<MeshRenderer>();
        look->shape.clear();
        // A plain box: a pip is a few pixels across, where a bevel is not seen but its faces cost
        // three times the triangles (fifty pips on a full vehicle).
        look->SetMesh(render->SharedMesh(fmt::format("pip|{}|{},{},{},{}", pipSize, color.x, color.y, color.z, color.w),
                                         [&] { return MeshFactory::Box(size, color); }));
    }
}

}  // namespace gr
