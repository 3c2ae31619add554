#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

// Owns the routines of a world and resumes them once a frame. Each routine has
// an owner (its component), so all of an owner's routines stop together.

namespace engine {

class RoutineRunner {
 public:
  explicit RoutineRunner(const Time& time) : mTime(&time) {}
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  // Runs the routine up to its first suspension.
  RoutineId start(const void* owner, Routine routine);

  // A routine that stops itself ends at its next suspension; any other ends now.
  void stop(RoutineId id);
  void stopAll(const void* owner);
  void stopEverything();

  bool isRunning(RoutineId id) const;
  std::size_t runningCount() const;
  std::size_t runningCount(const void* owner) const;

  // Resumes every routine whose wait is over. An exception a routine let
  // escape is rethrown here, after the other routines had their turn.
  void step();

  const Time& time() const { return *mTime; }

 private:
  struct Entry {
    std::uint64_t id;
    const void* owner;
    Routine::Handle top;
    bool running = false;
    bool stopped = false;
  };

  bool waitIsOver(const RoutineWait& wait) const;
  // Returns the escaped exception, if any.
  std::exception_ptr resume(std::size_t index, Routine::Handle innermost);
  void stopEntry(Entry& entry);
  void compact();

  const Time* mTime;
  std::vector<Entry> mEntries;
  std::uint64_t mNextId = 1;
  int mStepDepth = 0;
};

}  // namespace engine
