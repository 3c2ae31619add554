#pragma once
// The key-value store killed with SIGKILL at random moments while it saves:
// a child process saves a growing counter (with a padding text so that
// each save takes a while) and tells the parent each save that returned;
// the parent kills it after a random delay, then opens the store as the
// game would. The store must always open cleanly and hold the last
// acknowledged counter or the one being saved when the kill came.
#include <cstdint>
#include <filesystem>
#include <string>

namespace soak {

struct StoreKillFigures {
  int rounds = 0;
  std::uint64_t acknowledgedSaves = 0;
  int unreadable = 0;          // a store that did not open cleanly
  int lostAcknowledged = 0;    // a counter below the last acknowledged one
  int heldUnacknowledged = 0;  // the save in flight made it (allowed)
  int leftoverFiles = 0;       // files beside the store once it was opened again
};

StoreKillFigures runStoreKill(const std::filesystem::path& folder, int rounds, std::uint64_t seed);

}  // namespace soak
