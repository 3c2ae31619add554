/*
 * Runs a server process on a 6 MB tmpfs and counts how its answers change as space runs out, comes
 * back and the process is restarted. Caller turns the callback-style backend client into blocking
 * calls by pumping the main-thread queue, and the relay check shares that queue and its io thread.
 * Acknowledged writes are collected in a map that outlives the first server process, and the
 * second process is checked against it. The phases build on each other, so their order matters:
 * write, fill, probe, free, recover, restart, compare.
 */
#include "tools/soak/ServerDisk.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/net/BackendClient.h"
#include "engine/net/RoomClient.h"
#include "tools/loadtest/ServerProcess.h"

namespace soak {

namespace {

using namespace std::chrono_literals;
using engine::net::BackendDone;
using engine::net::BackendResult;

constexpr int kServiceUnavailable = 1123;

class Caller {
 public:
  // Paced below the backend's per-player call rate (20 a second), which
  // would otherwise answer 1199 and hide what the disk does.
  BackendResult call(const std::function<void(BackendDone)>& start) {
    // Calls start at least 70 ms apart, so about 14 a second at most. mLastCall begins at the
    // clock's epoch, so the first call normally does not wait.
    std::this_thread::sleep_until(mLastCall + 70ms);
    mLastCall = std::chrono::steady_clock::now();
    std::optional<BackendResult> result;
    start([&](const BackendResult& answer) { result = answer; });
    runUntil([&] { return result.has_value(); });
    if (result) return *result;
    // A timeout becomes an ordinary failed result, so callers only need to test ok(). While the
    // disk is full it counts as another failure, not as a refusal.
    return {engine::net::BackendError{engine::net::BackendError::networkFailure, "no answer in 20 s"}, {}};
  }
  // Each pass runs the queued callbacks on this thread, then everyFrame, and only then tests done,
  // so a condition set by either is seen in the same pass. Gives up after 20 s and returns false
  // if the condition still does not hold.
  bool runUntil(const std::function<bool()>& done, const std::function<void()>& everyFrame = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      queue.runPending();
      if (everyFrame) everyFrame();
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return done();
  }

  engine::MainThreadQueue queue;
  engine::net::IoThread io;

 private:
  std::chrono::steady_clock::time_point mLastCall{};
};

// Fills the file system holding `file` until a write fails.
void fill(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  const std::string chunk(16 * 1024, 'f');
  // Flushing after each 16 KiB chunk hands it to the file system at once, so a lack of space shows
  // in the loop condition. The failed write is the normal way out; 6 MiB has room for 384 chunks
  // at most, less what the server already uses.
  while (out.write(chunk.data(), static_cast<std::streamsize>(chunk.size())) && out.flush()) {
  }
}

// The number in front makes each value distinct, so a mixed-up value is noticed later: 7 gives
// "7:" and 4000 letters, 4002 characters in all.
std::string valueFor(int i) {
  std::string value = std::to_string(i);
  value.append(":").append(4000, 'v');
  return value;
}

std::string loopback(const char* scheme, std::uint16_t port) {
  std::string url(scheme);
  url.append("://127.0.0.1:").append(std::to_string(port));
  return url;
}

bool relayWorks(Caller& caller, std::uint16_t port) {
  engine::net::RoomClient room(caller.io, caller.queue);
  bool inLobby = false;
  // Set before connecting, so the event cannot arrive while there is no handler.
  room.events.onJoinedLobby = [&] { inLobby = true; };
  if (!room.connect(loopback("ws", port), "soak", "disk")) return false;
  return caller.runUntil([&] { return inLobby; }, [&] { room.flush(); });
}

}  // namespace

ServerDiskFigures runServerDisk(const std::string& serverProgram, const std::filesystem::path& workFolder) {
  ServerDiskFigures figures;
  const auto mountPoint = workFolder / "small-disk";
  std::filesystem::create_directories(mountPoint);
  // The root check comes first, so mount is not even tried without it. Either failure leaves ran
  // false, which the caller reports as skipped.
  if (geteuid() != 0 || mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=6m") != 0) {
    figures.skipped = "cannot mount a small file system (needs root)";
    return figures;
  }
  figures.ran = true;
  // Declared ahead of the backend client, which uses its queue and io thread, so that it is
  // destroyed after the client.
  Caller caller;
  std::map<std::string, std::string> acknowledged;
  {
    engine::net::BackendClient backend(caller.io, caller.queue);
    std::optional<loadtest::ServerProcess> server;
    server.emplace(serverProgram, mountPoint);
    backend.setServer(loopback("http", server->port()));
    const auto login = caller.call([&](BackendDone done) { backend.loginWithCustomId("soak-disk", true, done); });
    if (!login.ok()) throw std::runtime_error("login failed: " + login.error->message);

    int next = 0;
    // next advances after failed writes too, so a refused key is not tried again. At most 20 + 400
    // + 50 + 20 = 490 writes are made, so the modulo never wraps and no key is written twice.
    const auto writeNext = [&]() -> BackendResult {
      std::string key("k");
      key.append(std::to_string(next % 1000));
      const std::string value = valueFor(next++);
      auto result = caller.call([&](BackendDone done) {
        backend.updateUserData({{key, value}}, engine::net::DataPermission::Private, done);
      });
      if (result.ok()) {
        // Refused writes stay out of the map, so their absence after the restart is not counted as
        // a loss.
        acknowledged[key] = value;
      } else {
        std::fprintf(stderr, "  write %s: %d %s\n", key.c_str(), result.error->code, result.error->message.c_str());
      }
      return result;
    };
    for (int i = 0; i < 20; ++i)
      if (writeNext().ok()) ++figures.acknowledgedBeforeFull;

    fill(mountPoint / "filler");
    // Whatever room SQLite still finds in its pages is used up first.
    for (int i = 0; i < 400; ++i) {
      // Writes that still succeed count towards the figure from before the disk was full. The loop
      // ends after 20 failures of either kind, not necessarily in a row, or after 400 tries.
      const auto result = writeNext();
      if (result.ok()) {
        ++figures.acknowledgedBeforeFull;
        continue;
      }
      if (result.error->code == kServiceUnavailable) {
        ++figures.refusedWhileFull;
      } else {
        ++figures.otherFailuresWhileFull;
      }
      if (figures.refusedWhileFull + figures.otherFailuresWhileFull >= 20) break;
    }
    // k0 is the first key written, before the filler existed. Only the success of the read is
    // judged here; values are compared after the restart.
    const auto read = caller.call([&](BackendDone done) { backend.getUserData("", {"k0"}, done); });
    figures.readsWhileFull = read.ok();
    if (!read.ok()) std::fprintf(stderr, "  read: %d %s\n", read.error->code, read.error->message.c_str());
    figures.relayWhileFull = relayWorks(caller, server->port());

    // The read and relay checks must come before this, since it gives the space back.
    std::filesystem::remove(mountPoint / "filler");
    for (int i = 0; i < 50; ++i) {
      // Counted before the attempt, so 1 means the first write went through. 50 can also mean that
      // none did; acknowledgedAfter tells the two apart.
      ++figures.callsUntilRecovered;
      if (writeNext().ok()) break;
    }
    for (int i = 0; i < 20; ++i)
      if (writeNext().ok()) ++figures.acknowledgedAfter;

    // The exit code reported is that of the first process, the one that lived through the full
    // disk. The second process starts on the same folder, and its port is asked for again.
    figures.serverExitCode = server->stop();
    server.reset();
    server.emplace(serverProgram, mountPoint);
    backend.setServer(loopback("http", server->port()));
    const auto again = caller.call([&](BackendDone done) { backend.loginWithCustomId("soak-disk", false, done); });
    if (!again.ok()) throw std::runtime_error("login after the restart failed: " + again.error->message);
    for (const auto& [key, value] : acknowledged) {
      const auto stored = caller.call([&](BackendDone done) { backend.getUserData("", {key}, done); });
      const auto& data = stored.data;
      // A failed read counts as a loss as well. Each contains test guards the lookup after it, and
      // a missing "value" field falls back to empty text, which never equals a written value.
      const bool there = stored.ok() && data.contains("data") && data["data"].contains(key) &&
                         data["data"][key].value("value", "") == value;
      if (!there) ++figures.lostAfterRestart;
    }
    server->stop();
  }
  // The block above has already ended the client and the server. MNT_DETACH takes the mount out of
  // the tree at once, even if something still holds it open.
  umount2(mountPoint.c_str(), MNT_DETACH);
  return figures;
}

}  // namespace soak
