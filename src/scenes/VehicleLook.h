#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "scenes/VehicleModels.h"

class GameObject;
class Mesh;
struct Material;

/// Chunky toy vehicles fitted inside their hull colliders, painted by rarity group: plain white and grey for
/// the commonest, through candy colours, to gold and rainbow for the rarest.
class VehicleLook {
public:
    static constexpr int kGroupCount = 8;

    /// Gives `vehicle` (a template with a ConvexHullCollider) its toy mesh and the paint of model `model` of
    /// rarity group `group` (0: commonest). Vehicles of the same hull share one mesh.
    void Dress(GameObject& vehicle, int group, int model);

    /// A toy of `style` inside the bounds of `hull` (x across, z along with the front at +z, y up): body, cabin
    /// with windows, wheels, lights and bumpers. The body takes the material's colour, the rest keeps its own.
    /// Rainbow stripes down the sides if asked.
    static std::shared_ptr<const Mesh> BuildMesh(const std::vector<glm::vec3>& hull, VehicleStyle style, bool rainbow);
    static Material Paint(int group, int model);

private:
    struct Shared {
        std::vector<glm::vec3> hull;
        VehicleStyle style;
        bool rainbow;
        std::shared_ptr<const Mesh> mesh;
    };
    std::vector<Shared> meshes;
};
