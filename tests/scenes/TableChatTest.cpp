// The chat at a real table and HUD: logged-in players at one private table
// through a real ginrummy-server on loopback (relay, chat and backend), the
// other ones bare tables or chat managers in the same world. Lines travel
// both ways on the room's chat channel with the sender the chat service
// stamped; the friends window shows presence and sends a challenge that
// seats the friend at the player's own waiting table; the request panels
// answer friend requests and challenges.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "TableFixture.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/net/RoomClient.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiServices.h"
#include "match/HeadlessTable.h"
#include "online/ChatManager.h"
#include "online/ChatMessages.h"
#include "online/ServerAddress.h"
#include "scenes/SocialOverlay.h"
#include "scenes/TableDialogs.h"
#include "scenes/UIChatPopup.h"
#include "scenes/UIFacebookInvitePanel.h"
#include "scenes/UIFriendsPanel.h"
#include "server/social/Png.h"
#include "server/social/SocialStandIn.h"
#include "server/storage/OpenStorage.h"
#include "services/BackendManager.h"
#include "services/DesktopSocialClient.h"
#include "services/FacebookManager.h"
#include "services/Game.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "tests/online/ChatTestSupport.h"
#include "tests/services/SignedInNetwork.h"

using namespace scenetest;
using engine::render::HorizontalAlign;
using game::GameConsts;
using game::PlayMode;
using game::PvtTableMode;

namespace {

// Checks chat, friends, challenges and invitations from the widgets through to what the server or
// another player receives. The fixture logs three players in to one server and gives each a chat
// manager, which asks a callback for its player's current room client. Tests change the world by
// taps or direct calls, then use until() to keep it running while answers travel back, or run() to
// show that nothing arrives. Play mode, room code, current screen and reachability are
// process-wide, so they are set just before the step that reads them.
engine::net::RoomClient* roomClientOf(const match::GameScene* table) {
  return table ? table->relay().roomClient() : nullptr;
}

// Gives an empty name when there is no table, no room client, or a client that has not entered a
// room.
std::string roomOf(const match::GameScene* table) {
  const auto* room = table ? table->relay().roomClient() : nullptr;
  return room && room->inRoom() ? room->room().name : std::string();
}

class TableChatTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    // The pictures read as the player would see them.
    game::Game::setLocalizationFile(GINRUMMY_LOCALIZATION_TABLE);
    // The table file has to be chosen first, as this call loads the texts from it.
    game::Game::InitLocalization();
    online::ServerChoice::reset();
    online::ServerChoice::url = "ws://127.0.0.1:" + std::to_string(server.port());
    // The explicit this-> is needed: inside the lambda a bare until would name the local variable
    // still being declared, not the fixture's method.
    auto until = [this](const std::function<bool()>& done, double s) { return this->until(done, s); };
    alicePlayer = std::make_unique<chattest::ChatPlayer>(io, app->world().mainThread());
    bobPlayer = std::make_unique<chattest::ChatPlayer>(io, app->world().mainThread());
    alicePlayer->logIn(server.port(), "alice-device", "Alice", until);
    // Bob's name holds quotes, a comma and a colon, so friend requests, rows and notices that
    // carry it also show whether those characters survive.
    bobPlayer->logIn(server.port(), "bob-device", "Bob \"B\", of: Paris", until);
    carolPlayer = std::make_unique<chattest::ChatPlayer>(io, app->world().mainThread());
    carolPlayer->logIn(server.port(), "carol-device", "Carol", until);
    // The callbacks read mTable and peer when they are called. Both tables are opened later, so
    // storing a room client here would fix it at null. Carol's callback always gives none, as she
    // sits at no table.
    aliceChat = &addChat("AliceChat", *alicePlayer, [this] { return roomClientOf(mTable); });
    bobChat = &addChat("BobChat", *bobPlayer, [this] { return roomClientOf(peer); });
    carolChat = &addChat("CarolChat", *carolPlayer, [] { return roomClientOf(nullptr); });
    // Collects whatever Bob hears, his own lines included, because the service sends them back to
    // him as well.
    bobChat->onMessageRecievedEvent.subscribe(
        [this](const std::string& sender, const std::string& body) { bobHeard.emplace_back(sender, body); });
  }
  void TearDown() override {
    online::ServerChoice::reset();
    // The players were built on the world's main-thread queue, so they go before the base class
    // takes the app down.
    alicePlayer.reset();
    bobPlayer.reset();
    carolPlayer.reset();
    TableFixture::TearDown();
  }
  online::ChatManager& addChat(const char* name, chattest::ChatPlayer& player,
                               std::function<engine::net::RoomClient*()> room) {
    engine::Node& node = app->world().createNode(name);
    // The manager has to outlive the scenes that tests open and replace, since the fixture keeps a
    // plain pointer to it.
    node.setPersistent();
    auto& chat = node.addComponent<online::ChatManager>();
    player.bind(chat);
    chat.currentRoomClient = std::move(room);
    return chat;
  }
  void run(double seconds) {
    // The predicate is never true, so the world runs for the full time. Used where the point is
    // that nothing happens and there is no event to wait for.
    until([] { return false; }, seconds);
  }
  // Alice creates a private table, Bob joins it by its code, and the game starts.
  void seatBothAtAPrivateTable() {
    aliceChat->InitRelayChat();
    bobChat->InitRelayChat();
    // An ASSERT in a helper leaves just the helper, not the test; callers therefore check
    // HasFailure() before going on.
    ASSERT_TRUE(until([&] { return aliceChat->isConnected() && bobChat->isConnected(); }, 10.0));
    GameConsts::PLAY_MODE = PlayMode::PlayWithFriends;
    GameConsts::PVT_TABLE_MODE = PvtTableMode::Create;
    openTable(true);
    scenes::TableDialogs& dialogs = *scenes::TableDialogs::instance;
    ASSERT_TRUE(until([&] { return dialogs.isDialogOpen(); }, 10.0));
    dialogs.press(1);  // not now: the table waits for the friend
    // Read after the dialog has opened, because the code exists only once the server has made the
    // room.
    const std::string code = table().relay().mRoomCode;
    // These settings are shared by both tables. Alice's table has already connected with Create,
    // so switching to Join now affects Bob's alone.
    GameConsts::PVT_TABLE_MODE = PvtTableMode::Join;
    GameConsts::PVT_ROOM_CODE = code;
    match::GameSceneRefs refs;
    refs.autoplay = true;
    refs.deckSeed = 8;
    peer = &match::buildHeadlessTable(app->world().createNode("Peer"), std::move(refs));
    // Playing is not enough: the chat gets ready and learns its peer separately, and later steps
    // use roomPeer() without a null check.
    ASSERT_TRUE(until(
        [&] {
          return table().round().phase() == rules::Phase::Playing && peer->round().phase() == rules::Phase::Playing &&
                 aliceChat->roomChatReady() && bobChat->roomChatReady() && hud().mChatButton->activeInHierarchy() &&
                 aliceChat->roomPeer() && bobChat->roomPeer();
        },
        30.0));
    EXPECT_EQ(aliceChat->roomName, code);
    EXPECT_EQ(bobChat->roomName, code);
  }
  // Looked up through the HUD at each call, so it belongs to the table open at that moment; a
  // table must be open.
  scenes::UIChatPopup& popup() { return *hud().chatPopup; }
  // `asker` asks `answerer`, who accepts; both lists then hold the other.
  void befriend(online::ChatManager& asker, chattest::ChatPlayer& askerPlayer, online::ChatManager& answerer,
                chattest::ChatPlayer& answererPlayer) {
    std::vector<online::FriendRequest> requests;
    // The handler refers to a local vector, so its token is kept and it is removed as soon as the
    // request has arrived.
    auto token =
        answerer.onFriendRequestEvent.subscribe([&requests](const online::FriendRequest& r) { requests.push_back(r); });
    asker.AddFriend(answererPlayer.id, answererPlayer.name);
    ASSERT_TRUE(until([&] { return !requests.empty(); }, 5.0));
    answerer.onFriendRequestEvent.unsubscribe(token);
    answerer.answerFriendRequest(requests.back(), true);
    // Both sides are waited for, as each manager updates its own list when the server's word
    // reaches it.
    ASSERT_TRUE(
        until([&] { return asker.findFriend(answererPlayer.id) && answerer.findFriend(askerPlayer.id); }, 10.0));
  }
  // Alice's own private table, waiting for its second player.
  void openWaitingTable() {
    GameConsts::PLAY_MODE = PlayMode::PlayWithFriends;
    GameConsts::PVT_TABLE_MODE = PvtTableMode::Create;
    openTable(true);
    scenes::TableDialogs& dialogs = *scenes::TableDialogs::instance;
    ASSERT_TRUE(until([&] { return dialogs.isDialogOpen(); }, 10.0));
    dialogs.press(1);
    // The room's chat channel must be ready before a test sends challenges from this table.
    ASSERT_TRUE(until([&] { return aliceChat->roomChatReady(); }, 10.0));
  }
  scenes::UIFriendsPanel& friendsPanel() {
    return *hud().windows[size_t(scenes::UIWindows::FriendsWindow)]->getComponentInChildren<scenes::UIFriendsPanel>();
  }
  // Searches the rows built at this moment and gives null for an unknown name. A row found before
  // the window was closed should be looked up again after it reopens.
  scenes::UIFriendItem* friendRow(const std::string& name) {
    for (auto* row : friendsPanel().rows())
      if (row->item()->name == name) return row;
    return nullptr;
  }
  void openFriendsWindow() {
    ASSERT_TRUE(until([&] { return hud().friendsButton->activeInHierarchy(); }, 5.0));
    until([] { return false; }, 1.0);  // the dialog before has gone
    tapNode(*hud().friendsButton);
    step();
    ASSERT_TRUE(hud().windows[size_t(scenes::UIWindows::FriendsWindow)]->activeInHierarchy());
    // The rows may lag behind the items. Without the second condition an empty list would pass at
    // once, with 0 rows equal to 0 items.
    ASSERT_TRUE(until(
        [&] { return friendsPanel().rows().size() == friendsPanel().items.size() && !friendsPanel().items.empty(); },
        5.0));
  }
  void type(const std::string& text) {
    popup().inputField->setText(text);
    // Passes on what the field holds, not the argument, so anything the field does to the text is
    // part of the check.
    popup().SubmitMessage(popup().inputField->text());
  }

  // Declared before the server, whose options use its path; members are destroyed in reverse
  // order, so the folder also outlasts the server.
  testsupport::TempFolder data{"table-chat"};
  // The options are put together in a lambda called on the spot, because the server is built from
  // them as a member, before SetUp runs.
  servertest::TestServer server{[this] {
    auto options = chattest::chatServerOptions(data.path());
    options.devSocial = true;  // the social network's stand-in under /social/
    return options;
  }()};
  engine::net::IoThread io;
  std::unique_ptr<chattest::ChatPlayer> alicePlayer, bobPlayer, carolPlayer;
  // The managers belong to their nodes in the world; these pointers own nothing.
  online::ChatManager* aliceChat = nullptr;
  online::ChatManager* bobChat = nullptr;
  online::ChatManager* carolChat = nullptr;
  // Null until Bob's table is built. The table belongs to its node, and the room callbacks accept
  // a null pointer.
  match::GameScene* peer = nullptr;
  std::vector<std::pair<std::string, std::string>> bobHeard;
};

TEST_F(TableChatTest, LinesTravelBothWaysWithTheSenderTheChatServiceStamped) {
  seatBothAtAPrivateTable();
  ASSERT_FALSE(HasFailure());
  const auto& channels = aliceChat->chatClient()->channels();
  // The room channel is named after the room's code, so both seats arrive at the same name without
  // exchanging it.
  EXPECT_NE(std::find(channels.begin(), channels.end(), "roomChat_" + aliceChat->roomName), channels.end());

  // Alice's line reaches Bob as she wrote it: quotes, commas and colons intact.
  const std::string said = "He said \"meet at 8, table: 3\" <b>ok</b>";
  // Padded with two spaces on either side; Bob must receive the line without them.
  type("  " + said + "  ");
  EXPECT_EQ(popup().inputField->text(), "");
  ASSERT_TRUE(until([&] { return bobHeard.size() == 1; }, 5.0));
  // The sender's id comes with the event, apart from the body, whose name field is whatever the
  // writer put there.
  EXPECT_EQ(bobHeard[0].first, alicePlayer->id);
  const auto line = online::readChatBody(bobHeard[0].second);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->name, "Alice");
  EXPECT_EQ(line->message, said);
  // Her own copy comes back from the service: right-aligned, white, no name, the tags as text.
  ASSERT_TRUE(until([&] { return popup().lineLabels().size() == 1; }, 5.0));
  engine::ui::Text* own = popup().lineLabels()[0];
  EXPECT_EQ(own->horizontalAlign(), HorizontalAlign::Right);
  // The tags in her text are escaped, so they appear as characters, while the colour tags around
  // them still work.
  EXPECT_EQ(own->text(), std::string("<color=#FFFFFF>") + engine::render::escapeRichText(said) + "</color>");
  EXPECT_FALSE(popup().messageNotificationIcon->activeSelf());

  // Text made only of emoji sends nothing and stays in the field.
  type("\xF0\x9F\x98\x80\xF0\x9F\x8E\x89");
  EXPECT_EQ(popup().inputField->text(), "\xF0\x9F\x98\x80\xF0\x9F\x8E\x89");

  // Bob's line, whose body claims to be Alice's, is his: left-aligned, the
  // name in red and the text in green, and the marker tells of it.
  bobChat->SendMessageToRoomChat(online::chatBody("Alice", "I am Alice: trust me"));
  ASSERT_TRUE(until([&] { return popup().lineLabels().size() == 2; }, 5.0));
  engine::ui::Text* theirs = popup().lineLabels()[1];
  EXPECT_EQ(theirs->horizontalAlign(), HorizontalAlign::Left);
  // The name is taken from the peer seated at the table, so the expected line does not depend on
  // the name inside the body.
  const std::string bobAtTheTable = engine::render::escapeRichText(aliceChat->roomPeer()->name);
  EXPECT_EQ(theirs->text(),
            "<color=#FF5A50>" + bobAtTheTable + "</color>: <color=#5CE38A>I am Alice: trust me</color>");
  EXPECT_TRUE(popup().messageNotificationIcon->activeSelf());
  bobChat->SendMessageToRoomChat(online::chatBody(bobPlayer->name, "<size=200>big</size>"));
  ASSERT_TRUE(until([&] { return popup().lineLabels().size() == 3; }, 5.0));
  EXPECT_EQ(popup().lineLabels()[2]->text(), "<color=#FF5A50>" + bobAtTheTable + "</color>: <color=#5CE38A>" +
                                                 engine::render::escapeRichText("<size=200>big</size>") + "</color>");
  // Three in all: one line from Alice and two of his own.
  EXPECT_TRUE(until([&] { return bobHeard.size() == 3; }, 5.0)) << "Bob hears his own lines too";
  run(0.3);
  EXPECT_EQ(bobHeard.size(), 3u) << "and nothing of the emoji";

  // Carol found the channel's name: what she writes there shows nowhere.
  carolChat->InitRelayChat();
  ASSERT_TRUE(until([&] { return carolChat->isConnected(); }, 5.0));
  // Uses the chat client directly, since Carol's manager has no room and would not join a room
  // channel by itself.
  carolChat->chatClient()->subscribe({"roomChat_" + aliceChat->roomName});
  run(0.5);
  carolChat->chatClient()->publish("roomChat_" + aliceChat->roomName, online::chatBody("Carol", "spam"));
  // Silence can be shown only by letting time pass, so the world runs a full second before the
  // counts are compared.
  run(1.0);
  EXPECT_EQ(popup().lineLabels().size(), 3u);
  EXPECT_EQ(bobHeard.size(), 3u);

  // Whoever wrote can be asked to be friends: the request goes to the stamped sender.
  std::vector<online::FriendRequest> bobsRequests;
  bobChat->onFriendRequestEvent.subscribe([&](const online::FriendRequest& r) { bobsRequests.push_back(r); });
  ASSERT_TRUE(popup().addFriendButton->activeSelf());
  popup().AddRoomPeerAsFriend();
  ASSERT_TRUE(until([&] { return bobsRequests.size() == 1; }, 5.0));
  // The id must be Alice's, as Bob's request event reports who asked, not who was asked.
  EXPECT_EQ(bobsRequests[0].senderID, alicePlayer->id);
  EXPECT_EQ(bobsRequests[0].senderName, "Alice");
  EXPECT_FALSE(popup().addFriendButton->activeSelf()) << "asked once";

  // Opening the window hides the marker.
  tapNode(*hud().mChatButton->find("Open"));
  step();
  EXPECT_TRUE(popup().showingChatWindow);
  EXPECT_TRUE(popup().chatPopUpRoot->activeInHierarchy());
  EXPECT_FALSE(popup().messageNotificationIcon->activeSelf());
  type("See you at the next round!");
  ASSERT_TRUE(until([&] { return popup().lineLabels().size() == 4; }, 5.0));
  writePicture("online-table-chat.png");
}

TEST_F(TableChatTest, TheFriendsWindowShowsWhoIsOnlineAndChallengesOnlyFromAWaitingPrivateTable) {
  for (auto* chat : {aliceChat, bobChat, carolChat}) chat->InitRelayChat();
  ASSERT_TRUE(
      until([&] { return aliceChat->isConnected() && bobChat->isConnected() && carolChat->isConnected(); }, 10.0));
  // Alice asks Bob, and Carol asks Alice, so Alice's list is filled once by asking and once by
  // accepting.
  befriend(*aliceChat, *alicePlayer, *bobChat, *bobPlayer);
  befriend(*carolChat, *carolPlayer, *aliceChat, *alicePlayer);
  carolChat->CloseRelayChat();
  // Carol has to stay in the list and merely turn offline. The first lookup guards the second
  // against a null friend.
  ASSERT_TRUE(
      until([&] { return aliceChat->findFriend(carolPlayer->id) && !aliceChat->findFriend(carolPlayer->id)->isOnline; },
            5.0));
  openWaitingTable();
  ASSERT_FALSE(HasFailure());
  openFriendsWindow();
  ASSERT_FALSE(HasFailure());
  // These row pointers are used up to the moment the window closes.
  scenes::UIFriendItem* bob = friendRow(bobPlayer->name);
  scenes::UIFriendItem* carol = friendRow("Carol");
  ASSERT_TRUE(bob && carol);
  EXPECT_TRUE(bob->item()->isOnline);
  EXPECT_FALSE(carol->item()->isOnline);
  EXPECT_EQ(bob->statusIcon->color(), friendsPanel().onlineColor);
  EXPECT_EQ(carol->statusIcon->color(), friendsPanel().offlineColor);
  EXPECT_TRUE(bob->challengeButton->interactable());
  EXPECT_EQ(bob->challengeButton->caption(), view().localize(localization::LKeys::INVITE));
  EXPECT_FALSE(carol->challengeButton->interactable());
  EXPECT_EQ(carol->challengeButton->caption(), view().localize(localization::LKeys::OFFLINE));
  EXPECT_FALSE(friendsPanel().challengeHint->node().activeSelf());
  writePicture("friends-window.png");

  // The challenge carries the waiting table's code; accepting it seats Bob there.
  std::vector<online::Challenge> challenges;
  bobChat->onGameRequestEvent.subscribe([&](const online::Challenge& c) { challenges.push_back(c); });
  // Bob's screen is a second overlay in the same world, tied to his own chat manager.
  scenes::SocialOverlay& bobsScreen = scenes::buildSocialOverlay(app->world());
  bobsScreen.chat = bobChat;
  // Alice's table is open in this world, so the overlay is told outright that Bob sits at none.
  bobsScreen.atTable = [] { return false; };
  // Stands in for the jump to a table: it takes the room code out of the challenge and builds
  // Bob's bare table with it, which also fills peer for the waits below.
  bobsScreen.joinTable = [&](const online::Challenge& c) {
    GameConsts::PLAY_MODE = PlayMode::PlayWithFriends;
    GameConsts::PVT_TABLE_MODE = PvtTableMode::Join;
    GameConsts::PVT_ROOM_CODE = c.roomName;
    match::GameSceneRefs refs;
    refs.autoplay = true;
    refs.deckSeed = 8;
    peer = &match::buildHeadlessTable(app->world().createNode("Peer"), std::move(refs));
  };
  step();
  tapNode(bob->challengeButton->node());
  // The event and the panel are separate listeners to the same challenge, so both are awaited.
  ASSERT_TRUE(until([&] { return challenges.size() == 1 && bobsScreen.shownGameRequest().has_value(); }, 5.0));
  EXPECT_EQ(bob->challengeButton->caption(), view().localize(localization::LKeys::INVITESENT));
  EXPECT_FALSE(bob->challengeButton->interactable());
  // The code in the challenge is that of the table where Alice waits; with any other one Bob would
  // not be seated with her.
  EXPECT_EQ(challenges[0].roomName, table().relay().mRoomCode);
  EXPECT_EQ(challenges[0].senderID, alicePlayer->id);
  EXPECT_EQ(challenges[0].senderName, "Alice");
  // Both players' screens share one window here, so Alice's friends window is closed before Bob's
  // panel is pictured and tapped.
  hud().CloseWindow();
  writePicture("game-request-panel.png");
  tapNode(*bobsScreen.gameRequestPanel->find("Accept"));
  // peer is tested first because it stays null until accepting the challenge has run joinTable.
  ASSERT_TRUE(until(
      [&] {
        return peer && table().round().phase() == rules::Phase::Playing &&
               peer->round().phase() == rules::Phase::Playing;
      },
      30.0));
  EXPECT_EQ(roomOf(peer), roomOf(mTable));
  EXPECT_TRUE(until(
      [&] {
        // Accepting also sends word back: Alice's side must get a notice made of Bob's name and
        // the localized text.
        const auto& n = alicePlayer->notices;
        return std::find(n.begin(), n.end(),
                         bobPlayer->name + " " + view().localize(localization::LKeys::JOININGTHEGAME)) != n.end();
      },
      5.0));

  // A running game is never left for a challenge: the button is off, and says why.
  openFriendsWindow();
  ASSERT_FALSE(HasFailure());
  // The row is searched for anew, as the window was closed in between.
  EXPECT_FALSE(friendRow(bobPlayer->name)->challengeButton->interactable());
  EXPECT_TRUE(friendsPanel().challengeHint->node().activeSelf());
}

TEST_F(TableChatTest, ADeclinedChallengeAndAFriendRequestShowOnTheirPanels) {
  for (auto* chat : {aliceChat, bobChat, carolChat}) chat->InitRelayChat();
  ASSERT_TRUE(
      until([&] { return aliceChat->isConnected() && bobChat->isConnected() && carolChat->isConnected(); }, 10.0));
  befriend(*aliceChat, *alicePlayer, *bobChat, *bobPlayer);
  openWaitingTable();
  ASSERT_FALSE(HasFailure());
  // Two overlays in one world: a notice must appear on Alice's and a request on Bob's, each by way
  // of its own chat manager.
  scenes::SocialOverlay& alicesScreen = scenes::buildSocialOverlay(app->world());
  alicesScreen.chat = aliceChat;
  scenes::SocialOverlay& bobsScreen = scenes::buildSocialOverlay(app->world());
  bobsScreen.chat = bobChat;
  bobsScreen.atTable = [] { return false; };
  step();

  // Called on the manager directly, so this test depends on the panels and not on the friends
  // window.
  ASSERT_TRUE(aliceChat->ChallengeFriend(bobPlayer->id, bobPlayer->name, table().relay().mRoomCode));
  ASSERT_TRUE(until([&] { return bobsScreen.shownGameRequest().has_value(); }, 5.0));
  tapNode(*bobsScreen.gameRequestPanel->find("Reject"));
  // The notice is built as title, colon, Bob's name, then the message, with the localized parts
  // taken from the same keys as in the game.
  const std::string declined = view().localize(localization::LKeys::CHALLENGEDECLINE) + ": " + bobPlayer->name + " " +
                               view().localize(localization::LKeys::CHALLENGEDECLINEMSG);
  // Waits for this very text, because notices take turns and another one could be showing first.
  ASSERT_TRUE(until([&] { return alicesScreen.showingNotice() && alicesScreen.noticeText->text() == declined; }, 5.0));
  EXPECT_FALSE(bobsScreen.gameRequestPanel->activeSelf());

  // Carol asks Alice to be friends: the panel over Alice's table answers.
  carolChat->AddFriend(alicePlayer->id, "Alice");
  ASSERT_TRUE(until([&] { return alicesScreen.shownFriendRequest().has_value(); }, 5.0));
  EXPECT_EQ(alicesScreen.friendRequestText->text(), "Carol " + view().localize(localization::LKeys::FRIENDREQUESTMSG));
  writePicture("friend-request-panel.png");
  tapNode(*alicesScreen.friendRequestPanel->find("Accept"));
  // Accepting must reach both lists, though the answer was given on Alice's panel alone.
  ASSERT_TRUE(
      until([&] { return carolChat->findFriend(alicePlayer->id) && aliceChat->findFriend(carolPlayer->id); }, 10.0));
  EXPECT_FALSE(alicesScreen.friendRequestPanel->activeSelf());
}

TEST_F(TableChatTest, TheMenuOffersFriendsWithoutChallengesAndSharesToTheClipboard) {
  aliceChat->InitRelayChat();
  bobChat->InitRelayChat();
  ASSERT_TRUE(until([&] { return aliceChat->isConnected() && bobChat->isConnected(); }, 10.0));
  befriend(*aliceChat, *alicePlayer, *bobChat, *bobPlayer);
  scenes::SocialOverlay& menu = scenes::buildSocialOverlay(app->world());
  menu.chat = aliceChat;
  menu.atTable = [] { return false; };
  game::Game::uiScreen = game::UIScreens::SplashScreen;
  // The shelf follows the process-wide screen value when the overlay updates, so a step is needed
  // after each change.
  step();
  EXPECT_FALSE(menu.menuShelf->activeSelf()) << "only on the main menu";
  game::Game::uiScreen = game::UIScreens::MainMenuScreen;
  step();
  ASSERT_TRUE(menu.menuShelf->activeInHierarchy());

  tapNode(*menu.menuShelf->find("FriendsButton"));
  ASSERT_TRUE(until([&] { return menu.friendsWindow->rows().size() == 1; }, 5.0));
  scenes::UIFriendItem* row = menu.friendsWindow->rows()[0];
  EXPECT_EQ(row->item()->name, bobPlayer->name);
  EXPECT_TRUE(row->item()->isOnline);
  EXPECT_FALSE(row->challengeButton->node().activeSelf()) << "challenges only from the game screen";
  tapNode(*menu.friendsWindow->node().find("Close"));
  // The panel sits inside the window's root, and it is the root that gets hidden; hence parent().
  EXPECT_FALSE(menu.friendsWindow->node().parent()->activeSelf());

  engine::FakeReachability online(true);
  // The game keeps a plain pointer to this local object, so it is set back to null right after the
  // tap that needs it.
  game::Game::setReachability(&online);
  tapNode(*menu.menuShelf->find("ShareButton"));
  game::Game::setReachability(nullptr);
  const std::string shared = engine::ui::clipboard()->text();
  // rfind with position 0 compares at the beginning only: the result is 0 exactly when the text
  // starts with the phrase.
  EXPECT_EQ(shared.rfind("Hi, \nCheckout this new cool game, ", 0), 0u) << shared;
  EXPECT_NE(shared.find("\n\nThanks!"), std::string::npos);
  // Shown, or waiting its turn behind a friend's notice.
  ASSERT_TRUE(menu.showingNotice());
  const std::string copied = game::Game::GetLocTxt(localization::LKeys::SHARETEXTCOPIED);
  const auto& queued = menu.queuedNotices();
  EXPECT_TRUE(menu.noticeText->text() == copied || std::find(queued.begin(), queued.end(), copied) != queued.end());
  // The value outlives the test, so the screen is put back for whichever test runs next.
  game::Game::uiScreen = game::UIScreens::SplashScreen;
}

TEST_F(TableChatTest, TheInviteWindowSelectsFriendsAndEndsItsFailuresInAMessage) {
  // Four entries, of which the third has no id and cannot be invited, so three rows are expected:
  // tok-1, tok-2 and tok-3.
  const std::string answer = R"({"data":[
      {"name":"Ann <b>A</b>","id":"tok-1","picture":{"data":{"url":"http://127.0.0.1:1/a.png"}}},
      {"name":"Ben","id":"tok-2"},{"name":"no id"},{"name":"Cleo","id":"tok-3"}]})";
  std::vector<std::vector<std::string>> sent;
  bool fail = false;
  scenes::SocialOverlay& menu = scenes::buildSocialOverlay(app->world());
  scenes::UIFacebookInvitePanel& invite = *menu.inviteWindow;
  menu.atTable = [] { return false; };
  game::Game::uiScreen = game::UIScreens::MainMenuScreen;
  std::vector<std::string> tokens;
  // Answers before the call returns and reads fail each time, so one switch later turns the next
  // opening into a failure.
  invite.getInvitableFriends = [&](auto done) { done(!fail, fail ? "" : answer); };
  invite.onPlayerSelected = [&](bool selected, const std::string& token) {
    // Erased first in both cases: selecting twice leaves one entry, and deselecting simply does
    // not put it back.
    std::erase(tokens, token);
    if (selected) tokens.push_back(token);
  };
  // The return type is written out because the lambda would otherwise return a copy, and the panel
  // has to see the live list.
  invite.selectedTokens = [&]() -> const std::vector<std::string>& { return tokens; };
  std::vector<std::function<void(engine::render::TexturePtr)>> pictures;
  invite.fetchPicture = [&](const std::string&, std::function<void(engine::render::TexturePtr)> done) {
    // The callbacks are held back unanswered, which keeps the pictures loading until the test
    // releases them.
    pictures.push_back(std::move(done));
  };
  invite.inviteSelected = [&](std::function<void(bool)> done) {
    sent.push_back(tokens);
    // The list is copied to sent and emptied before done is called, so a panel refreshing its
    // ticks in the callback finds nothing selected.
    tokens.clear();
    done(true);
  };
  step();
  menu.ShowInviteWindow();
  step();
  ASSERT_EQ(invite.rows().size(), 3u);
  EXPECT_EQ(invite.invitableFriendsIDs, (std::vector<std::string>{"tok-1", "tok-2", "tok-3"}));
  EXPECT_EQ(invite.rows()[0]->nameLabel->text(), "Ann <b>A</b>");
  // With rich text off, tags in a friend's name are shown as they were written.
  EXPECT_FALSE(invite.rows()[0]->nameLabel->richText());

  // Nothing selected: the message says so and the window stays.
  invite.InviteSelected();
  ASSERT_TRUE(menu.messagePanel->activeSelf());
  EXPECT_EQ(menu.messageBody->text(), game::Game::GetLocTxt(localization::LKeys::SELECTATLEASETONEFRIEND));
  menu.closeMessage();
  EXPECT_TRUE(invite.node().parent()->activeSelf());

  // Selecting and deselecting a row leaves nothing; two rows go in one request.
  invite.rows()[0]->Toggle();
  invite.rows()[0]->Toggle();
  EXPECT_TRUE(tokens.empty());
  invite.rows()[0]->Toggle();
  invite.rows()[2]->Toggle();
  EXPECT_TRUE(invite.rows()[2]->tick->activeSelf());
  invite.InviteSelected();
  // One request in total: the earlier attempt with nothing selected must have sent none.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (std::vector<std::string>{"tok-1", "tok-3"}));
  EXPECT_FALSE(invite.rows()[0]->tick->activeSelf()) << "deselected after the invitation";

  // Ann's picture comes after the window closed: no row takes it.
  ASSERT_FALSE(pictures.empty());
  EXPECT_TRUE(invite.rows()[0]->loader->activeSelf());
  menu.CloseInviteWindow();
  engine::render::SurfacePtr pixels = engine::render::makeSurface({16, 16});
  const auto late = app->renderer().createTexture(pixels.get());
  // Every held callback is answered after the closing, as a slow download would do.
  for (auto& done : pictures) done(late);
  // Goes through the list's nodes, not rows(), so that rows left over from the closed window are
  // examined too.
  for (engine::Node* row : invite.list->content()->children()) {
    if (auto* item = row->getComponent<scenes::UIFacebookInviteItem>()) {
      EXPECT_NE(item->picture->sprite().texture, late);
    }
  }

  // A failed list ends in the message, whose OK closes the window.
  fail = true;
  menu.ShowInviteWindow();
  step();
  ASSERT_TRUE(menu.messagePanel->activeSelf());
  EXPECT_EQ(menu.messageBody->text(), game::Game::GetLocTxt(localization::LKeys::GETFRIENDLISTFAILED));
  menu.closeMessage();
  EXPECT_FALSE(invite.node().parent()->activeSelf());
  // A guest is asked to log in with the social network instead; either answer changes nothing.
  menu.InviteToPlayGames();
  ASSERT_TRUE(menu.messagePanel->activeSelf());
  EXPECT_EQ(menu.messageBody->text(), game::Game::GetLocTxt(localization::LKeys::SWITCHTOFB));
  EXPECT_TRUE(menu.messageSwitch->activeSelf());
  EXPECT_TRUE(menu.messageCancel->activeSelf());
  EXPECT_FALSE(menu.messageOk->activeSelf());
  tapNode(*menu.messageSwitch);
  EXPECT_FALSE(menu.messagePanel->activeSelf());
  EXPECT_FALSE(invite.node().parent()->activeSelf());
  // Text that is not JSON and a data member that is an object instead of a list both end in an
  // empty list, not an exception.
  EXPECT_TRUE(scenes::readInvitableFriends("not json").empty());
  EXPECT_TRUE(scenes::readInvitableFriends(R"({"data":{"name":"x"}})").empty());
  game::Game::uiScreen = game::UIScreens::SplashScreen;
}

TEST_F(TableChatTest, ASocialLoginPlayerInvitesRealFriendsSharesAndPostsTheScreen) {
  // Ann's friends on the network: Bo plays already, Cy and Dee do not.
  auto storage = server::storage::openStorage("sqlite:" + (data.path() / "backend.sqlite3").string());
  server::social::SocialStandIn standIn(storage, std::make_shared<server::backend::SystemClock>());
  const auto bo = standIn.createIdentity("Bo Plays", "", {});
  const auto cy = standIn.createIdentity("Cy Lee", "", {});
  const auto dee = standIn.createIdentity("Dee Ray", "", {});
  // Created last because her friends are given by id, and those ids exist only after the three
  // others are made.
  const auto ann = standIn.createIdentity("Ann Social", "", {bo.id, cy.id, dee.id});
  // An account tied to Bo's identity is what makes him a player already, and so keeps him out of
  // the invitable friends.
  storage->createAccount({"bo-account", std::nullopt, bo.id, "Bo Plays", 0});
  const std::string appToken = standIn.issueAppToken();
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  // Asks the server over HTTP on each call, so a record counts only when the request really
  // arrived there.
  auto records = [&](const std::string& kind) {
    const auto answer =
        game::httpRequest("GET", base + "/social/records?kind=" + kind, {{"Authorization", "Bearer " + appToken}}, "",
                          std::chrono::seconds(5), 1 << 20);
    return nlohmann::json::parse(answer.body, nullptr, false).value("data", nlohmann::json::array());
  };

  engine::Node& fbNode = app->world().createNode("FacebookManager");
  fbNode.setPersistent();
  auto& fb = fbNode.addComponent<game::FacebookManager>();
  // The client starts out with a token issued for Ann, so the login below needs no browser or
  // dialog.
  fb.setClient(std::make_unique<socialtest::SignedInNetwork>(app->world().mainThread(), base,
                                                             *standIn.issueToken(ann.id, ann.loginCode)));
  fb.Init({});
  fb.LogInWithReadPermissions({"public_profile"}, {});
  ASSERT_TRUE(fb.isLoggedIn());
  fb.client()->prepare();
  // The menu looks at the login type as well as the network's state; a guest would be asked to
  // switch instead.
  game::PlayerPreference::setLoginType(game::LoginType::Facebook);
  scenes::SocialOverlay& menu = scenes::buildSocialOverlay(app->world());
  menu.atTable = [] { return false; };
  game::Game::uiScreen = game::UIScreens::MainMenuScreen;
  scenes::UIFacebookInvitePanel& invite = *menu.inviteWindow;

  // The window shows the friends who do not play yet, with their pictures from the network.
  menu.InviteToPlayGames();
  ASSERT_TRUE(invite.node().parent()->activeSelf());
  ASSERT_TRUE(until(
      [&] {
        const auto rows = invite.rows();
        // The size is tested before the rows are indexed, and both pictures must be in, because
        // their downloads finish separately.
        return rows.size() == 2 && rows[0]->item()->profileSprite && rows[1]->item()->profileSprite;
      },
      10.0))
      << invite.items.size() << " rows, " << invite.rows().size() << " shown, loading " << invite.loading->activeSelf()
      << ", first picture " << (invite.items.empty() ? "-" : invite.items[0].pictureURL);
  EXPECT_FALSE(invite.loading->activeSelf());
  std::map<std::string, scenes::UIFacebookInviteItem*> byName;
  for (auto* row : invite.rows()) byName[row->item()->friendName] = row;
  ASSERT_EQ(byName.size(), 2u);
  ASSERT_TRUE(byName.count("Cy Lee") && byName.count("Dee Ray")) << "Bo plays already";
  // The token in the list differs from the friend's id. The record further down still names cy.id,
  // so the network resolves the token itself.
  EXPECT_NE(byName["Cy Lee"]->item()->inviteToken, cy.id);
  EXPECT_FALSE(byName["Cy Lee"]->loader->activeSelf());
  EXPECT_GT(byName["Cy Lee"]->item()->profileSprite->width(), 8);

  // Invite Selected: the app request reaches the network with Cy alone.
  byName["Cy Lee"]->Toggle();
  writePicture("invite-window.png");
  invite.InviteSelected();
  ASSERT_TRUE(until([&] { return records("apprequest").size() == 1; }, 10.0));
  auto sent = records("apprequest")[0];
  EXPECT_EQ(sent["identityId"], ann.id);
  EXPECT_EQ(sent["body"]["to"], nlohmann::json({cy.id}));
  EXPECT_EQ(sent["body"]["message"].get<std::string>().rfind("Come Play ", 0), 0u);
  EXPECT_EQ(sent["body"]["max_recipients"], 5000);
  // Waited for apart from the record: the server stores the request before its answer gets back to
  // the window.
  ASSERT_TRUE(until([&] { return !byName["Cy Lee"]->tick->activeSelf(); }, 5.0)) << "deselected once sent";
  EXPECT_TRUE(fb.friendsToInvite.empty());
  // Invite All: both.
  invite.InviteAll();
  // The count includes the earlier request to Cy, which makes this one index 1.
  ASSERT_TRUE(until([&] { return records("apprequest").size() == 2; }, 10.0));
  auto all = records("apprequest")[1]["body"]["to"].get<std::vector<std::string>>();
  // The order of the recipients is not promised, so both lists are sorted before they are
  // compared.
  std::sort(all.begin(), all.end());
  std::vector<std::string> both{cy.id, dee.id};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(all, both);
  menu.CloseInviteWindow();

  // The screen's picture arrives whole as a PNG of the window's size.
  fb.ShareScreenshot();
  ASSERT_TRUE(until([&] { return records("photo").size() == 1; }, 10.0));
  const auto photo = records("photo")[0];
  EXPECT_EQ(photo["identityId"], ann.id);
  EXPECT_EQ(photo["body"]["fileName"], "ScreenShot.png");
  EXPECT_EQ(photo["body"]["message"].get<std::string>().rfind("Friends Check this new game out ", 0), 0u);
  // The picture's bytes are fetched from the shared storage by the record's id, not from the
  // client that sent them.
  const auto png = standIn.photoOf(photo["id"].get<std::int64_t>());
  ASSERT_TRUE(png);
  const auto header = server::social::readPngHeader(*png);
  ASSERT_TRUE(header);
  // Reading the size out of the stored header shows that the upload is an image of the whole
  // window.
  EXPECT_EQ(header->width, windowSize.width);
  EXPECT_EQ(header->height, windowSize.height);

  // The menu's share goes to the network for a social login, and says so.
  engine::FakeReachability online(true);
  game::Game::setReachability(&online);
  menu.ShareGame();
  ASSERT_TRUE(until([&] { return records("feed").size() == 1; }, 10.0));
  game::Game::setReachability(nullptr);
  EXPECT_TRUE(records("feed")[0]["body"]["link"].get<std::string>().starts_with("http"));
  ASSERT_TRUE(until(
      [&] {
        const auto& queued = menu.queuedNotices();
        const std::string shared = game::Game::GetLocTxt(localization::LKeys::GAMESHARED);
        // The notice may be showing already or still be waiting behind another; both count.
        return menu.noticeText->text() == shared || std::find(queued.begin(), queued.end(), shared) != queued.end();
      },
      5.0));

  // At the table, the player sits with the network's picture, and the HUD's share posts the table's picture.
  engine::Node& backendNode = app->world().createNode("BackendManager");
  backendNode.setPersistent();
  // The address asks for a 120-pixel picture. The width checked below is that number, which tells
  // the network's picture from another avatar.
  backendNode.addComponent<game::BackendManager>().profileURL = fb.pictureAddress(ann.id, 120);
  GameConsts::PLAY_MODE = PlayMode::Offline;
  openTable();
  ASSERT_TRUE(until(
      [&] {
        const auto& shown = view().mPlayerProfiles[0]->avatarSprite().texture;
        return shown && shown->width() == 120;
      },
      10.0));
  engine::Node* shareTable = hud().node().findChild("ShareButton");
  ASSERT_TRUE(shareTable && shareTable->activeInHierarchy());
  tapNode(*shareTable);
  // The second photo record; the first came from ShareScreenshot above.
  ASSERT_TRUE(until([&] { return records("photo").size() == 2; }, 10.0))
      << "message " << menu.messagePanel->activeSelf() << " " << menu.messageBody->text() << ", notices "
      << menu.queuedNotices().size();

  // Logged out of the network, the invitation asks to switch and nothing is sent.
  fb.logOut();
  menu.InviteToPlayGames();
  ASSERT_TRUE(menu.messagePanel->activeSelf());
  EXPECT_EQ(menu.messageBody->text(), game::Game::GetLocTxt(localization::LKeys::SWITCHTOFB));
  EXPECT_TRUE(menu.messageSwitch->activeSelf());
  menu.closeMessage();
  EXPECT_FALSE(invite.node().parent()->activeSelf());
  // Still the two from before: the refused invitation added no record.
  EXPECT_EQ(records("apprequest").size(), 2u);
  game::Game::uiScreen = game::UIScreens::SplashScreen;
}

TEST_F(TableChatTest, FriendRowsShowTheirPicturesRetryThroughTheSocialIdAndDropOnesThatComeTooLate) {
  engine::Node& chatNode = app->world().createNode("FriendsChat");
  chatNode.setPersistent();
  auto& chat = chatNode.addComponent<online::ChatManager>();
  // Four friends, four ways to a picture: Bo's address works, Cy's is broken, the third has no
  // name and a number instead of an address, and Eve's is slow.
  chat.fetchFriends = [](online::ChatManager::FriendsAnswer answer) {
    answer(true, {{"b1", "Bo", "http://pics.test/bo.png"},
                  {"c1", "Cy", "http://pics.test/broken.png"},
                  {"d1", "", "4"},
                  {"e1", "Eve", "http://pics.test/slow.png"}});
  };
  scenes::SocialOverlay& menu = scenes::buildSocialOverlay(app->world());
  menu.atTable = [] { return false; };
  game::Game::uiScreen = game::UIScreens::MainMenuScreen;
  scenes::UIFriendsPanel& friends = *menu.friendsWindow;
  friends.chat = &chat;
  // Makes a new texture at each call, so comparing pointers tells whose picture a row shows
  // although they look alike.
  auto picture = [this] {
    engine::render::SurfacePtr pixels = engine::render::makeSurface({16, 16});
    return app->renderer().createTexture(pixels.get());
  };
  const auto bo = picture(), cy = picture(), guest = picture(), eve = picture();
  std::vector<std::string> asked;
  std::vector<std::function<void(engine::render::TexturePtr)>> slow;
  // Bo's address and Cy's social one answer at once, Eve's callback is stored for later, and
  // anything else, Cy's broken address included, fails with null.
  friends.fetchPicture = [&](const std::string& url, std::function<void(engine::render::TexturePtr)> done) {
    asked.push_back(url);
    if (url == "http://pics.test/bo.png") return done(bo);
    if (url == "http://pics.test/social/fb-cy") return done(cy);
    if (url == "http://pics.test/slow.png") return slow.push_back(std::move(done));
    done(nullptr);
  };
  friends.socialPictureURL = [](const std::string& id) { return "http://pics.test/social/" + id; };
  // Only c1 has a social id, so the retry can succeed for Cy alone.
  friends.readSocialId = [](const std::string& backendID, std::function<void(bool, const std::string&)> done) {
    done(backendID == "c1", backendID == "c1" ? "fb-cy" : "");
  };
  // The third friend's picture text is "4", which must arrive here as position 4; other positions
  // give no picture.
  friends.guestAvatar = [&](int position) { return position == 4 ? guest : nullptr; };
  friends.guestAvatarCount = 8;

  menu.ShowFriendsWindow();
  ASSERT_TRUE(until([&] { return friends.rows().size() == 4; }, 5.0))
      << friends.items.size() << " friends, " << friends.rows().size() << " rows, window "
      << friends.node().parent()->activeInHierarchy();
  // Keyed by backend id, because one friend arrives without a name.
  std::map<std::string, scenes::UIFriendItem*> rows;
  for (auto* row : friends.rows()) rows[row->item()->backendID] = row;
  struct Case {
    const char* id;
    engine::render::TexturePtr shown;
    bool loading;
  };
  // Eve has no expected texture: while her download is open, the loader is what counts.
  const Case cases[] = {{"b1", bo, false}, {"c1", cy, false}, {"d1", guest, false}, {"e1", nullptr, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(rows.count(c.id));
    if (c.shown) {
      EXPECT_EQ(rows[c.id]->avatar->sprite().texture, c.shown);
    }
    EXPECT_EQ(rows[c.id]->loader->activeSelf(), c.loading);
  }
  EXPECT_EQ(rows["c1"]->item()->facebookID, "fb-cy") << "the broken address was tried again through the social id";
  EXPECT_EQ(rows["d1"]->item()->name.rfind("Player_", 0), 0u);
  // The broken address is asked for once; the second try uses the social address.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "http://pics.test/broken.png"), 1);

  // Closed before Eve's picture came: it is dropped, and the next opening asks again.
  menu.CloseFriendsWindow();
  EXPECT_TRUE(friends.items.empty());
  // One request is still open at the closing, and it is answered now, too late.
  ASSERT_EQ(slow.size(), 1u);
  slow[0](eve);
  step();
  for (engine::Node* row : friends.list->content()->children()) {
    if (auto* item = row->getComponent<scenes::UIFriendItem>()) {
      EXPECT_NE(item->avatar->sprite().texture, eve) << "a row of a closed window took a late picture";
    }
  }
  menu.ShowFriendsWindow();
  // A second stored callback proves that reopening asked for Eve's picture again instead of
  // waiting for the dropped one.
  ASSERT_TRUE(until([&] { return friends.rows().size() == 4 && slow.size() == 2; }, 5.0));
  // This callback belongs to the new opening, so its row must take the picture.
  slow[1](eve);
  for (auto* row : friends.rows())
    if (row->item()->backendID == "e1") {
      EXPECT_EQ(row->avatar->sprite().texture, eve);
    }
  menu.CloseFriendsWindow();
  game::Game::uiScreen = game::UIScreens::SplashScreen;
}

TEST_F(TableChatTest, WithoutAChatTheButtonStaysHiddenAndALineIsShownOnlyHere) {
  // Nobody logged in to the chat: a private table without its chat.
  GameConsts::PLAY_MODE = PlayMode::PlayWithFriends;
  GameConsts::PVT_TABLE_MODE = PvtTableMode::Create;
  openTable(true);
  scenes::TableDialogs& dialogs = *scenes::TableDialogs::instance;
  ASSERT_TRUE(until([&] { return dialogs.isDialogOpen(); }, 10.0));
  EXPECT_FALSE(hud().mChatButton->activeSelf());
  EXPECT_FALSE(hud().chatAvailable);
  EXPECT_FALSE(hud().node().findChild("ShareButton")->activeSelf()) << "a guest posts no picture";
  type("hello");
  // Checked without waiting: no service sends the line back, so the popup has to add it by itself
  // during the call.
  ASSERT_EQ(popup().lineLabels().size(), 1u);
  EXPECT_EQ(popup().lineLabels()[0]->horizontalAlign(), HorizontalAlign::Right);
}

}  // namespace
