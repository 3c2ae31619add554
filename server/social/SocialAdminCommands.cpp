#include "server/social/SocialAdminCommands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <ostream>

#include "server/social/SocialStandIn.h"

namespace server::social {

namespace {

struct IdentityWords {
  std::string name;
  std::string picture;
  std::vector<std::string> friends;
};

backend::AdminCommands::Run socialIdentity(CLI::App& command) {
  // CLI11 keeps references to these fields and fills them when the command line is parsed, after
  // this function has returned. The shared pointer captured by the action keeps the struct alive;
  // a local struct would leave the options writing to dead memory.
  auto words = std::make_shared<IdentityWords>();
  command.add_option("NAME", words->name)->required();
  command.add_option("--picture", words->picture)->type_name("URL");
  // TakeAll lets `--friend` be repeated and collects the values.
  command.add_option("--friend", words->friends)->type_name("ID")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  return [words](const backend::AdminContext& context) {
    SocialStandIn standIn(context.storage, context.clock);
    try {
      const auto created = standIn.createIdentity(words->name, words->picture, words->friends);
      // The login code has to be printed now: the storage gets only its hash, so it cannot be
      // looked up afterwards.
      context.out << nlohmann::json{{"id", created.id}, {"name", created.name}, {"loginCode", created.loginCode}}.dump()
                  << "\n";
    } catch (const std::invalid_argument& error) {
      // A bad name or an unknown friend is the operator's mistake, so it becomes a usage error;
      // exceptions of other kinds pass through.
      throw backend::AdminUsageError(error.what());
    }
  };
}

backend::AdminCommands::Run socialAppToken(CLI::App&) {
  return [](const backend::AdminContext& context) {
    SocialStandIn standIn(context.storage, context.clock);
    context.out << standIn.issueAppToken() << "\n";
  };
}

struct RecordWords {
  std::string kind;
  std::int64_t limit = 100;
};

backend::AdminCommands::Run socialRecords(CLI::App& command) {
  auto words = std::make_shared<RecordWords>();
  command.add_option("--kind", words->kind, "apprequest, feed or photo")
      ->check(CLI::IsMember({"apprequest", "feed", "photo"}));
  command.add_option("--limit", words->limit, "at most this many, the newest")->check(CLI::Range(1, 10000));
  return [words](const backend::AdminContext& context) {
    // An omitted --kind leaves the string empty and is passed as nullopt, not as a kind named "".
    auto entries = context.storage->socialRecords(words->kind.empty() ? std::nullopt : std::optional(words->kind));
    // Skips from the front, so the last `limit` entries remain: of 250 with a limit of 100, output
    // starts at index 150. The comparison comes first because the unsigned subtraction would wrap
    // for a shorter list.
    const std::size_t first =
        entries.size() > std::size_t(words->limit) ? entries.size() - std::size_t(words->limit) : 0;
    for (std::size_t i = first; i < entries.size(); ++i) {
      auto body = nlohmann::json::parse(entries[i].body, nullptr, false);
      // parse was told not to throw, so unreadable text gives a value that is no object, and erase
      // by key would throw on that.
      if (body.is_object()) body.erase("png");
      context.out << nlohmann::json{{"id", entries[i].id},
                                    {"identityId", entries[i].identityId},
                                    {"kind", entries[i].kind},
                                    {"body", body},
                                    {"created", entries[i].created}}
                         .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                  << "\n";
    }
  };
}

struct PhotoWords {
  std::int64_t id = 0;
  std::string out;
};

backend::AdminCommands::Run socialPhoto(CLI::App& command) {
  auto words = std::make_shared<PhotoWords>();
  command.add_option("ID", words->id, "the photo's record id (admin social-records --kind photo)")->required();
  command.add_option("--out", words->out, "the PNG file to write")->required();
  return [words](const backend::AdminContext& context) {
    SocialStandIn standIn(context.storage, context.clock);
    // Fetched before the file is opened, as trunc would otherwise empty an existing file even for
    // an unknown id.
    const auto png = standIn.photoOf(words->id);
    if (!png) throw backend::AdminUsageError("no photo record " + std::to_string(words->id));
    std::ofstream file(words->out, std::ios::binary | std::ios::trunc);
    file.write(png->data(), std::streamsize(png->size()));
    // flush pushes out the buffered bytes, so a full disk shows here. A file that could not be
    // opened shows too, since the stream stays failed.
    if (!file.flush()) throw backend::AdminUsageError("cannot write " + words->out);
    context.out << nlohmann::json{{"id", words->id}, {"file", words->out}, {"bytes", png->size()}}.dump() << "\n";
  };
}

}  // namespace

void addSocialAdminCommands(backend::AdminCommands& commands) {
  commands.add("social-identity", "test identities of the social-network stand-in",
               "  social-identity NAME [--picture URL] [--friend ID]...\n"
               "                                  create a test identity of the social-network stand-in; its\n"
               "                                  friends without an account of the game are invitable\n",
               socialIdentity);
  commands.add("social-app-token", "the social-network stand-in's own access token",
               "  social-app-token                print a fresh token of the stand-in itself, for its token\n"
               "                                  check and its records (valid a year; shown once)\n",
               socialAppToken);
  commands.add("social-records", "what the social-network stand-in received",
               "  social-records [--kind apprequest|feed|photo] [--limit N]\n"
               "                                  the app requests, shares and photos posted to the stand-in,\n"
               "                                  oldest first, one JSON line each (photos without the picture)\n",
               socialRecords);
  commands.add("social-photo", "a photo posted to the social-network stand-in",
               "  social-photo ID --out FILE      write the PNG of photo record ID to FILE\n", socialPhoto);
}

}  // namespace server::social
