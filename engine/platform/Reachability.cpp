/*
 * Decides from the text of the two kernel routing tables whether one usable route exists.
 * isReachable reads both files afresh on each call, and the parsing works on plain strings, so it
 * can be run on made-up tables.
 */
#include "engine/platform/Reachability.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr unsigned long kRouteUp = 0x0001;
constexpr unsigned long kRouteReject = 0x0200;

std::vector<std::string> fieldsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// The flags are hexadecimal text: "0003" has the up bit and passes, while "0201" is up but also a
// reject route and fails. Text that std::stoul cannot convert throws, and the route then counts as
// unusable.
bool usable(const std::string& interfaceName, const std::string& flagsHex) {
  if (interfaceName == "lo") return false;
  unsigned long flags = 0;
  try {
    flags = std::stoul(flagsHex, nullptr, 16);
  } catch (const std::exception&) {
    return false;
  }
  return (flags & kRouteUp) != 0 && (flags & kRouteReject) == 0;
}

// Iface Destination Gateway Flags ...; the first line is a header.
bool ipv4HasRoute(std::string_view table) {
  std::istringstream in{std::string(table)};
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    const auto fields = fieldsOf(line);
    // The size test comes first, so a short or blank line is skipped, not indexed past its end.
    if (fields.size() >= 4 && usable(fields[0], fields[3])) return true;
  }
  return false;
}

// Ten columns, no header: ... metric refcount use flags device.
bool ipv6HasRoute(std::string_view table) {
  std::istringstream in{std::string(table)};
  for (std::string line; std::getline(in, line);) {
    const auto fields = fieldsOf(line);
    if (fields.size() >= 10 && usable(fields[9], fields[8])) return true;
  }
  return false;
}

// A file that cannot be opened gives an empty string, which reads as a table without routes.
std::string readAll(const char* path) {
  std::ifstream in(path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

bool hasRouteBeyondLoopback(std::string_view ipv4Table, std::string_view ipv6Table) {
  return ipv4HasRoute(ipv4Table) || ipv6HasRoute(ipv6Table);
}

bool SystemReachability::isReachable() const {
  return hasRouteBeyondLoopback(readAll("/proc/net/route"), readAll("/proc/net/ipv6_route"));
}

}  // namespace engine
