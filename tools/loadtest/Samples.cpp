/*
 * Packs a GroupResult into one flat byte block, unpacks it again and merges the results of several
 * groups. encode() and decode() walk the same fields in the same order, so a field added to one
 * must be added to the other at the same place. Numbers travel as eight raw bytes in the machine's
 * own byte order, which suits two processes on one machine. Reader keeps the position in the block
 * and throws on a short one, so decode() returns a full result or none.
 */
#include "tools/loadtest/Samples.h"

#include <cstring>
#include <stdexcept>

namespace loadtest {

namespace {

constexpr std::uint32_t kMagic = 0x4c545231;  // "LTR1"
// Both limits are checked before memory is reserved, so a corrupt count ends in an exception and
// not in a huge allocation.
constexpr std::uint64_t kMaxNodes = 64;
constexpr std::uint64_t kMaxSamples = 1ull << 30;

void put(std::string& out, std::uint64_t value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

// The count goes first, then four bytes a sample: three samples take 8 + 12 = 20 bytes.
void putSamples(std::string& out, const std::vector<std::uint32_t>& samples) {
  put(out, samples.size());
  if (samples.empty()) return;  // an empty vector's data() may be null
  out.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(std::uint32_t));
}

// Keeps a reference to the block, which must outlive the reader.
class Reader {
 public:
  explicit Reader(const std::string& block) : mBlock(block) {}
  std::uint64_t next() {
    std::uint64_t value = 0;
    take(&value, sizeof value);
    return value;
  }
  std::vector<std::uint32_t> samples() {
    const std::uint64_t count = next();
    if (count > kMaxSamples) throw std::runtime_error("worker report: too many samples");
    std::vector<std::uint32_t> out(count);
    take(out.data(), count * sizeof(std::uint32_t));
    return out;
  }
  bool atEnd() const { return mAt == mBlock.size(); }

 private:
  void take(void* into, std::size_t size) {
    // mAt never passes the block's size, so this subtraction cannot wrap, while mAt + size could
    // for a large size.
    if (mBlock.size() - mAt < size) throw std::runtime_error("worker report: cut short");
    // An empty vector's data() may be null, which memcpy must not get even for zero bytes.
    if (size == 0) return;
    std::memcpy(into, mBlock.data() + mAt, size);
    mAt += size;
  }
  const std::string& mBlock;
  std::size_t mAt = 0;
};

void append(std::vector<std::uint32_t>& to, const std::vector<std::uint32_t>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

void NodeSamples::add(const NodeSamples& other) {
  append(relay, other.relay);
  append(joinDirect, other.joinDirect);
  append(joinRedirected, other.joinRedirected);
  sent += other.sent;
  received += other.received;
  players += other.players;
}

// Nodes are matched by index, so both results must use the same node order. The list grows to the
// longer of the two, which lets a default-made result serve as the start of a sum.
void GroupResult::add(const GroupResult& other) {
  if (nodes.size() < other.nodes.size()) nodes.resize(other.nodes.size());
  for (std::size_t n = 0; n < other.nodes.size(); ++n) nodes[n].add(other.nodes[n]);
  connected += other.connected;
  seated += other.seated;
  failures += other.failures;
}

std::string encode(const GroupResult& result) {
  std::string out;
  put(out, kMagic);
  put(out, static_cast<std::uint64_t>(result.connected));
  put(out, static_cast<std::uint64_t>(result.seated));
  put(out, static_cast<std::uint64_t>(result.failures));
  put(out, result.nodes.size());
  for (const auto& node : result.nodes) {
    put(out, static_cast<std::uint64_t>(node.players));
    put(out, node.sent);
    put(out, node.received);
    putSamples(out, node.relay);
    putSamples(out, node.joinDirect);
    putSamples(out, node.joinRedirected);
  }
  return out;
}

GroupResult decode(const std::string& block) {
  Reader in(block);
  if (in.next() != kMagic) throw std::runtime_error("worker report: not a report");
  GroupResult result;
  result.connected = static_cast<int>(in.next());
  result.seated = static_cast<int>(in.next());
  result.failures = static_cast<int>(in.next());
  const std::uint64_t nodes = in.next();
  if (nodes > kMaxNodes) throw std::runtime_error("worker report: too many nodes");
  result.nodes.resize(nodes);
  for (auto& node : result.nodes) {
    node.players = static_cast<int>(in.next());
    node.sent = in.next();
    node.received = in.next();
    node.relay = in.samples();
    node.joinDirect = in.samples();
    node.joinRedirected = in.samples();
  }
  // Bytes left over mean that writer and reader disagree on the layout, even if each field could
  // be read.
  if (!in.atEnd()) throw std::runtime_error("worker report: trailing bytes");
  return result;
}

}  // namespace loadtest
