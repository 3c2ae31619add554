#pragma once
// The long-lived managers, made with the first scene and kept across every
// scene load: the game manager, the sound manager, and the backend,
// social-network and advertising managers.
namespace engine {
class World;
}

namespace scenes {

void ensurePersistentManagers(engine::World& world);

}  // namespace scenes
