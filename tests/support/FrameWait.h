#pragma once
// Waits as the online tests do: frames of the manual clock (1/60 s each)
// with a little real time between them for the loopback network, until
// `done` holds or `limitSeconds` of game time have passed.
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

inline bool untilFrames(const std::function<bool()>& done, double limitSeconds, const std::function<void()>& frame) {
  for (int i = 0; i < int(limitSeconds * 60); ++i) {
    if (done()) return true;
    frame();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  return done();
}

}  // namespace testsupport
