/*
 * Builds the "ads" command line and runs what was typed. Setting up the command binds each option
 * to a field of one shared record and returns a closure over that record. Once the line is parsed,
 * the closure sees which subcommand was named, opens a store on the context's storage and does
 * that one job. Input that fails its check, or names nothing in the store, becomes an
 * AdminUsageError; results go to the context's output as JSON or a short sentence.
 */
#include "server/ads/AdAdminCommands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <ostream>

#include "server/ads/AdService.h"
#include "server/ads/AdStore.h"

namespace server::ads {

namespace {

using nlohmann::json;

// The typed words and the subcommands they belong to. CLI11 writes through references to these
// fields while it parses, so the record must stay at one address and outlive the parse; that is
// why it is held by a shared_ptr.
struct AdWords {
  AdCreative creative;
  AdUnit unit;
  std::int64_t id = 0;
  std::string unitId;
  std::string file;
  CLI::App* list = nullptr;
  CLI::App* addCreative = nullptr;
  CLI::App* removeCreative = nullptr;
  CLI::App* addUnit = nullptr;
  CLI::App* removeUnit = nullptr;
  CLI::App* import = nullptr;
  CLI::App* stats = nullptr;
};

// Prints a single line of JSON, creatives and units each in id order as the store returns them.
void printCatalogue(AdStore& store, std::ostream& out) {
  json creatives = json::array();
  for (const auto& c : store.creatives()) {
    creatives.push_back(json{{"id", c.id},
                             {"network", c.network},
                             {"kind", c.kind},
                             {"name", c.name},
                             {"pictures", c.pictures},
                             {"clickUrl", c.clickUrl},
                             {"durationMs", c.durationMs}});
  }
  json units = json::array();
  for (const auto& u : store.units()) units.push_back(json{{"id", u.id}, {"network", u.network}, {"kind", u.kind}});
  out << json{{"creatives", creatives}, {"units", units}}.dump() << "\n";
}

// Runs before parsing: nothing in the record is filled yet, so values may be read only inside the
// returned closure. The closure's copy of the pointer keeps the bound fields alive after this
// function returns.
backend::AdminCommands::Run adsCommand(CLI::App& command) {
  auto w = std::make_shared<AdWords>();
  // Exactly one subcommand must be given, so one branch of the closure below applies.
  command.require_subcommand(1);
  w->list = command.add_subcommand("list", "the creatives and units as JSON");
  w->addCreative = command.add_subcommand("add-creative", "add a creative");
  w->addCreative->add_option("--network", w->creative.network)->required();
  w->addCreative->add_option("--kind", w->creative.kind)->required();
  // Every picture is kept in the order typed, which is the frame order: "--picture a --picture b"
  // gives the frames a, b.
  w->addCreative->add_option("--picture", w->creative.pictures)
      ->required()
      ->type_name("URL")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  w->addCreative->add_option("--click", w->creative.clickUrl)->type_name("URL");
  // Left out, the duration stays at the struct's own default; creativeProblem later decides
  // whether that suits the kind.
  w->addCreative->add_option("--duration-ms", w->creative.durationMs);
  w->addCreative->add_option("--name", w->creative.name);
  w->removeCreative = command.add_subcommand("remove-creative", "remove a creative");
  w->removeCreative->add_option("ID", w->id)->required();
  w->addUnit = command.add_subcommand("add-unit", "add or change a unit");
  w->addUnit->add_option("ID", w->unit.id)->required();
  w->addUnit->add_option("--network", w->unit.network)->required();
  w->addUnit->add_option("--kind", w->unit.kind)->required();
  w->removeUnit = command.add_subcommand("remove-unit", "remove a unit");
  w->removeUnit->add_option("ID", w->unitId)->required();
  w->import = command.add_subcommand("import", "add a catalogue file's creatives and units");
  w->import->add_option("FILE", w->file)->required();
  w->stats = command.add_subcommand("stats", "views, impressions, clicks and completions per creative");

  // One time reading serves the whole run, so everything an import stores carries the same
  // creation time.
  return [w](const backend::AdminContext& context) {
    AdStore store(context.storage);
    const Millis now = context.clock->nowMillis();
    if (w->list->parsed()) {
      printCatalogue(store, context.out);
    } else if (w->addCreative->parsed()) {
      // The store does not check what it is given, so the check has to come before the insert.
      if (const std::string problem = creativeProblem(w->creative); !problem.empty())
        throw backend::AdminUsageError(problem);
      context.out << json{{"id", store.addCreative(w->creative, now)}}.dump() << "\n";
    } else if (w->removeCreative->parsed()) {
      // The store tells whether a row was really deleted; an unknown id is reported as a usage
      // error instead of passing silently.
      if (!store.removeCreative(w->id)) throw backend::AdminUsageError("no creative " + std::to_string(w->id));
      context.out << "removed creative " << w->id << "\n";
    } else if (w->addUnit->parsed()) {
      if (const std::string problem = unitProblem(w->unit); !problem.empty()) throw backend::AdminUsageError(problem);
      // An id that already exists is changed in place, so this one command both adds and edits.
      store.putUnit(w->unit, now);
      context.out << "unit " << w->unit.id << " serves " << w->unit.kind << " of " << w->unit.network << "\n";
    } else if (w->removeUnit->parsed()) {
      if (!store.removeUnit(w->unitId)) throw backend::AdminUsageError("no unit " + w->unitId);
      context.out << "removed unit " << w->unitId << "\n";
    } else if (w->import->parsed()) {
      // An unreadable file and a rejected entry both arrive as runtime_error, whose text already
      // names the file, so it is passed on as it stands.
      try {
        context.out << "imported " << importHouseCatalogue(store, w->file, now) << " creatives\n";
      } catch (const std::runtime_error& error) {
        throw backend::AdminUsageError(error.what());
      }
    } else if (w->stats->parsed()) {
      json rows = json::array();
      // Counts are grouped from the views, so a creative that was never served has no row here,
      // not a row of zeros.
      for (const auto& c : store.counts()) {
        rows.push_back(json{{"creative", c.creativeId},
                            {"views", c.views},
                            {"impressions", c.impressions},
                            {"clicks", c.clicks},
                            {"completions", c.completions},
                            {"redemptions", c.redemptions}});
      }
      context.out << rows.dump() << "\n";
    }
  };
}

}  // namespace

// Hands over adsCommand itself, not its result: the registry calls it with the CLI::App to fill.
void addAdAdminCommands(backend::AdminCommands& commands) {
  commands.add("ads", "the ad service's catalogue",
               "  ads list                        the creatives and units as JSON\n"
               "  ads add-creative --network first|second --kind banner|interstitial|rewarded\n"
               "      --picture URL... [--click URL] [--duration-ms MS] [--name NAME]\n"
               "                                  add a creative (several pictures are the frames of a video)\n"
               "  ads remove-creative ID          remove a creative\n"
               "  ads add-unit ID --network N --kind K\n"
               "                                  add or change a unit (the second network's: GAME/video,\n"
               "                                  GAME/rewardedVideo)\n"
               "  ads remove-unit ID              remove a unit\n"
               "  ads import FILE                 add the creatives and units of a catalogue file\n"
               "  ads stats                       views, impressions, clicks, completions per creative\n",
               adsCommand);
}

}  // namespace server::ads
