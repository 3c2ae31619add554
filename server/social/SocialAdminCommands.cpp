/*
 * Registers two operator commands that write straight to the social store through a short-lived
 * SocialStandIn built from the context's storage and clock. Each factory declares its options and
 * returns a function that does the work later, once the command line is parsed. Results go to the
 * context's output, the identity as one JSON line and the token as bare text.
 */
#include "server/social/SocialAdminCommands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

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
  // The parser fills these fields through references after this function has returned, so they
  // live on the heap and the returned lambda shares ownership of them.
  auto words = std::make_shared<IdentityWords>();
  command.add_option("NAME", words->name)->required();
  command.add_option("--picture", words->picture)->type_name("URL");
  command.add_option("--friend", words->friends)->type_name("ID")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  return [words](const backend::AdminContext& context) {
    SocialStandIn standIn(context.storage, context.clock);
    try {
      const auto created = standIn.createIdentity(words->name, words->picture, words->friends);
      context.out << nlohmann::json{{"id", created.id}, {"name", created.name}, {"loginCode", created.loginCode}}.dump()
                  << "\n";
    } catch (const std::invalid_argument& error) {
      // Only a bad name or unknown friend becomes a usage error; storage errors pass through
      // unchanged.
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

}  // namespace

void addSocialAdminCommands(backend::AdminCommands& commands) {
  commands.add("social-identity", "test identities of the social-network stand-in",
               "  social-identity NAME [--picture URL] [--friend ID]...\n"
               "                                  create a test identity of the social-network stand-in\n",
               socialIdentity);
  commands.add("social-app-token", "the social-network stand-in's own access token",
               "  social-app-token                print a fresh token of the stand-in itself, for its token\n"
               "                                  check and its records (valid a year; shown once)\n",
               socialAppToken);
}

}  // namespace server::social
