#pragma once
// The friends window: the player's backend friends in a recycling list, each
// with its picture, name and online status, and on the game screen a
// challenge button. A challenge can only be sent from the player's own
// private table while it waits for its second player; it carries that
// table's code, so no running game or stake is ever left for one.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "scenes/UiKit.h"
#include "services/BackendTypes.h"

namespace online {
class ChatManager;
}

namespace scenes {

struct FriendItem {
  std::string name;
  std::string backendID;
  std::string pictureURL;
  std::string facebookID;
  bool selected = false;
  bool isOnline = false;
  bool invited = false;  // a challenge went to this friend since the window opened
  engine::render::TexturePtr profileSprite;
};

class UIFriendsPanel;

class UIFriendItem : public engine::Component {
 public:
  engine::ui::Text* nameLabel = nullptr;
  engine::ui::Image* statusIcon = nullptr;
  engine::ui::Image* avatar = nullptr;
  // Shown while a picture is on its way, and left when it never comes.
  engine::Node* loader = nullptr;
  kit::TableButton* challengeButton = nullptr;
  UIFriendsPanel* panel = nullptr;

  void setItem(FriendItem* item);
  // The window closed: the row lets go of its record, so a picture that
  // arrives later is dropped.
  void forget();
  void ChallengeFriend();
  FriendItem* item() const { return mItem; }

 private:
  void showPicture();
  void showTexture(const engine::render::TexturePtr& texture);
  void socialFallback();
  void showGuestAvatar(int position);

  FriendItem* mItem = nullptr;
  std::uint64_t mGeneration = 0;  // a row reused for other data ignores late pictures
};

class UIFriendsPanel : public engine::Component {
 public:
  using ShowDialog = std::function<void(const std::string& title, const std::string& body, const std::string& button,
                                        std::function<void()> closed)>;
  using PictureDone = std::function<void(engine::render::TexturePtr)>;

  engine::Color onlineColor{0.30f, 0.85f, 0.45f, 1.0f};
  engine::Color offlineColor{0.55f, 0.57f, 0.60f, 1.0f};

  engine::ui::ScrollList* list = nullptr;
  engine::Node* loading = nullptr;
  engine::ui::Text* challengeHint = nullptr;
  // The chat manager whose friends and presence are shown; the game's when unset.
  online::ChatManager* chat = nullptr;
  // Whether this is the game screen, where challenges are offered.
  bool onGameScreen = false;
  // The code of the player's own private table that waits for its second
  // player, when there is one.
  std::function<std::optional<std::string>()> challengeRoom;
  ShowDialog showDialog;
  std::function<void()> closeWindow;
  // Downloads a picture; absent when the build has no downloads.
  std::function<void(const std::string& url, PictureDone done)> fetchPicture;
  // The social network's picture of an id ("/picture?width=100&height=100").
  std::function<std::string(const std::string& socialId)> socialPictureURL;
  // A friend's public player data "facebookID"; the backend's when unset.
  std::function<void(const std::string& backendID, std::function<void(bool found, const std::string& id)>)>
      readSocialId;
  // The guest avatars' files, by position.
  std::function<engine::render::TexturePtr(int position)> guestAvatar;
  int guestAvatarCount = 0;

  std::vector<FriendItem> items;

  void open();
  void close();
  online::ChatManager* manager() const;
  std::optional<std::string> waitingTable() const { return challengeRoom ? challengeRoom() : std::nullopt; }
  // The rows in view.
  std::vector<UIFriendItem*> rows() const;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void fetch();
  void onFriends(bool success, const std::vector<game::FriendEntry>& friends);
  void refreshPresence();
  engine::EventToken mStateToken;
  online::ChatManager* mSubscribed = nullptr;
  engine::Ref<engine::Node> mSubscribedNode;
  std::uint64_t mRequest = 0;
};

// The window (hidden) under `root`, closed by `closeWindow`.
UIFriendsPanel& buildFriendsWindowNode(engine::Node& root, std::function<void()> closeWindow);
// The window (hidden) in the HUD, opened by its button on the top bar, which
// shows while the player is logged in to the chat; it offers challenges.
UIFriendsPanel& buildFriendsWindow(engine::Node& root, class GameSceneUIController& hud);

}  // namespace scenes
