#pragma once
// The leaderboard window: the top 100 of the all-time ("HighScoreLeaderboard")
// or the weekly ("WeeklyLeaderboard") board in a recycling list. Each tab is
// fetched once per opening; closing the window forgets both. A row shows the
// rank, the name (YOU, larger, for the player's own), the score and the
// picture: a guest avatar by its number, or a picture from its address with
// the social network's picture of the player as the fallback.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"

namespace game::frontend {

struct LeaderboardItem {
  std::string name;
  std::string backendID;
  std::string pictureURL;
  std::string facebookID;
  engine::render::TexturePtr profileSprite;
  int position = 0;  // from 1
  int score = 0;
};

// Fetches a picture from an address; answers once, on the main thread, with
// null when it could not.
using PictureFetch = std::function<void(const std::string& url, std::function<void(engine::render::TexturePtr)>)>;

class UILeaderboardItem : public engine::Component {
 public:
  static constexpr double kUpdateDelay = 0.1;
  static constexpr float kOwnNameSize = 35.0f;
  static constexpr float kNameSize = 30.0f;

  engine::Ref<engine::Node> loader;
  engine::Ref<engine::ui::Text> nameLabel, standingLabel, scoreLabel;
  engine::Ref<engine::ui::Image> profilePic;
  // The record shown; owned by the panel's list.
  LeaderboardItem* item = nullptr;

  std::vector<engine::render::TexturePtr> guestAvatars;
  PictureFetch fetchPicture;
  // The social network's picture address of a player's id.
  std::function<std::string(const std::string& socialId)> socialPictureURL;

  void UpdateContent(LeaderboardItem& record);
  // The record is going: answers still on their way are dropped.
  void forget();
  void UpdateItem();

 private:
  void showPicture();
  void setPicture(engine::render::TexturePtr texture);
  void showGuestAvatar(int index);
  void socialFallback();
  // Answers of downloads started for an earlier record are dropped.
  std::uint64_t mGeneration = 0;
};

class UILeaderboardPanel : public engine::Component {
 public:
  static constexpr int kRows = 100;

  engine::Ref<engine::ui::ScrollList> globalLeaderboardScrollView, weeklyLeaderboardScrollView;
  std::vector<LeaderboardItem> globalLeaderboard, weeklyLeaderboard;
  engine::Ref<engine::Node> globalLeaderboardArrow, weeklyLeaderboardArrow;
  // Says that a board holds nobody yet (a new service, a new week).
  engine::Ref<engine::Node> noScoresLabel;
  // Closes the leaderboard window (the loading overlay's cancel, the error).
  std::function<void()> closeWindow;

  void ShowGlobalLeaderboard();
  void ShowWeeklyLeaderboard();

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void showTab(bool global);
  void fill(engine::ui::ScrollList& list, std::vector<LeaderboardItem>& rows);
  void showError();
  bool mGlobalShown = true;
  // Answers that arrive after the window closed are dropped.
  std::uint64_t mOpening = 0;
};

}  // namespace game::frontend
