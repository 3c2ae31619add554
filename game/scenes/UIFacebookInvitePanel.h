#pragma once
// The invite window of a player logged in with the social network: the
// friends the network says can be invited, each with its picture, name and a
// tick when selected; Invite Selected and Invite All send the network's app
// request. Loading errors and an empty list end in a dialog that closes the
// window; closing it deselects every row.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"

namespace scenes {

struct FacebookInviteItem {
  std::string friendName;
  std::string inviteToken;  // the invitable friend's id on the network
  std::string pictureURL;
  bool selected = false;
  engine::render::TexturePtr profileSprite;
};

// The rows of the network's answer: each element of "data" with its "name",
// "id" and picture -> data -> url; nothing for an answer that is not JSON.
std::vector<FacebookInviteItem> readInvitableFriends(const std::string& answerJson);

class UIFacebookInvitePanel;

class UIFacebookInviteItem : public engine::Component {
 public:
  engine::ui::Text* nameLabel = nullptr;
  engine::Node* tick = nullptr;
  engine::ui::Image* picture = nullptr;
  // Shown while the picture is on its way, and left when it never comes.
  engine::Node* loader = nullptr;
  UIFacebookInvitePanel* panel = nullptr;

  void setItem(FacebookInviteItem* item);
  // The window closed: a picture that arrives later is dropped.
  void forget();
  void Toggle();
  FacebookInviteItem* item() const { return mItem; }

 private:
  FacebookInviteItem* mItem = nullptr;
  std::uint64_t mGeneration = 0;
};

class UIFacebookInvitePanel : public engine::Component {
 public:
  using ShowDialog = std::function<void(const std::string& title, const std::string& body, const std::string& button,
                                        std::function<void()> closed)>;
  using InvitableAnswer = std::function<void(bool success, const std::string& answerJson)>;

  engine::ui::ScrollList* list = nullptr;
  engine::Node* loading = nullptr;
  ShowDialog showDialog;
  std::function<void()> closeWindow;
  // The network's calls; by default the social-network manager's.
  std::function<void(InvitableAnswer)> getInvitableFriends;
  std::function<void(bool selected, const std::string& token)> onPlayerSelected;
  std::function<const std::vector<std::string>&()> selectedTokens;
  std::function<void(std::function<void(bool)>)> inviteSelected;
  std::function<void(const std::vector<std::string>&)> inviteAll;
  std::function<void(const std::string& url, std::function<void(engine::render::TexturePtr)>)> fetchPicture;

  std::vector<FacebookInviteItem> items;
  std::vector<std::string> invitableFriendsIDs;

  void InviteSelected();
  void InviteAll();
  // Deselects every row and closes.
  void Close();
  std::vector<UIFacebookInviteItem*> rows() const;

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void onAnswer(bool success, const std::string& answer);
  void failed();
  void deselectAll();
  std::uint64_t mRequest = 0;
};

// The window (hidden) under `root`.
UIFacebookInvitePanel& buildFacebookInviteWindow(engine::Node& root, std::function<void()> closeWindow);

}  // namespace scenes
