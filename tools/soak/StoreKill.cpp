/*
 * Each round forks a child that saves a rising counter, kills it, and compares the reopened store
 * with the values the child sent through a pipe. All rounds share one folder, so each child
 * carries on from what the last one left, and the stored counter becomes the next baseline. The
 * pipe must be drained and the child reaped before the store is reopened.
 */
#include "tools/soak/StoreKill.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace soak {

namespace {

// The child: saves counter values one after another from where the store
// stands, writing each acknowledged value to `ack` as 8 bytes.
[[noreturn]] void saveForever(const std::filesystem::path& folder, int ack) {
  engine::KeyValueStore store = engine::KeyValueStore::inFolder(folder);
  std::int64_t counter = store.getInt("counter", 0);
  std::mt19937_64 random(static_cast<std::uint64_t>(getpid()));
  for (;;) {
    ++counter;
    store.setInt("counter", static_cast<int>(counter));
    // 4..260 KiB, so a kill often lands inside a write.
    store.setString("padding", std::string(4096 + random() % (256 * 1024), 'x'));
    // Saving comes before reporting, so a value in the pipe proves that its save returned. A kill
    // between the two leaves the store exactly one ahead.
    if (!store.save()) _exit(3);
    if (write(ack, &counter, sizeof counter) != sizeof counter) _exit(4);
  }
}

}  // namespace

// The seed repeats the sequence of kill delays, not the exact point at which a kill lands.
StoreKillFigures runStoreKill(const std::filesystem::path& folder, int rounds, std::uint64_t seed) {
  StoreKillFigures figures;
  std::mt19937_64 random(seed);
  std::filesystem::create_directories(folder);
  std::int64_t acknowledged = 0;
  for (int round = 0; round < rounds; ++round) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
      close(pipeEnds[0]);
      engine::log::setEnabled(false);
      saveForever(folder, pipeEnds[1]);
    }
    // Without this the parent would itself keep the write end open, and the read loop below would
    // never reach end of file.
    close(pipeEnds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + random() % 120'000));
    kill(child, SIGKILL);
    std::int64_t value = 0;
    // Bytes already in the pipe survive the child's death, so draining after the kill misses
    // nothing. The last value read is the highest one acknowledged.
    while (read(pipeEnds[0], &value, sizeof value) == sizeof value) {
      acknowledged = value;
      ++figures.acknowledgedSaves;
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);

    engine::KeyValueStore reopened = engine::KeyValueStore::inFolder(folder);
    ++figures.rounds;
    if (reopened.keptAside()) {
      ++figures.unreadable;
      // Removed once counted, so the same file does not show up again among the leftovers.
      std::filesystem::remove(*reopened.keptAside());
    }
    const std::int64_t stored = reopened.getInt("counter", 0);
    // With 41 acknowledged, a stored 41 changes no figure, 42 is the save in flight, and 40 or 43
    // counts as lost. A store without a counter reads as 0.
    if (stored < acknowledged) ++figures.lostAcknowledged;
    if (stored == acknowledged + 1) ++figures.heldUnacknowledged;
    if (stored > acknowledged + 1) ++figures.lostAcknowledged;  // cannot happen: a counter from nowhere
    // The next child starts from the stored value, so one loss is not counted again in later
    // rounds.
    acknowledged = stored;
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() != engine::KeyValueStore::kFileName) ++figures.leftoverFiles;
  }
  return figures;
}

}  // namespace soak
