#pragma once

class Scene;

/// How the game scene looks: meshes and materials for the cabinet, the pusher, the rising walls, the lantern,
/// the coin and vehicle templates, plus the marquee bulbs, the key light, ambient light and fog. It dresses
/// what GameScene::Build made, sizing every mesh from its object's collider, so looks and physics agree.
class CabinetLook {
public:
    /// Call once, after the scene's objects and templates exist.
    static void Dress(Scene& scene);
};
