#pragma once

#include <atomic>

// Asking the application to quit. The main loop watches a QuitFlag and ends
// after the frame in which it was raised; tests read the same flag.

namespace engine {

class ApplicationQuit {
 public:
  virtual ~ApplicationQuit() = default;
  virtual void quit() = 0;
};

class QuitFlag final : public ApplicationQuit {
 public:
  void quit() override { mRequested.store(true); }
  bool requested() const { return mRequested.load(); }
  void reset() { mRequested.store(false); }

 private:
  std::atomic<bool> mRequested{false};
};

}  // namespace engine
