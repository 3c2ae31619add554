// ginrummy-tool: the game's rules from the command line, answering in JSON.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "AdIdCommand.h"
#include "BadInput.h"
#include "Commands.h"
#include "Duel.h"
#include "EngineHost.h"
#include "EngineSide.h"
#include "Simulation.h"

using namespace tool;

namespace {

// Goes to standard output with code 0 when help is asked for, and to standard error with code 2
// when no command is given. The defaults it states live in the request structs and the command
// functions, so they have to be changed together.
const char* const kUsage =
    R"(usage: ginrummy-tool <command> [options]

Cards are written as the game writes them: face, comma, suit, comma
(2-10, j, q, k, a; c, s, h, d), for example 10,s, j,c, a,h,

commands:
  eval [--mode local|computer] [--taken CARD] CARD...
      Evaluate one hand (cards in slot order): melds, deadwood, knocking,
      gin, the computer's discard and the meld string. The default mode is
      local (melds count only when their cards lie side by side).
  meldstring --text TEXT CARD...
      Rebuild a hand's melds and deadwood from a peer's meld string.
  score --knocker CARD... --defender CARD...
        [--knocker-mode local|computer] [--defender-mode local|computer]
      Score the end of a knocked round: layoffs, points and bonus.
  simulate --games N [--seed S]
      Play N whole games between two computer players and print figures.
  duel --a PLAYER --b PLAYER --games N [--seed S] [--threads T] [--time-limit MS]
      Play N whole games between two players (classic, expert, or
      ext:COMMAND, an engine run with /bin/sh -c COMMAND that speaks the
      engine protocol, protocol/ENGINE.md, within MS milliseconds an
      answer) and print the win rate of a with its 95% interval and each
      side's figures.
  engine [--player classic|expert]
      Speak the engine protocol on standard input and output.
  adid encrypt TEXT | adid decrypt TEXT
      Encipher an advertising unit identifier for the configuration, or
      read one back, with the pass phrase and salt of GINRUMMY_AD_PASSPHRASE
      and GINRUMMY_AD_SALT (24 hex digits) or of the settings file
      ~/.config/ginrummy/ad-settings ("passphrase=..." and "salt=..." lines).

eval, meldstring and score also take --batch: one JSON object a line on
standard input, one JSON result a line on standard output.

Exit codes: 0 success, 1 failure (adid), 2 bad input.
)";

using Args = std::vector<std::string>;

// Throws, so a loop over leftover words stops at the first one; main turns the exception into exit
// code 2.
[[noreturn]] void unknownOption(const std::string& option) {
  throw BadInput("unknown option " + option + " (see ginrummy-tool --help)");
}

// A command's own options, read with CLI11; later options win over earlier ones.
std::unique_ptr<CLI::App> commandOptions() {
  auto app = std::make_unique<CLI::App>();
  // Called without a name, this removes CLI11's built-in help flag. `eval --help` is then an
  // unknown option like any other, and help stays a matter for main.
  app->set_help_flag();
  app->allow_extras();  // unknown options are answered below, in the tool's words
  // CLI11 copies these defaults into an option at the moment it is added, so they must be set
  // before the caller's first add_option.
  app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  return app;
}

// Reads `args`; returns the words no option took.
Args readOptions(CLI::App& app, const Args& args) {
  // `--mode local` is handed over as {"local", "--mode"}; in the given order the value would be
  // met before its option.
  Args reversed(args.rbegin(), args.rend());  // CLI11 reads from the back
  try {
    // Fills the variables bound to the options. Those whose option is absent keep the value they
    // had, which is how the commands' defaults survive.
    app.parse(reversed);
  } catch (const CLI::ArgumentMismatch& error) {
    // A flag given a value, or the last option left without one.
    for (const std::string& arg : args) {
      // Cuts the word at '=' to find its option: `--batch=1` looks up `--batch`. An expected
      // maximum of 0 values marks a flag, so the whole word is refused as unknown. Without '=',
      // find gives npos and substr keeps the whole word.
      const CLI::Option* option = app.get_option_no_throw(arg.substr(0, arg.find('=')));
      if (option && option->get_items_expected_max() == 0 && arg.find('=') != std::string::npos) unknownOption(arg);
    }
    // Reached when no flag was given a value. With `--games` as the last word the message becomes
    // "--games needs a value"; other mismatches keep CLI11's own text.
    if (!args.empty() && app.get_option_no_throw(args.back())) throw BadInput(args.back() + " needs a value");
    throw BadInput(error.what());
  } catch (const CLI::ParseError& error) {
    // ArgumentMismatch derives from ParseError, so this broader handler has to stay second.
    throw BadInput(error.what());
  }
  Args words;
  // allow_extras leaves unmatched words here instead of failing. Those that begin with a dash are
  // refused, and the plain ones go back to the caller, which decides whether they have a meaning.
  for (const std::string& extra : app.remaining()) {
    if (extra.starts_with('-')) unknownOption(extra);
    words.push_back(extra);
  }
  return words;
}

CLI::Option* addFlag(CLI::App& app, const std::string& name, bool& set) {
  // CLI11 would otherwise let `--batch=false` switch a flag off. With the override disabled it
  // raises the ArgumentMismatch that readOptions answers.
  return app.add_flag(name, set)->disable_flag_override();
}

// Accepts 0 up to the largest long long. stoll stops at the first character it can't use, so
// `used` tells whether the whole text was a number: "12x" gives used 2 against size 3 and is
// refused.
int64_t parseCount(const std::string& text, const std::string& option) {
  size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(text, &used);
  } catch (const std::exception&) {
    // Text without a number and numbers out of range both end here. A `used` of 0 then differs
    // from the size, except for empty text, which is why the check below also asks for empty().
    used = 0;
  }
  if (used != text.size() || text.empty() || value < 0)
    throw BadInput(option + " needs a whole number of 0 or more, not \"" + text + "\"");
  return value;
}

// Runs `handle` on every line of standard input; a bad line answers with an error object.
int runBatch(const std::function<Json(const Json&)>& handle) {
  std::string line;
  while (std::getline(std::cin, line)) {
    // Blank lines get no answer, so results match the non-blank input lines in order, not by line
    // number.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    Json result;
    try {
      // Parsing and handling share one try block, so a JSON exception raised inside `handle`, not
      // just one from the parser, also becomes an error object and the loop goes on.
      result = handle(Json::parse(line));
    } catch (const BadInput& error) {
      result = Json{{"error", error.what()}};
    } catch (const nlohmann::json::exception&) {
      result = Json{{"error", "the line is not valid JSON"}};
    }
    // dump() without an indent writes no line breaks, which keeps the promise of one result a
    // line.
    std::cout << result.dump() << '\n';
  }
  std::cout.flush();
  // Bad lines don't change the exit code; a caller finds them by the `error` key of their results.
  return 0;
}

int printResult(const Json& result) {
  std::cout << result.dump(2) << std::endl;
  return 0;
}

// Batch mode would never look at cards from the command line, so they are refused instead of being
// dropped in silence.
void refuseCardsInBatch(bool batch, const Args& cards) {
  if (batch && !cards.empty())
    throw BadInput("--batch reads its hands from standard input; give no cards on the command line");
}

int commandEval(const Args& args) {
  EvalRequest request;
  bool batch = false;
  std::string mode;
  const auto app = commandOptions();
  app->add_option("--mode", mode);
  app->add_option("--taken", request.taken);
  addFlag(*app, "--batch", batch);
  app->add_option("CARD", request.hand);
  // The CARD option takes every plain word, so the returned words need no look here; unknown
  // options still throw.
  readOptions(*app, args);
  // parseMode runs just when --mode was given, so the request otherwise keeps its default of
  // Local. In a batch the word is still checked, but each line's own JSON supplies its request.
  if (app->count("--mode") > 0) request.mode = parseMode(mode);
  refuseCardsInBatch(batch, request.hand);
  if (batch) return runBatch([](const Json& line) { return evalHand(evalRequestFromJson(line)); });
  return printResult(evalHand(request));
}

int commandMeldString(const Args& args) {
  MeldStringRequest request;
  bool batch = false;
  const auto app = commandOptions();
  // A meld string may start with anything; the word after --text is it, as given.
  CLI::Option* text = app->add_option("--text", request.text);
  addFlag(*app, "--batch", batch);
  app->add_option("CARD", request.hand);
  readOptions(*app, args);
  refuseCardsInBatch(batch, request.hand);
  if (batch) return runBatch([](const Json& line) { return readMeldString(meldStringRequestFromJson(line)); });
  // Tests whether --text was given, not what it holds, so an empty text goes on to readMeldString.
  // The check follows the batch branch because batch lines bring their own text.
  if (text->count() == 0) throw BadInput("meldstring needs --text");
  return printResult(readMeldString(request));
}

int commandScore(const Args& args) {
  ScoreRequest request;
  bool batch = false;
  std::string knockerMode, defenderMode;
  const auto app = commandOptions();
  // Each takes the cards after it, up to the next option; given twice, it adds to them.
  const auto hand = [&app](const std::string& name, std::vector<std::string>& cards) {
    return app->add_option(name, cards)
        ->expected(0, CLI::detail::expected_max_vector_size)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  };
  const CLI::Option* knocker = hand("--knocker", request.knocker);
  const CLI::Option* defender = hand("--defender", request.defender);
  app->add_option("--knocker-mode", knockerMode);
  app->add_option("--defender-mode", defenderMode);
  addFlag(*app, "--batch", batch);
  // No option here takes loose words, so a leftover one is a card written before --knocker or
  // --defender.
  if (!readOptions(*app, args).empty()) throw BadInput("cards must follow --knocker or --defender");
  if (app->count("--knocker-mode") > 0) request.knockerMode = parseMode(knockerMode);
  if (app->count("--defender-mode") > 0) request.defenderMode = parseMode(defenderMode);
  const bool sawKnocker = knocker->count() > 0, sawDefender = defender->count() > 0;
  if (batch) {
    if (sawKnocker || sawDefender)
      throw BadInput("--batch reads its hands from standard input; give no hands on the command line");
    return runBatch([](const Json& line) { return scoreRound(scoreRequestFromJson(line)); });
  }
  // Comes after the batch branch, where each line has to carry both hands itself.
  if (!sawKnocker || !sawDefender) throw BadInput("score needs --knocker and --defender");
  return printResult(scoreRound(request));
}

int commandSimulate(const Args& args) {
  // Numbers are read as text so that parseCount, not CLI11, checks them and words the refusal.
  std::string gamesText, seedText;
  const auto app = commandOptions();
  app->add_option("--games", gamesText);
  app->add_option("--seed", seedText);
  for (const std::string& word : readOptions(*app, args)) unknownOption(word);
  if (app->count("--games") == 0) throw BadInput("simulate needs --games N");
  const int64_t games = parseCount(gamesText, "--games");
  // Without --seed a fresh seed is drawn. It isn't part of the result, so a run that is to be
  // repeated needs --seed.
  const uint64_t seed = app->count("--seed") > 0 ? uint64_t(parseCount(seedText, "--seed")) : std::random_device{}();

  auto start = std::chrono::steady_clock::now();
  SimulationStats stats = simulateGames(games, seed);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  Json out;
  out["games"] = stats.games;
  out["rounds"] = stats.rounds;
  // Wins are by seat. Seat 0 starts round 1 of every game, so the two figures are not from equal
  // positions.
  out["wins"] = Json::array({stats.wins[0], stats.wins[1]});
  out["knocks"] = stats.knocks;
  out["gins"] = stats.gins;
  out["bigGins"] = stats.bigGins;
  out["undercuts"] = stats.undercuts;
  out["drawnRounds"] = stats.drawnRounds;
  out["seconds"] = seconds;
  // Guards the division when the clock shows no time passed; 500 games in 2 seconds give 250.
  out["gamesPerSecond"] = seconds > 0 ? double(stats.games) / seconds : 0.0;
  return printResult(out);
}

// Makes a recipe, not a player: runDuel calls the factory later, once per thread and side. The
// lambdas therefore capture by value, as this function's locals are gone by then.
PlayerFactory playerFactory(const std::string& name, const std::string& option, int timeLimitMs) {
  rules::ComputerLevel level = rules::ComputerLevel::Classic;
  if (rules::parseComputerLevel(name, level)) return [level] { return makeComputerPlayer(level); };
  // "ext:" alone has size 4 and is refused; "ext:./bot -x" leaves the command "./bot -x".
  if (name.starts_with("ext:") && name.size() > 4) {
    const std::string command = name.substr(4);
    return [command, timeLimitMs] { return makeEnginePlayer(command, timeLimitMs); };
  }
  throw BadInput(option + " must be classic, expert or ext:COMMAND, not \"" + name + "\"");
}

Json sideJson(const SideFigures& side, int64_t games) {
  Json out;
  out["wins"] = side.wins;
  // `games` counts undecided games too: 1200 points in 10 games give 120. No games give 0 instead
  // of a division by zero.
  out["pointsPerGame"] = games > 0 ? double(side.points) / double(games) : 0.0;
  out["knocks"] = side.knocks;
  out["gins"] = side.gins;
  out["bigGins"] = side.bigGins;
  out["undercuts"] = side.undercuts;
  out["forfeits"] = side.forfeits;
  out["decisions"] = side.decisions;
  out["decisionMeanMs"] = side.meanDecisionMs;
  out["decisionP99Ms"] = side.p99DecisionMs;
  out["decisionMaxMs"] = side.maxDecisionMs;
  return out;
}

int commandDuel(const Args& args) {
  std::string aName = "expert", bName = "classic", gamesText, seedText, threadsText, limitText;
  const auto app = commandOptions();
  app->add_option("--a", aName);
  app->add_option("--b", bName);
  app->add_option("--games", gamesText);
  app->add_option("--seed", seedText);
  app->add_option("--threads", threadsText);
  app->add_option("--time-limit", limitText);
  for (const std::string& word : readOptions(*app, args)) unknownOption(word);
  if (app->count("--games") == 0) throw BadInput("duel needs --games N");
  // Clamped before the cast to int, so a huge number can't overflow it. A limit of 0 becomes 1 ms,
  // the upper end is ten minutes, and without the option an answer has one second.
  const int timeLimitMs = app->count("--time-limit") > 0
                              ? int(std::clamp<int64_t>(parseCount(limitText, "--time-limit"), 1, 600000))
                              : 1000;
  DuelOptions options;
  options.games = parseCount(gamesText, "--games");
  options.seed = app->count("--seed") > 0 ? uint64_t(parseCount(seedText, "--seed")) : std::random_device{}();
  options.threads = app->count("--threads") > 0 ? int(std::max<int64_t>(1, parseCount(threadsText, "--threads"))) : 1;
  // Both names are checked before the clock starts and any game is played, so a misspelt player
  // costs nothing.
  const PlayerFactory a = playerFactory(aName, "--a", timeLimitMs), b = playerFactory(bName, "--b", timeLimitMs);

  const auto start = std::chrono::steady_clock::now();
  const DuelFigures figures = runDuel(a, b, options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Undecided games have no winner and leave the win rate: 60 wins in 100 games with 4 undecided
  // give 60 / 96 = 0.625. The interval uses the same base.
  const int64_t decided = figures.games - figures.undecided;
  const std::array<double, 2> interval = winInterval(figures.sides[0].wins, decided);
  Json out;
  out["a"] = aName;
  out["b"] = bName;
  out["games"] = figures.games;
  // Reports the seed even when it was drawn at random, so the same cards can be dealt again.
  out["seed"] = options.seed;
  out["undecided"] = figures.undecided;
  out["winRateA"] = decided > 0 ? double(figures.sides[0].wins) / double(decided) : 0.0;
  out["winRateA95"] = Json::array({interval[0], interval[1]});
  out["rounds"] = figures.rounds;
  out["drawnRounds"] = figures.drawnRounds;
  out["sideA"] = sideJson(figures.sides[0], figures.games);
  out["sideB"] = sideJson(figures.sides[1], figures.games);
  out["errors"] = figures.errors;
  out["seconds"] = seconds;
  return printResult(out);
}

int commandEngine(const Args& args) {
  std::string player = "expert";
  const auto app = commandOptions();
  app->add_option("--player", player);
  for (const std::string& word : readOptions(*app, args)) unknownOption(word);
  rules::ComputerLevel level = rules::ComputerLevel::Expert;
  // Checked before the protocol begins, while an error can still go to standard error. From
  // runEngine on, standard output belongs to the protocol, and anything else printed there would
  // reach the host as an answer.
  if (!rules::parseComputerLevel(player, level))
    throw BadInput("--player must be classic or expert, not \"" + player + "\"");
  return runEngine(level, std::cin, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
  Args args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string command = args.front();
  Args rest(args.begin() + 1, args.end());
  try {
    if (command == "--help" || command == "-h" || command == "help") {
      std::cout << kUsage;
      return 0;
    }
    if (command == "eval") return commandEval(rest);
    if (command == "meldstring") return commandMeldString(rest);
    if (command == "score") return commandScore(rest);
    if (command == "simulate") return commandSimulate(rest);
    if (command == "duel") return commandDuel(rest);
    if (command == "engine") return commandEngine(rest);
    // Reports its own failures and returns its own code, which is where exit code 1 comes from.
    if (command == "adid") return tool::commandAdId(rest, std::cout, std::cerr);
    throw BadInput("unknown command \"" + command + "\" (see ginrummy-tool --help)");
  } catch (const BadInput& error) {
    std::cerr << "ginrummy-tool: " << error.what() << '\n';
    return 2;
  }
}
