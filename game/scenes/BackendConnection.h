#pragma once
// Plugs the online edition's backend into the long-lived BackendManager: the
// title, the installation's identity and the service over the network, at
// the server the game chose for the relay too (the named one, or the
// embedded default, started when it is not running). The offline edition
// gets nothing, so it never logs in.
namespace engine {
class World;
}

namespace scenes {

void connectBackend(engine::World& world);

}  // namespace scenes
