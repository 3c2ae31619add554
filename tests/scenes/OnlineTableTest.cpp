// The real table and HUD at an online table: two people meet through a real
// ginrummy-server on loopback (the other one a bare table in the same world),
// the ping shows on the HUD, and a private table's invitation goes to the
// clipboard with a toast.
#include <chrono>
#include <filesystem>
#include <thread>

#include "OnlineTableFixture.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/net/RoomClient.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiServices.h"
#include "match/HeadlessTable.h"
#include "online/ServerAddress.h"
#include "scenes/SeatProfile.h"
#include "scenes/TableDialogs.h"
#include "services/Game.h"
#include "services/GameConsts.h"
#include "tests/server/support/TestServer.h"

using namespace scenetest;
using game::GameConsts;
using game::PlayMode;
using game::PvtTableMode;

namespace {

class OnlineTableTest : public OnlineTableFixture {
 protected:
  // The game-wide settings are read as a table connects, so each table's are
  // set just before it does.
  void openOnlineTable(PlayMode mode, PvtTableMode pvt = PvtTableMode::None) {
    GameConsts::PLAY_MODE = mode;
    GameConsts::PVT_TABLE_MODE = pvt;
    openTable(true);
  }
  match::GameScene& openPeer(PlayMode mode, PvtTableMode pvt = PvtTableMode::None, const std::string& code = "") {
    GameConsts::PLAY_MODE = mode;
    GameConsts::PVT_TABLE_MODE = pvt;
    GameConsts::PVT_ROOM_CODE = code;
    match::GameSceneRefs refs;
    refs.autoplay = true;
    refs.deckSeed = 8;
    match::GameScene& peer = match::buildHeadlessTable(app->world().createNode("Peer"), std::move(refs));
    step();
    return peer;
  }
};

TEST_F(OnlineTableTest, TwoPeopleMeetAndPlayWithThePingOnTheHud) {
  openOnlineTable(PlayMode::Online);
  match::GameScene& peer = openPeer(PlayMode::Online);
  ASSERT_TRUE(
      until([&] { return table().round().discardPile().size() >= 4 && peer.round().phase() == rules::Phase::Playing; },
            90.0));
  // Both seats are people: nobody plays for the other side.
  EXPECT_FALSE(table().mPlayers[1].mIsAI);
  EXPECT_FALSE(peer.mPlayers[1].mIsAI);
  EXPECT_EQ(table().mPlayers[1].mID, peer.mPlayers[0].mID);
  // The first ping comes a second after the room manager starts, then every 5 s.
  ASSERT_TRUE(until([&] { return hud().pingLabel && hud().pingLabel->activeInHierarchy(); }, 8.0));
  const std::string ping = hud().pingLabel->getComponent<engine::ui::Text>()->text();
  const std::string caption = game::Game::GetLocTxt(localization::LKeys::PING) + ": ";
  EXPECT_EQ(ping.rfind(caption, 0), 0u) << ping;
  EXPECT_EQ(ping.substr(ping.size() - 2), "ms") << ping;
  EXPECT_FALSE(hud().mChatButton->activeSelf()) << "no chat to open yet";
  writePicture("online-table-mid-round.png");
}

TEST_F(OnlineTableTest, APrivateTablesInvitationGoesToTheClipboardAndTheFriendJoinsByItsCode) {
  openOnlineTable(PlayMode::PlayWithFriends, PvtTableMode::Create);
  scenes::TableDialogs& dialogs = *scenes::TableDialogs::instance;
  ASSERT_TRUE(until([&] { return dialogs.isDialogOpen(); }, 10.0));
  const std::string code = table().relay().mRoomCode;
  ASSERT_EQ(code.size(), 4u);
  EXPECT_NE(dialogs.dialogText().find(code), std::string::npos);

  dialogs.press(0);  // Share
  ASSERT_TRUE(until([&] { return dialogs.isToastShown(); }, 2.0));
  const std::string invitation = engine::ui::clipboard()->text();
  EXPECT_NE(invitation.find("\"" + code + "\""), std::string::npos) << invitation;
  EXPECT_EQ(dialogs.toastText(), view().localize(localization::LKeys::INVITATIONCOPIED));
  writePicture("private-table-waiting.png");

  match::GameScene& friendTable = openPeer(PlayMode::PlayWithFriends, PvtTableMode::Join, code);
  ASSERT_TRUE(until(
      [&] {
        return table().round().phase() == rules::Phase::Playing && friendTable.round().phase() == rules::Phase::Playing;
      },
      30.0));
  EXPECT_EQ(friendTable.relay().roomClient()->room().name, code);
  EXPECT_FALSE(dialogs.isDialogOpen());
}

TEST_F(OnlineTableTest, TheSubstituteAfterThirtySecondsAloneLooksLikeThePersonItStandsFor) {
  openOnlineTable(PlayMode::Online);
  ASSERT_TRUE(until(
      [&] { return table().relay().mIsPlayingWithAi && table().round().phase() == rules::Phase::Playing; }, 60.0));
  ASSERT_TRUE(view().mPlayerProfiles[1]->mCaption);
  EXPECT_EQ(view().mPlayerProfiles[1]->mCaption->text(), "") << "no computer level under a stand-in for a person";
}

}  // namespace
