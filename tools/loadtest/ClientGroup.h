#pragma once
// A group of the run's rooms and their clients: in this process (shards on
// threads, `LocalGroup`) or in a worker process of the tool
// (`WorkerGroup`, WorkerProcess.h), so a run can hold more clients than one
// process may open files.
#include <sys/types.h>

#include <memory>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "tools/loadtest/LoadRun.h"
#include "tools/loadtest/Samples.h"

namespace loadtest {

struct GroupProgress {
  int connected = 0;
  int seated = 0;
  int failures = 0;
  bool ended = false;  // the process holding them is gone
};

class ClientGroup {
 public:
  virtual ~ClientGroup() = default;
  virtual GroupProgress progress() const = 0;
  // Every seated room plays; calls sent inside `window` are measured.
  virtual void startTurns(Window window) = 0;
  // Stops every client and hands over what was measured.
  virtual GroupResult finish() = 0;
  // The process holding the clients (this one's for a local group).
  virtual pid_t pid() const = 0;
};

// Rooms `firstRoom` .. `firstRoom + rooms - 1` of the run, spread over
// `settings.threads` shards in this process; they start connecting at once.
class LocalGroup : public ClientGroup {
 public:
  LocalGroup(const RunSettings& settings, std::vector<boost::asio::ip::tcp::endpoint> nodes, int firstRoom, int rooms);
  ~LocalGroup() override;
  GroupProgress progress() const override;
  void startTurns(Window window) override;
  GroupResult finish() override;
  pid_t pid() const override;

 private:
  RunState mState;
  std::size_t mNodes;
  std::vector<std::unique_ptr<Shard>> mShards;
  bool mFinished = false;
};

}  // namespace loadtest
