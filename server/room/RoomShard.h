#pragma once
// The relay's clients and rooms served on one I/O thread: lobby, rooms by
// name or by random match on lobby-listed properties, actor numbers, master
// client, properties and remote calls relayed with the sender's actor number
// stamped by the server. A room and all its players live on one thread, so
// relaying takes no lock: a join for a room on another thread first moves the
// client's connection there and is handled again by that thread's shard.
// Given a shared directory (several nodes), random joins and joins by name
// look there, and a room on another node answers with "redirect".
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/TokenBucket.h"
#include "server/common/RequestReader.h"
#include "server/net/Peer.h"
#include "server/room/Room.h"
#include "server/room/SharedDirectory.h"

namespace server::room {

class RoomService;

// One client of the relay as its thread's shard knows it; it travels with
// the connection when the connection moves to another thread.
struct RelayClient {
  // Joining: a join waits for the shared directory's answer.
  enum class Stage { AwaitingHello, Connected, InLobby, Joining, InRoom };

  RelayClient(std::shared_ptr<net::Peer> p, base::TokenBucket b) : peer(std::move(p)), bucket(b) {}
  std::shared_ptr<net::Peer> peer;
  base::TokenBucket bucket;
  Stage stage = Stage::AwaitingHello;
  std::string version;
  std::string nickname;
  Room* room = nullptr;
  std::int32_t actor = 0;
  protocol::PropertyMap props;
};

class RoomShard {
 public:
  using Json = nlohmann::json;

  RoomShard(RoomService& service, std::size_t thread) : mService(service), mThread(thread) {}
  RoomShard(const RoomShard&) = delete;
  RoomShard& operator=(const RoomShard&) = delete;

  void onOpen(const std::shared_ptr<net::Peer>& peer);
  void onText(net::Peer& peer, std::string_view text);
  void onClose(net::Peer& peer);

  // A client whose connection moved here to take a room of this thread: its
  // request is handled again here (`moves` so far bound the moving on).
  void adopt(RelayClient client, const Json& request, int moves);
  // Claims this thread's rooms again in the shared directory.
  void reannounce();

 private:
  using Client = RelayClient;
  using Stage = RelayClient::Stage;

  void dispatch(Client& client, const std::string& op, const Json& request, int moves);
  void onHello(Client& client, RequestReader& reader);
  void onJoinRandom(Client& client, RequestReader& reader, const Json& request, int moves);
  void onCreateRoom(Client& client, RequestReader& reader);
  void onJoinRoom(Client& client, RequestReader& reader, const Json& request, int moves);
  void onSetNickname(Client& client, RequestReader& reader);
  void onSetPlayerProps(Client& client, RequestReader& reader);
  void onSetRoomProps(Client& client, RequestReader& reader);
  void onSetRoomFlags(Client& client, RequestReader& reader);
  void onSetMaster(Client& client, RequestReader& reader);
  void onRpc(Client& client, RequestReader& reader);

  // Moves the client to `thread` and handles `request` again there; false
  // (nothing done) once the client has moved too often for one request.
  bool relocate(Client& client, std::size_t thread, const Json& request, int moves);
  // Runs `call` with the shared directory on its own thread; a job handed to
  // the reply runs back on this shard's thread.
  using Reply = std::function<void(std::function<void(RoomShard&)>)>;
  void askDirectory(std::function<void(SharedDirectory&, const Reply&)> call);
  void onReannounced(const std::pair<std::string, std::string>& key, ClaimResult result);
  void createRoom(Client& client, std::unique_ptr<Room> room);
  void onClaimed(std::uint64_t peerId, std::shared_ptr<std::unique_ptr<Room>> draft, ClaimResult result);
  void joinRandomShared(Client& client, const protocol::PropertyMap& expected, int wantedMaxPlayers,
                        const Json& request, int moves);
  void onOpenRooms(std::uint64_t peerId, const DirectoryLookup& lookup, const protocol::PropertyMap& expected,
                   int wantedMaxPlayers, const Json& request, int moves);
  void joinRandomLocally(Client& client, const protocol::PropertyMap& expected, int wantedMaxPlayers,
                         const Json& request, int moves);
  void joinSentTo(Client& client, const std::string& name, const protocol::PropertyMap& expected, int wantedMaxPlayers,
                  const Json& request, int moves);
  void joinByNameShared(Client& client, const std::string& name, const Json& request, int moves);
  void onFound(std::uint64_t peerId, const std::string& name, const DirectoryLookup& lookup, const Json& request,
               int moves);
  void redirect(Client& client, std::string_view request, const DirectoryEntry& entry);
  Client* pendingClient(std::uint64_t peerId);
  RoomListing listing(const Room& room) const;
  void publish(const Room& room);

  void enterRoom(Client& client, Room& room);
  void leaveRoom(Client& client);
  Room* findRoom(const std::string& version, const std::string& name);
  void deleteRoom(Room& room);
  void updateJoinable(Room& room);

  static std::string rpcFrame(std::int32_t sender, const std::string& method, const Json* args);
  void send(Client& client, const Json& message);
  void broadcast(const Room& room, const std::string& frame, std::uint64_t exceptClient = 0);
  void sendError(Client& client, std::string_view request, std::string_view code, const std::string& message);
  Json playerJson(const Client& client) const;
  Json roomJson(const Room& room) const;

  RoomService& mService;
  const std::size_t mThread;
  std::unordered_map<std::uint64_t, Client> mClients;
  std::map<std::pair<std::string, std::string>, std::unique_ptr<Room>> mRooms;  // by (version, name)
};

}  // namespace server::room
