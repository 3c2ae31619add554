/*
 * Checks an address against a short list of schemes, then starts a helper program with it and
 * returns without waiting. Started process ids are kept so that ended children can be collected on
 * the next open(), on destruction or in waitForChildren().
 */
#include "engine/platform/AddressOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

constexpr std::size_t kMaximumLength = 8192;

std::string lowerScheme(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(address.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

}  // namespace

bool isOpenableAddress(std::string_view address) {
  if (address.empty() || address.size() > kMaximumLength) return false;
  for (const char c : address) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the test below;
    // the cast lets them pass.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  const std::string scheme = lowerScheme(address);
  // Skips the scheme and its colon. Without a colon the scheme is empty and this drops one
  // character, which is valid because the address is not empty; no scheme matches then.
  const std::string_view rest = address.substr(scheme.size() + 1);
  if (scheme == "http" || scheme == "https") return rest.starts_with("//") && rest.size() > 2;
  if (scheme == "mailto") return !rest.empty();
  return false;
}

XdgAddressOpener::~XdgAddressOpener() { reapFinished(); }

bool XdgAddressOpener::open(std::string_view address) {
  reapFinished();
  if (!isOpenableAddress(address)) {
    log::message("refused to open the address '" + std::string(address) + "'");
    return false;
  }
  // argv needs writable, null-terminated strings, which a string_view does not promise, hence the
  // copies.
  std::string program = mProgram;
  std::string argument(address);
  char* const argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  // Returns the error number directly instead of setting errno. Success means the program started,
  // not that it opened the address.
  const int error = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    log::message("could not start " + mProgram);
    return false;
  }
  mChildren.push_back(child);
  return true;
}

void XdgAddressOpener::reapFinished() {
  // With WNOHANG, 0 means still running, so that child stays listed. A process id means it was
  // collected now, and -1 that it cannot be waited for; both are dropped.
  std::erase_if(mChildren, [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) != 0; });
}

void XdgAddressOpener::waitForChildren() {
  for (const pid_t child : mChildren) ::waitpid(child, nullptr, 0);
  mChildren.clear();
}

}  // namespace engine
