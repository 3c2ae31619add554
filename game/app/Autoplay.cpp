#include "app/Autoplay.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "match/GameManager.h"
#include "match/GameScene.h"
#include "scenes/GameSceneUIController.h"
#include "scenes/Scenes.h"
#include "scenes/TableDialogs.h"
#include "services/GameConsts.h"
#include "services/PlayerProfile.h"

namespace ginapp {

namespace {

// A game lasts about 13,000 frames; this many means it is stuck.
constexpr std::uint64_t kFrameLimitPerGame = 400000;

match::GameScene* findTable(engine::World& world) {
  engine::Scene* scene = world.scenes().findScene(scenes::kGameSceneName);
  engine::Node* table = scene ? scene->find("Table") : nullptr;
  return table ? table->getComponent<match::GameScene>() : nullptr;
}

// Adds each round of `table` to `report`, and sets `finishedSeat` to the
// winner's seat when its game is over.
void countGame(match::GameScene& table, AutoplayReport& report, int& finishedSeat) {
  table.roundFinished.subscribe([&report](const match::RoundOutcome& o) {
    ++report.rounds;
    if (o.drawn) {
      ++report.drawnRounds;
      return;
    }
    ++report.knocks;
    if (o.score.bonus == rules::RoundBonus::Gin) ++report.gins;
    if (o.score.bonus == rules::RoundBonus::BigGin) ++report.bigGins;
    if (o.score.bonus == rules::RoundBonus::Undercut) ++report.undercuts;
  });
  table.gameFinished.subscribe([&finishedSeat](int seat) { finishedSeat = seat; });
}

}  // namespace

std::string AutoplayReport::toJson() const {
  nlohmann::ordered_json json;
  json["games"] = games;
  json["rounds"] = rounds;
  json["wins"] = {wins[0], wins[1]};
  json["knocks"] = knocks;
  json["gins"] = gins;
  json["bigGins"] = bigGins;
  json["undercuts"] = undercuts;
  json["drawnRounds"] = drawnRounds;
  json["coinsBefore"] = coinsBefore;
  json["coinsAfter"] = coinsAfter;
  json["seconds"] = std::round(seconds * 1000.0) / 1000.0;
  if (stoppedForCoins) json["stoppedFor"] = "coins";
  if (online) {
    json["opponent"] = substitute ? "substitute" : "person";
    json["room"] = room;
    nlohmann::ordered_json perGame = nlohmann::ordered_json::array();
    for (const auto& t : totals) perGame.push_back({t[0], t[1]});
    json["totals"] = perGame;
    if (pausedSeconds > 0) json["pausedSeconds"] = pausedSeconds;
    if (left) json["left"] = true;
    if (!matchEnd.empty()) json["matchEnd"] = matchEnd;
    if (!backendId.empty()) json["backendId"] = backendId;
    if (!loginError.empty()) json["loginError"] = loginError;
  }
  return json.dump();
}

AutoplayReport playGames(engine::World& world, int games) {
  AutoplayReport report;
  report.coinsBefore = game::PlayerProfile::totalCoins();
  const std::clock_t started = std::clock();
  auto stake = [] { return game::GameConsts::getMinimumCoinsReqToPlay(game::GameConsts::PLAY_MODE); };

  if (game::PlayerProfile::totalCoins() < stake()) {
    report.stoppedForCoins = true;
  } else {
    scenes::loadGameTable(world);
  }
  while (!report.stoppedForCoins && report.games < games) {
    match::GameScene* table = findTable(world);
    if (!table) break;
    engine::Ref<match::GameScene> current = engine::refTo(*table);
    int finishedSeat = -2;
    countGame(*table, report, finishedSeat);
    std::uint64_t frames = 0;
    while (finishedSeat == -2 && frames < kFrameLimitPerGame && current.get()) {
      world.advanceFrames(1);
      ++frames;
    }
    if (finishedSeat == -2) break;  // stuck or gone: report what was played
    ++report.games;
    if (finishedSeat == 0 || finishedSeat == 1) ++report.wins[size_t(finishedSeat)];
    if (game::PlayerProfile::totalCoins() < stake()) {
      report.stoppedForCoins = report.games < games;
      break;
    }
    if (report.games >= games) break;
    // The result panel's new-game button: the table reloads a second later.
    auto* hud =
        match::GameManager::instance
            ? dynamic_cast<scenes::GameSceneUIController*>(match::GameManager::instance->gameSceneUIController.get())
            : nullptr;
    if (hud)
      hud->RetryGame();
    else
      scenes::loadGameTable(world);
    for (int i = 0; i < 600 && current.get(); ++i) world.advanceFrames(1);
    if (current.get()) scenes::loadGameTable(world);
    world.advanceFrames(1);
  }
  report.coinsAfter = game::PlayerProfile::totalCoins();
  report.seconds = double(std::clock() - started) / CLOCKS_PER_SEC;
  return report;
}

AutoplayReport playOnlineGames(engine::World& world, int games,
                               const std::function<void(const std::string&)>& onRoomCode,
                               const OnlineAutoplayPlan& plan) {
  AutoplayReport report;
  report.online = true;
  report.coinsBefore = game::PlayerProfile::totalCoins();
  const std::clock_t started = std::clock();
  const bool privateTable = game::GameConsts::PLAY_MODE == game::PlayMode::PlayWithFriends;
  // At a private table the one who made it asks for each rematch, the other accepts.
  const bool asksForRematch = privateTable && game::GameConsts::PVT_TABLE_MODE == game::PvtTableMode::Create;
  // Each frame waits this long for the network; the clock is the manual one.
  const auto pause = std::chrono::microseconds(500);
  bool codeTold = false;
  auto hud = [] {
    return match::GameManager::instance
               ? dynamic_cast<scenes::GameSceneUIController*>(match::GameManager::instance->gameSceneUIController.get())
               : nullptr;
  };

  scenes::loadGameTable(world);
  bool leave = false;
  while (report.games < games && !leave) {
    match::GameScene* table = findTable(world);
    if (!table) break;
    engine::Ref<match::GameScene> current = engine::refTo(*table);
    int finishedSeat = -2;
    countGame(*table, report, finishedSeat);
    // One table plays every game of a private table, one rematch after another.
    while (!leave) {
      int pausedInRound = 0;
      std::uint64_t frames = 0;
      while (finishedSeat == -2 && frames < kFrameLimitPerGame && current.get()) {
        world.advanceFrames(1);
        ++frames;
        if (!current.get()) break;
        const online::RelayManager& relay = current->relay();
        // Waiting for an opponent keeps real time, so that another player has
        // the whole wait to come; the match itself runs as fast as the network.
        const bool waiting = !relay.isConnected() && !relay.mIsPlayingWithAi;
        std::this_thread::sleep_for(waiting ? std::chrono::microseconds(16667) : pause);
        if (!codeTold && !relay.mRoomCode.empty() && relay.roomClient() && relay.roomClient()->inRoom()) {
          codeTold = true;
          if (onRoomCode) onRoomCode(relay.mRoomCode);
        }
        if (relay.roomClient() && relay.roomClient()->inRoom()) report.room = relay.roomClient()->room().name;
        const bool inPlay = relay.isConnected() && current->isGameInPlay();
        if (plan.leaveAtRound && inPlay && current->mRound >= *plan.leaveAtRound) {
          report.left = true;
          leave = true;
          current->relay().disconnectFromRelay();
          break;
        }
        if (plan.pauseAtRound && inPlay && current->mRound == *plan.pauseAtRound && pausedInRound == 0) {
          // Minimised: the game keeps running in real time, its seat away.
          pausedInRound = current->mRound;
          world.applicationPause(true);
          const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(plan.pauseSeconds);
          while (std::chrono::steady_clock::now() < until && current.get() && !current->matchEndShown()) {
            world.advanceFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
          }
          world.applicationPause(false);
          report.pausedSeconds += plan.pauseSeconds;
          if (!current.get()) break;
        }
        // The rematch question at a private table is answered yes.
        if (current->isShowingRematchDlg && scenes::TableDialogs::instance &&
            scenes::TableDialogs::instance->isDialogOpen())
          scenes::TableDialogs::instance->press(0);
        // The match ended otherwise (the other player left, a timeout, too
        // long away), or the table gave up (no server, a wrong code).
        if (current->matchEndShown() || relay.failed()) break;
      }
      if (leave || !current.get()) break;
      if (current->matchEndShown()) {
        report.matchEnd = current->matchEndTitle();
        ++report.games;
        leave = true;
        break;
      }
      if (finishedSeat == -2) {
        leave = true;
        break;
      }
      ++report.games;
      report.substitute = report.substitute || current->relay().mIsPlayingWithAi;
      if (current->mPlayers.size() >= 2)
        report.totals.push_back({current->mPlayers[0].getTotalPoints(), current->mPlayers[1].getTotalPoints()});
      if (finishedSeat == 0 || finishedSeat == 1) ++report.wins[size_t(finishedSeat)];
      if (report.games >= games) {
        current->relay().disconnectFromRelay();
        leave = true;
        break;
      }
      if (!privateTable) break;
      finishedSeat = -2;
      // The result panel's Rematch.
      if (asksForRematch) {
        if (auto* h = hud())
          h->RetryGame();
        else
          current->relay().onRematch(game::PlayerProfile::playerName());
      }
    }
    if (leave || privateTable) break;
    // The next game goes through matchmaking again.
    if (auto* h = hud())
      h->RetryGame();
    else
      scenes::loadGameTable(world);
    for (int i = 0; i < 600 && current.get(); ++i) {
      world.advanceFrames(1);
      std::this_thread::sleep_for(pause);
    }
    if (current.get()) scenes::loadGameTable(world);
    world.advanceFrames(1);
  }
  // The last words reach the room before the program ends.
  for (int i = 0; i < 30; ++i) {
    world.advanceFrames(1);
    std::this_thread::sleep_for(pause);
  }
  report.coinsAfter = game::PlayerProfile::totalCoins();
  report.seconds = double(std::clock() - started) / CLOCKS_PER_SEC;
  return report;
}

}  // namespace ginapp
