#pragma once
// The long-lived chat manager of the online edition: the friends channel of
// the configuration's game version and the table's message sound. It opens
// its connection after each successful login. The offline edition has none.
namespace engine {
class World;
}

namespace scenes {

void connectChat(engine::World& world);

}  // namespace scenes
