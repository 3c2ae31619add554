// ginrummy-tool: the game's rules from the command line, answering in JSON.
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "BadInput.h"
#include "Commands.h"
#include "Simulation.h"

using namespace tool;

namespace {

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

eval, meldstring and score also take --batch: one JSON object a line on
standard input, one JSON result a line on standard output.

Exit codes: 0 success, 2 bad input.
)";

using Args = std::vector<std::string>;

std::string optionValue(const Args& args, size_t& i) {
  if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) throw BadInput(args[i] + " needs a value");
  return args[++i];
}

[[noreturn]] void unknownOption(const std::string& option) {
  throw BadInput("unknown option " + option + " (see ginrummy-tool --help)");
}

int64_t parseCount(const std::string& text, const std::string& option) {
  size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(text, &used);
  } catch (const std::exception&) {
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
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    Json result;
    try {
      result = handle(Json::parse(line));
    } catch (const BadInput& error) {
      result = Json{{"error", error.what()}};
    } catch (const nlohmann::json::exception&) {
      result = Json{{"error", "the line is not valid JSON"}};
    }
    std::cout << result.dump() << '\n';
  }
  std::cout.flush();
  return 0;
}

int printResult(const Json& result) {
  std::cout << result.dump(2) << std::endl;
  return 0;
}

void refuseCardsInBatch(bool batch, const Args& cards) {
  if (batch && !cards.empty())
    throw BadInput("--batch reads its hands from standard input; give no cards on the command line");
}

int commandEval(const Args& args) {
  EvalRequest request;
  bool batch = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--mode")
      request.mode = parseMode(optionValue(args, i));
    else if (arg == "--taken")
      request.taken = optionValue(args, i);
    else if (arg == "--batch")
      batch = true;
    else if (arg.rfind("-", 0) == 0)
      unknownOption(arg);
    else
      request.hand.push_back(arg);
  }
  refuseCardsInBatch(batch, request.hand);
  if (batch) return runBatch([](const Json& line) { return evalHand(evalRequestFromJson(line)); });
  return printResult(evalHand(request));
}

int commandMeldString(const Args& args) {
  MeldStringRequest request;
  bool batch = false, hasText = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--text") {
      // A meld string may itself start with anything but "--"; read it as given.
      if (i + 1 >= args.size()) throw BadInput("--text needs a value");
      request.text = args[++i];
      hasText = true;
    } else if (arg == "--batch") {
      batch = true;
    } else if (arg.rfind("-", 0) == 0) {
      unknownOption(arg);
    } else {
      request.hand.push_back(arg);
    }
  }
  refuseCardsInBatch(batch, request.hand);
  if (batch) return runBatch([](const Json& line) { return readMeldString(meldStringRequestFromJson(line)); });
  if (!hasText) throw BadInput("meldstring needs --text");
  return printResult(readMeldString(request));
}

int commandScore(const Args& args) {
  ScoreRequest request;
  bool batch = false;
  std::vector<std::string>* target = nullptr;
  bool sawKnocker = false, sawDefender = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--knocker") {
      target = &request.knocker;
      sawKnocker = true;
    } else if (arg == "--defender") {
      target = &request.defender;
      sawDefender = true;
    } else if (arg == "--knocker-mode") {
      request.knockerMode = parseMode(optionValue(args, i));
    } else if (arg == "--defender-mode") {
      request.defenderMode = parseMode(optionValue(args, i));
    } else if (arg == "--batch") {
      batch = true;
    } else if (arg.rfind("-", 0) == 0) {
      unknownOption(arg);
    } else {
      if (!target) throw BadInput("cards must follow --knocker or --defender");
      target->push_back(arg);
    }
  }
  if (batch) {
    if (sawKnocker || sawDefender)
      throw BadInput("--batch reads its hands from standard input; give no hands on the command line");
    return runBatch([](const Json& line) { return scoreRound(scoreRequestFromJson(line)); });
  }
  if (!sawKnocker || !sawDefender) throw BadInput("score needs --knocker and --defender");
  return printResult(scoreRound(request));
}

int commandSimulate(const Args& args) {
  int64_t games = -1;
  uint64_t seed = std::random_device{}();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--games")
      games = parseCount(optionValue(args, i), "--games");
    else if (arg == "--seed")
      seed = uint64_t(parseCount(optionValue(args, i), "--seed"));
    else
      unknownOption(arg);
  }
  if (games < 0) throw BadInput("simulate needs --games N");

  auto start = std::chrono::steady_clock::now();
  SimulationStats stats = simulateGames(games, seed);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  Json out;
  out["games"] = stats.games;
  out["rounds"] = stats.rounds;
  out["wins"] = Json::array({stats.wins[0], stats.wins[1]});
  out["knocks"] = stats.knocks;
  out["gins"] = stats.gins;
  out["bigGins"] = stats.bigGins;
  out["undercuts"] = stats.undercuts;
  out["drawnRounds"] = stats.drawnRounds;
  out["seconds"] = seconds;
  out["gamesPerSecond"] = seconds > 0 ? double(stats.games) / seconds : 0.0;
  return printResult(out);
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
    throw BadInput("unknown command \"" + command + "\" (see ginrummy-tool --help)");
  } catch (const BadInput& error) {
    std::cerr << "ginrummy-tool: " << error.what() << '\n';
    return 2;
  }
}
