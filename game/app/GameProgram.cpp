/*
 * Turns the engine's and the game's arguments into one run and an exit code: 2 for arguments that
 * cannot be used, 1 for a start that failed, else the result of the chosen mode. runGame settles
 * the options, opens the Application, picks a data folder and builds a GameSession, which hands
 * addresses of its own members to static setters that the scenes and services read. The session
 * therefore has to end before the Application does, and before a temporary data folder is deleted,
 * because its destructor still saves the preferences.
 */
#include "app/GameProgram.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/AdsSetup.h"
#include "app/Autoplay.h"
#include "app/HeadlessLogin.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/net/ClientTls.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/CardTextures.h"
#include "frontend/config/GameData.h"
#include "frontend/config/GameSkins.h"
#include "frontend/intro/AppPlatform.h"
#include "frontend/ui/SpriteShapes.h"
#include "online/LocalServer.h"
#include "online/ServerAddress.h"
#include "scenes/Scenes.h"
#include "services/Game.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"

namespace ginapp {

namespace fs = std::filesystem;

// A $GINRUMMY_ASSET_DIR that is empty or names no existing folder is passed over without a
// message. The build's folder is the last resort and is returned unchecked.
fs::path findAssetFolder(const fs::path& programFile) {
  std::error_code error;
  if (const char* env = std::getenv("GINRUMMY_ASSET_DIR"); env && *env && fs::is_directory(env, error)) return env;
  const fs::path beside = programFile.parent_path() / "assets";
  // Looking for FX inside skips an unrelated folder that happens to be called assets. With an
  // empty programFile, beside would be relative to the working directory, hence the first test.
  if (!programFile.empty() && fs::is_directory(beside / "FX", error)) return beside;
  return GINRUMMY_BUILD_ASSET_DIR;
}

namespace {

// Prefers the table shipped with the assets; the path compiled into the program is returned
// without testing that it exists.
fs::path localizationFile(const fs::path& assets) {
  std::error_code error;
  const fs::path shipped = assets / "localization" / "texts.tsv";
  return fs::exists(shipped, error) ? shipped : fs::path(GINRUMMY_LOCALIZATION_TABLE);
}

// The configuration's guest avatars; the numbered pictures when it cannot be read.
std::vector<std::string> guestAvatars() {
  try {
    return game::config::GameData::load(fs::path(GINRUMMY_SOURCE_ASSET_DIR) / "config" / "GameData.json").guestAvatars;
  } catch (const std::exception& e) {
    engine::log::warning(e.what());
  }
  std::vector<std::string> names;
  // Gives "1" to "15", so guests still have pictures to choose from.
  for (int i = 1; i <= 15; ++i) names.push_back(std::to_string(i));
  return names;
}

// The edition asked for, else the configuration's; offline when it cannot be read.
game::GameMode edition(const GameOptions& options) {
  // A named edition returns before the configuration is opened, so --edition works even when that
  // file cannot be read.
  if (options.edition == "online") return game::GameMode::Online;
  if (options.edition == "offline") return game::GameMode::Offline;
  try {
    return game::config::GameData::load(fs::path(GINRUMMY_SOURCE_ASSET_DIR) / "config" / "GameData.json").gameMode;
  } catch (const std::exception& e) {
    engine::log::warning(e.what());
  }
  return game::GameMode::Offline;
}

// A fresh folder for a run that must not touch the player's own data.
fs::path makeTemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "ginrummy-autoplay-XXXXXX").string();
  // mkdtemp writes the final name over the six X's in place, so the pattern has to be a writable
  // string that ends with them. Failure gives an empty path, which runGame checks for.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// The online services: the one named (option, environment, asset), else the
// embedded default, started from the server program beside the game.
void chooseServer(const GameOptions& options, const fs::path& dataFolder) {
  // The choice is static and outlives a session. When no URL is found below, nothing else replaces
  // an earlier one.
  online::ServerChoice::reset();
  engine::net::setDefaultClientSecurity({options.authorityFile.value_or(""), options.insecure});
  const std::string asset =
      online::readAssetServerUrl(fs::path(GINRUMMY_SOURCE_ASSET_DIR) / "config" / "GameData.json");
  if (auto url = online::chooseServerUrl(options.server, std::getenv("GINRUMMY_SERVER"), asset))
    online::ServerChoice::choose(*url);
  std::error_code error;
  // This link names the running binary however it was started, while argv[0] may be a bare command
  // name. With the error code, an unreadable link gives an empty path instead of an exception.
  online::ServerChoice::serverProgram = online::findServerProgram(fs::read_symlink("/proc/self/exe", error));
  // Inside the data folder, so that a temporary autoplay folder takes the server's data with it
  // when it is removed.
  online::ServerChoice::serverDataFolder = dataFolder / "server";
}

// Online autoplay: logged in first, as a player is, so the games reach the
// account; the report on the last line.
int playOnline(engine::World& world, const GameOptions& options) {
  // Set before the games start. For example, private mode "join" with a code gives
  // PlayWithFriends, Join and that code; an empty mode gives Online and None.
  game::GameConsts::PLAY_MODE = options.privateMode.empty() ? game::PlayMode::Online : game::PlayMode::PlayWithFriends;
  game::GameConsts::PVT_TABLE_MODE = options.privateMode == "create" ? game::PvtTableMode::Create
                                     : options.privateMode == "join" ? game::PvtTableMode::Join
                                                                     : game::PvtTableMode::None;
  game::GameConsts::PVT_ROOM_CODE = options.privateCode;
  // A room service without a backend still plays, as a player whose login
  // failed does; the report says why.
  const std::string loginProblem = logInBeforePlaying(world);
  OnlineAutoplayPlan plan;
  plan.pauseAtRound = options.pauseAtRound;
  plan.pauseSeconds = options.pauseSeconds;
  plan.leaveAtRound = options.leaveAtRound;
  AutoplayReport report = playOnlineGames(
      world, options.games,
      [](const std::string& code) {
        // std::endl flushes the line at once, so whoever reads the output can join with the code
        // while this run goes on.
        std::cout << nlohmann::json{{"roomCode", code}}.dump() << std::endl;
      },
      plan);
  // Requests may still be under way after the last game, and the session ends soon after this
  // function returns. Without a login this returns at once.
  finishBackendWrites(world);
  report.backendId = game::PlayerProfile::backendID;
  report.loginError = loginProblem;
  std::cout << report.toJson() << std::endl;
  // A seat that left counts as success even with no game finished. A login problem is reported but
  // does not change the exit code.
  return report.games > 0 || report.left ? 0 : 1;
}

}  // namespace

// The store comes first because the preferences are read and written right after it, and the
// services are handed to the scenes last, once filled. The app is kept by address in several
// places, so it must outlive the session.
GameSession::GameSession(engine::app::Application& app, const GameOptions& options, const fs::path& assets,
                         const fs::path& dataFolder, const std::vector<std::string>& launchArguments) {
  mStore = std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::inFolder(dataFolder));
  game::PlayerPreference::setStore(mStore.get());
  game::PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  // After the first-launch set-up, so that --coins has the last word on the balance.
  if (options.coins) game::PlayerPreference::setCoins(*options.coins);
  const std::vector<std::string> avatars = guestAvatars();
  // The hook holds its own copy of the list, so it stays valid after this constructor returns.
  game::ServiceHooks::get().guestAvatarNames = [avatars] { return avatars; };
  // A headless login and online autoplay need the account.
  const bool needsAccount = !options.login.empty() || (options.autoplay && options.online);
  // The need for an account outranks --edition: --login guest with --edition offline still runs
  // online.
  const game::GameMode mode = needsAccount ? game::GameMode::Online : edition(options);
  game::ServiceHooks::get().gameMode = [mode] { return mode; };
  // One table for the menus and the table, so both follow the language chosen.
  game::Game::setLocalizationFile(localizationFile(assets));
  game::Game::InitLocalization();
  game::config::GameSkinData::setConfigFolder(fs::path(GINRUMMY_SOURCE_ASSET_DIR) / "config");
  game::Game::setReachability(&mReachability);
  game::frontend::AppPlatform::set(&mAddressOpener, &app.quitFlag());
  if (!options.autoplay) {
    const bool window = app.options().display == engine::app::DisplayMode::Window;
    // Without a window the client gets an empty DesktopSession instead of the detected one.
    mNotifications = std::make_unique<engine::DesktopNotificationClient>(
        dataFolder, launchArguments, app.world().wallClock(), mSpawner,
        window ? engine::DesktopSession::detect() : engine::DesktopSession{});
    game::frontend::AppPlatform::setNotificationClient(mNotifications.get());
  }
  game::frontend::setSpriteRenderer(&app.renderer());

  mServices.renderer = &app.renderer();
  mServices.cards = &app.cards();
  mServices.decks = engine::render::installedDecks();
  // A negative answer means no match and becomes 0, the first deck. runGame has already refused a
  // deck name that is not installed.
  mServices.cardTheme = std::max(0, scenes::pickCardTheme(mServices.decks, options.deck));
  mServices.assetDir = assets;
  mServices.cacheFolder = app.options().cacheFolder.value_or(engine::render::defaultCacheFolder());
  mServices.texts = &game::Game::localizationTable();
  chooseServer(options, dataFolder);
  // Must follow chooseServer, whose choice it asks about; it replaces the reachability set above.
  if (online::chosenServerIsLocal()) game::Game::setReachability(&mLocalServices);
  mDeviceIdentity = std::make_unique<engine::FileDeviceIdentity>(dataFolder);
  mServices.deviceIdentity = mDeviceIdentity.get();
  if (!options.autoplay) installAds(app, app.options().cacheFolder.value_or(engine::render::defaultCacheFolder()));
  mServices.autoplay = options.autoplay;
  mServices.deckSeed = options.seed;
  // Seeds the shared generator as well as the deck seed above, since a repeatable run needs both.
  if (options.seed) engine::Random::shared().seed(*options.seed);
  scenes::setServices(&mServices);
}

// The static setters hold plain pointers to members, which are destroyed once this body ends, so
// each is cleared here. The preferences are saved while their store is still attached.
GameSession::~GameSession() {
  uninstallAds();
  scenes::setServices(nullptr);
  game::frontend::setSpriteRenderer(nullptr);
  game::frontend::AppPlatform::set(nullptr, nullptr);
  game::frontend::AppPlatform::setNotificationClient(nullptr);
  game::Game::setReachability(nullptr);
  game::PlayerPreference::save();
  game::PlayerPreference::setStore(nullptr);
}

int runGame(int argc, const char* const* argv) {
  // The delivery run of a local notification: no window, no game.
  if (argc >= 2 && argv[1] == engine::kShowNotificationFlag) return engine::runShowNotificationCommand();
  const engine::app::ParsedArguments engineArgs = engine::app::parseArguments(argc, argv);
  if (!engineArgs.error.empty()) {
    std::fprintf(stderr, "ginrummy: %s\n%s", engineArgs.error.c_str(), usage().c_str());
    return 2;
  }
  const bool headless = engineArgs.options.display == engine::app::DisplayMode::Headless;
  const ParsedGameOptions parsed = parseGameOptions(engineArgs.rest, headless);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "ginrummy: %s\n%s", parsed.error.c_str(), usage().c_str());
    return 2;
  }
  const GameOptions& options = parsed.options;
  // Checked after both error tests, so --help beside an argument that is not understood still ends
  // with code 2.
  if (options.help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  // Refused before the Application is opened, so a mistyped deck name shows no window.
  if (!options.deck.empty() && scenes::pickCardTheme(engine::render::installedDecks(), options.deck) < 0) {
    std::fprintf(stderr, "ginrummy: no installed deck is called %s\n", options.deck.c_str());
    return 2;
  }

  engine::app::AppOptions appOptions = engineArgs.options;
  // Unattended runs step the world themselves, as the login does frame by frame while it waits for
  // the network.
  if (options.autoplay || !options.login.empty()) appOptions.clock = engine::ClockMode::Manual;
  engine::app::Application app(appOptions);
  if (!app.ok()) {
    std::fprintf(stderr, "ginrummy: %s\n", app.error().c_str());
    return 1;
  }

  fs::path dataFolder;
  // Stays empty unless a folder is made here, so the removal at the end cannot touch --data-dir or
  // the player's own folder.
  fs::path temporary;
  if (options.dataDir) {
    dataFolder = *options.dataDir;
  } else if (options.autoplay) {
    temporary = dataFolder = makeTemporaryFolder();
    if (dataFolder.empty()) {
      std::fprintf(stderr, "ginrummy: cannot make a temporary data folder\n");
      return 1;
    }
  } else {
    dataFolder = engine::defaultDataFolder();
  }

  int code = 0;
  {
    // The inner block ends the session, and with it the last save, before the temporary folder is
    // removed and while app still exists.
    GameSession session(app, options, findAssetFolder(argc > 0 ? fs::path(argv[0]) : fs::path()), dataFolder,
                        engineArgs.rest);
    scenes::registerScenes(app.world().scenes());
    // Tested before the login and the plain autoplay, because online autoplay also satisfies the
    // last test and does its own login.
    if (options.autoplay && options.online) {
      code = playOnline(app.world(), options);
    } else if (!options.login.empty()) {
      const HeadlessLoginReport report = logInHeadless(app.world());
      std::cout << report.json << std::endl;
      code = report.ok ? 0 : 1;
    } else if (options.autoplay) {
      const AutoplayReport report = playGames(app.world(), options.games);
      std::cout << report.toJson() << std::endl;
      // Running out of coins is a proper end, so it gives 0 even with no game counted.
      code = report.games > 0 || report.stoppedForCoins ? 0 : 1;
    } else {
      // Any scene name other than the table's opens the boot scene.
      if (options.scene == scenes::kGameSceneName)
        scenes::loadGameTable(app.world());
      else
        scenes::loadBootScene(app.world());
      code = app.run();
    }
  }
  if (!temporary.empty()) {
    std::error_code error;
    // A folder that cannot be removed leaves the exit code as it is.
    fs::remove_all(temporary, error);
  }
  return code;
}

}  // namespace ginapp
