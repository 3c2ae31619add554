// The real table and HUD at the end of an online game: at a private table the
// friend (a bare table in the same world, through a real ginrummy-server on
// loopback) asks for a rematch, the question shows on the table's dialog, a
// yes starts the new game, and the friend leaving mid-game ends it with the
// pot. The pictures are written for people to look at.
#include <chrono>
#include <filesystem>
#include <thread>

#include "OnlineTableFixture.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/net/RoomClient.h"
#include "match/HeadlessTable.h"
#include "online/ServerAddress.h"
#include "scenes/TableDialogs.h"
#include "services/GameConsts.h"
#include "tests/server/support/TestServer.h"

using namespace scenetest;
using game::GameConsts;
using game::PlayMode;
using game::PvtTableMode;
using localization::LKeys;

namespace {

using OnlineEndingsTableTest = OnlineTableFixture;

TEST_F(OnlineEndingsTableTest, TheFriendsRematchIsAskedOnTheTableAndItsDepartureEndsTheNextGameWithThePot) {
  GameConsts::PLAY_MODE = PlayMode::PlayWithFriends;
  GameConsts::PVT_TABLE_MODE = PvtTableMode::Create;
  openTable(true);
  scenes::TableDialogs& dialogs = *scenes::TableDialogs::instance;
  ASSERT_TRUE(until([&] { return dialogs.isDialogOpen(); }, 10.0));
  dialogs.press(1);  // no sharing: the table waits for the friend
  GameConsts::PVT_TABLE_MODE = PvtTableMode::Join;
  GameConsts::PVT_ROOM_CODE = table().relay().mRoomCode;
  match::GameSceneRefs refs;
  refs.autoplay = true;
  refs.deckSeed = 8;
  refs.backendManagerExists = [] { return true; };
  match::GameScene& friendTable = match::buildHeadlessTable(app->world().createNode("Friend"), std::move(refs));
  auto playing = [](const match::GameScene& t) { return t.round().phase() == rules::Phase::Playing; };
  ASSERT_TRUE(until([&] { return playing(table()) && playing(friendTable); }, 30.0));
  // Both one point short of the end: the next scored round ends the game.
  for (match::GameScene* t : {&table(), &friendTable})
    for (rules::Player& p : t->mPlayers) p.mRoundPoints.push_back(GameConsts::MATCH_POINT - 1);
  ASSERT_TRUE(until([&] { return table().relay().isRematchOpen() && friendTable.relay().isRematchOpen(); }, 600.0));

  friendTable.relay().onRematch("Friend");
  ASSERT_TRUE(until([&] { return dialogs.isDialogOpen() && table().isShowingRematchDlg; }, 10.0));
  EXPECT_EQ(dialogs.dialogText(), "Friend " + view().localize(LKeys::PLAYAGAINMSG));
  writePicture("rematch-question.png");
  dialogs.press(0);
  ASSERT_TRUE(until([&] { return playing(table()) && playing(friendTable) && table().mRound == 1; }, 30.0));
  EXPECT_TRUE(table().isGameInPlay());

  friendTable.relay().disconnectFromRelay();
  ASSERT_TRUE(until([&] { return dialogs.isDialogOpen(); }, 10.0));
  EXPECT_NE(dialogs.dialogText().find(std::to_string(table().getCollectiveBetAmount())), std::string::npos)
      << dialogs.dialogText();
  writePicture("player-left-with-the-pot.png");
}

}  // namespace
