/*
 * Turns the command line into a ServerOptions with the help of CLI11. makeApp declares the options
 * once, with their checks and the callbacks that write into the caller's struct; parseArguments
 * runs them, rewords some of CLI11's errors and then applies the rules that span two options,
 * while optionsHelp prints the same declarations without parsing anything. A command line CLI11
 * refuses comes back as text in ParsedArguments, not as an exception, and the struct may by then
 * be partly filled, so a caller must look at the error first.
 */
#include "server/app/ServerOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <memory>

#include <boost/asio/ip/address.hpp>

#include "server/cluster/ClusterNode.h"

namespace server::app {

std::optional<std::filesystem::path> defaultDataDir(const char* xdgDataHome, const char* home) {
  // The null test has to come before the dereference. An empty variable counts as unset, so an
  // empty XDG_DATA_HOME with HOME=/home/x gives /home/x/.local/share/ginrummy-server.
  if (xdgDataHome && *xdgDataHome) return std::filesystem::path(xdgDataHome) / "ginrummy-server";
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "ginrummy-server";
  return std::nullopt;
}

std::optional<std::pair<std::string, std::uint16_t>> parseListenAddress(std::string_view text) {
  // Splits at the last colon because an IPv6 host has colons of its own: "[::1]:0" becomes the
  // host "[::1]" and the port "0".
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  const std::string_view portText = text.substr(colon + 1);
  // The host has at least one character here, since a colon at position 0 was refused above. A
  // lone "[" fails the test for "]", so the substr below always has two brackets to strip, and
  // "[::1]" is returned as "::1".
  if (host.front() == '[') {
    if (host.back() != ']') return std::nullopt;
    host = host.substr(1, host.size() - 2);
  }
  boost::system::error_code ec;
  // Only numeric addresses parse, so a name such as "localhost" is refused without a lookup. The
  // overload with an error code keeps a bad address from throwing.
  boost::asio::ip::make_address(std::string(host), ec);
  if (ec) return std::nullopt;
  unsigned port = 0;
  const auto [end, problem] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // from_chars stops at the first character that is no digit, so the end must be compared too:
  // "80x" parses as 80 but leaves the x. "70000" fits an unsigned and is caught by the 65535
  // limit, which also keeps the cast below from wrapping.
  if (portText.empty() || problem != std::errc() || end != portText.data() + portText.size() || port > 65535) {
    return std::nullopt;
  }
  return std::make_pair(std::string(host), static_cast<std::uint16_t>(port));
}

namespace {

// The callbacks hold a reference to `options`, so it must outlive the returned app.
std::unique_ptr<CLI::App> makeApp(ServerOptions& options) {
  auto app = std::make_unique<CLI::App>();
  app->set_help_flag();  // --help is an option like the others, not an exception
  // Parsing ends at the first argument CLI11 does not know, and the rest stays untouched in
  // remaining(); this keeps a subcommand's own options from being read as the server's.
  app->prefix_command();
  // CLI11 copies these defaults into an option when it is added, so they must be set before the
  // first add_option. With TakeLast a repeated option is no error: the last value wins.
  app->option_defaults()->group("options")->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app->add_option_function<std::string>(
         "--listen",
         [&options](const std::string& value) {
           // Dereferenced without a test because CLI11 runs the check below before this callback,
           // and the check has refused whatever does not parse.
           const auto address = parseListenAddress(value);
           options.listenHost = address->first;
           options.listenPort = address->second;
         },
         "address to serve on (default 127.0.0.1:" + std::to_string(defaultPort) + "; port 0 picks a free one)")
      ->type_name("HOST:PORT")
      ->check([](const std::string& value) {  // a bad value is answered "--listen: ..."
        // CLI11 reads an empty string from a check as "valid" and any other text as the error to
        // report.
        return parseListenAddress(value) ? "" : "expected an IP address and a port, e.g. 127.0.0.1:0";
      });
  app->add_option_function<std::string>(
         "--data-dir", [&options](const std::string& value) { options.dataDir = value; },
         "data folder (default $XDG_DATA_HOME/ginrummy-server)")
      ->type_name("DIR")
      ->check([](const std::string& value) { return value.empty() ? "the folder must not be empty" : ""; });
  app->add_option_function<std::string>(
         "--db", [&options](const std::string& value) { options.databaseUrl = value; },
         "backend database: postgresql://... or sqlite:PATH (default: a file in the data folder)")
      ->type_name("URL")
      ->check([](const std::string& value) { return value.empty() ? "the address must not be empty" : ""; });
  // The range starts at 1 because zero in exitWhenIdle means serving until stopped, which is what
  // leaving the option out gives.
  app->add_option_function<int>(
         "--exit-when-idle", [&options](int seconds) { options.exitWhenIdle = std::chrono::seconds(seconds); },
         "stop once no client has been connected for SECONDS (default: serve until stopped)")
      ->type_name("SECONDS")
      ->check(CLI::Range(1, 86400));
  app->add_option_function<std::string>(
         "--tls-cert", [&options](const std::string& value) { options.tlsCertificate = value; },
         "serve TLS only (https://, wss://) with this PEM certificate chain; SIGHUP reads it again")
      ->type_name("FILE")
      ->check(CLI::ExistingFile);
  app->add_option_function<std::string>(
         "--tls-key", [&options](const std::string& value) { options.tlsKey = value; },
         "the PEM private key of --tls-cert")
      ->type_name("FILE")
      ->check(CLI::ExistingFile);
  app->add_option_function<int>(
         "--max-connections-per-address",
         [&options](int count) { options.maxConnectionsPerAddress = static_cast<std::size_t>(count); },
         "connections one client address may hold at once (default 128; 0: no limit)")
      ->type_name("N")
      ->check(CLI::Range(0, 1'000'000));
  app->add_option_function<std::string>(
         "--redis", [&options](const std::string& value) { options.redisUrl = value; },
         "share rooms, chat and presence with the other nodes of this Redis (redis://HOST:PORT)")
      ->type_name("URL")
      ->check([](const std::string& value) {
        return cluster::parseRedisUrl(value) ? "" : "expected redis://HOST:PORT with an IP address";
      });
  app->add_option_function<std::string>(
         "--node-id", [&options](const std::string& value) { options.nodeId = value; },
         "this node's name among the nodes of --redis (letters, digits, . _ -; default: the host name and port)")
      ->type_name("ID")
      ->check([](const std::string& value) {
        return cluster::validNodeId(value) ? "" : "1 to 32 letters, digits, '.', '_' or '-'";
      });
  app->add_option_function<std::string>(
         "--public-address", [&options](const std::string& value) { options.publicAddress = value; },
         "where clients reach this node, for the other nodes to send them here (default: the --listen address)")
      ->type_name("HOST:PORT")
      ->check([](const std::string& value) {
        const auto colon = value.rfind(':');
        // Both sides of the last colon must be non-empty, and host names are accepted as well as
        // IP addresses: "myhost:47800" passes, "myhost:" and ":47800" do not.
        return colon != std::string::npos && colon > 0 && colon + 1 < value.size() &&
                       value.find_first_of(" /\"\\") == std::string::npos
                   ? ""
                   : "expected HOST:PORT";
      });
  // Zero, the struct's default for one worker per core, cannot be typed here; it is reached by
  // leaving the option out.
  app->add_option_function<int>(
         "--storage-workers", [&options](int count) { options.storageWorkers = static_cast<std::size_t>(count); },
         "threads and PostgreSQL connections for backend calls (default: one per core; SQLite uses one)")
      ->type_name("N")
      ->check(CLI::Range(1, 256));
  app->add_option_function<int>(
         "--io-threads", [&options](int count) { options.ioThreads = static_cast<std::size_t>(count); },
         "threads serving the connections, each room with its players on one (default: min(4, cores))")
      ->type_name("N")
      ->check(CLI::Range(1, 64));
  app->add_option_function<int>(
         "--heartbeat-interval",
         [&options](int ms) {
           options.heartbeatInterval = std::chrono::milliseconds(ms);
           // Keeps the expiry at three intervals, the ratio of the struct's defaults: 500 gives
           // 1500. The largest interval gives 180000, well inside an int.
           options.heartbeatExpiry = std::chrono::milliseconds(3 * ms);
         },
         "how often this node tells the others it is alive (default 1000 ms); it counts as gone after three times that")
      ->type_name("MS")
      ->check(CLI::Range(50, 60'000));
  // Without disable_flag_override CLI11 would take a value on a flag, as in "--dev-auth=false";
  // describe() words the refusal.
  app->add_flag("--dev-auth", options.devAuth, "also accept development chat identities \"dev:USERID\"")
      ->disable_flag_override();
  app->add_flag("--dev-social", options.devSocial, "serve the social-network stand-in under /social/")
      ->disable_flag_override();
  app->add_flag("--help", options.help, "show this help")->disable_flag_override();
  return app;
}

// "--listen=x" gives "--listen"; with no "=" find returns npos and substr keeps the whole
// argument.
std::string optionName(std::string_view argument) { return std::string(argument.substr(0, argument.find('='))); }

// CLI11 stops at a value that is missing (only the last option can lack one)
// or at a flag given a value; the message names the option as ours always did.
std::string describe(const CLI::App& app, const CLI::ParseError& error,
                     const std::vector<std::string_view>& arguments) {
  // Other errors, such as a value that fails its check, keep CLI11's own text.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) == nullptr || arguments.empty()) return error.what();
  for (const std::string_view argument : arguments) {
    const CLI::Option* option = app.get_option_no_throw(optionName(argument));
    if (option && option->get_items_expected_max() == 0 && argument.find('=') != std::string_view::npos) {
      return optionName(argument) + " takes no value";
    }
  }
  // What is left is a missing value at the end of the line: a final "--listen" gives "--listen
  // needs a value (HOST:PORT)".
  const std::string name = optionName(arguments.back());
  if (const CLI::Option* option = app.get_option_no_throw(name)) {
    return name + " needs a value (" + option->get_type_name() + ")";
  }
  return error.what();
}

}  // namespace

ParsedArguments parseArguments(ServerOptions& options, const std::vector<std::string_view>& arguments) {
  ParsedArguments parsed;
  const auto app = makeApp(options);
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // CLI11 reads from the back
  try {
    app->parse(reversed);
  } catch (const CLI::ParseError& error) {
    parsed.error = describe(*app, error, arguments);
    return parsed;
  }
  if (options.redisUrl.empty() && (!options.nodeId.empty() || !options.publicAddress.empty())) {
    parsed.error = "--node-id and --public-address need --redis";
    return parsed;
  }
  // True when exactly one of the two is set; both or neither pass.
  if (options.tlsCertificate.empty() != options.tlsKey.empty()) {
    parsed.error = "--tls-cert and --tls-key go together";
    return parsed;
  }
  parsed.words = app->remaining();
  // An unknown option also ends up in remaining() rather than raising an error, and its dash tells
  // it from a subcommand: "--foo=1" is answered "unknown option --foo", while "admin --foo" is
  // passed on whole.
  if (!parsed.words.empty() && parsed.words.front().starts_with('-')) {
    parsed.error = "unknown option " + optionName(parsed.words.front());
    parsed.words.clear();
  }
  return parsed;
}

std::string optionsHelp() {
  // Only there for the callbacks to refer to; nothing is parsed, so they do not run. It is
  // declared before the app so that it is destroyed after it.
  ServerOptions unused;
  const auto app = makeApp(unused);
  return CLI::Formatter().make_groups(app.get(), CLI::AppFormatMode::Normal);
}

}  // namespace server::app
