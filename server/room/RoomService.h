#pragma once
// The realtime room service: lobby, rooms by name or by random match on
// lobby-listed properties, actor numbers, master client, properties and
// remote calls relayed with the sender's actor number stamped by the server.
// Runs on the server's one I/O thread; no locks. Alone it serves its own
// rooms; given a shared directory (several nodes), random joins and joins by
// name look there, and a room on another node answers with "redirect".
#include <cstdint>
#include <map>
#include <memory>
#include <set>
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

struct RoomLimits {
  std::size_t maxRooms = 50'000;
  std::size_t maxBufferedCallsPerRoom = 512;
  double messagesPerSecond = 60;  // sustained, per connection
  double messageBurst = 120;
};

class RoomService : public net::WebSocketHandler {
 public:
  // Message rates are measured on `clock`, which must outlive the service.
  explicit RoomService(const base::MonotonicClock& clock, RoomLimits limits = {}) : mClock(clock), mLimits(limits) {}

  void onOpen(const std::shared_ptr<net::Peer>& peer) override;
  void onText(net::Peer& peer, std::string_view text) override;
  void onClose(net::Peer& peer) override;

  std::size_t roomCount() const { return mRooms.size(); }
  std::size_t clientCount() const { return mClients.size(); }

  // Shares this node's rooms through `directory` (which must outlive the
  // service); `nodeId` makes the names the server picks unique across nodes.
  void setDirectory(SharedDirectory* directory, const std::string& nodeId);

 private:
  // Joining: a join waits for the shared directory's answer.
  enum class Stage { AwaitingHello, Connected, InLobby, Joining, InRoom };

  struct Client {
    Client(std::shared_ptr<net::Peer> p, base::TokenBucket b) : peer(std::move(p)), bucket(b) {}
    std::shared_ptr<net::Peer> peer;
    base::TokenBucket bucket;
    Stage stage = Stage::AwaitingHello;
    std::string version;
    std::string nickname;
    Room* room = nullptr;
    std::int32_t actor = 0;
    protocol::PropertyMap props;
  };

  using Json = nlohmann::json;

  void dispatch(Client& client, const std::string& op, const Json& request);
  void onHello(Client& client, RequestReader& reader);
  void onJoinRandom(Client& client, RequestReader& reader);
  void onCreateRoom(Client& client, RequestReader& reader);
  void onJoinRoom(Client& client, RequestReader& reader);
  void onSetNickname(Client& client, RequestReader& reader);
  void onSetPlayerProps(Client& client, RequestReader& reader);
  void onSetRoomProps(Client& client, RequestReader& reader);
  void onSetRoomFlags(Client& client, RequestReader& reader);
  void onSetMaster(Client& client, RequestReader& reader);
  void onRpc(Client& client, RequestReader& reader);

  void createRoom(Client& client, std::unique_ptr<Room> room);
  void onClaimed(std::uint64_t peerId, std::shared_ptr<std::unique_ptr<Room>> draft, ClaimResult result);
  void joinRandomShared(Client& client, const protocol::PropertyMap& expected, int wantedMaxPlayers);
  void joinRandomLocally(Client& client, const protocol::PropertyMap& expected, int wantedMaxPlayers);
  void joinByNameShared(Client& client, const std::string& name);
  void redirect(Client& client, std::string_view request, const DirectoryEntry& entry);
  Client* pendingClient(std::uint64_t peerId);
  RoomListing listing(const Room& room) const;
  void publish(const Room& room);
  void reannounce();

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

  const base::MonotonicClock& mClock;
  RoomLimits mLimits;
  std::unordered_map<std::uint64_t, Client> mClients;
  std::map<std::pair<std::string, std::string>, std::unique_ptr<Room>> mRooms;  // by (version, name)
  std::map<std::string, std::map<std::uint64_t, Room*>> mJoinable;              // version -> sequence -> room
  std::uint64_t mLastSequence = 0;

  SharedDirectory* mDirectory = nullptr;
  std::string mNodeId;
  std::set<std::pair<std::string, std::string>> mClaiming;  // names being claimed, by (version, name)
};

}  // namespace server::room
