#pragma once
// Client processes of the tool. Each process may open only so many files,
// so a large run's rooms are split over worker processes: the tool runs
// itself again with `--worker`; a worker holds its rooms in a LocalGroup,
// reads one-line commands on its standard input and writes on its standard
// output:
//   tool -> worker:  "turns FROM UNTIL"   (the measuring window, steady-clock ns)
//                    "stop"
//   worker -> tool:  "progress CONNECTED SEATED FAILURES"   (every 200 ms)
//                    "report BYTES" then the encoded GroupResult (Samples.h)
// A worker whose standard input closes (the tool gone) stops at once.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tools/loadtest/ClientGroup.h"

namespace loadtest {

struct WorkerSettings {
  std::vector<std::uint16_t> nodePorts;  // the nodes, on 127.0.0.1
  int firstRoom = 0;
  int rooms = 0;
  int threads = 2;
  int rampPerSecond = 2000;  // this worker's share
  int turnMillis = 2000;
  std::string trustedCertificate;  // non-empty: TLS, trusting this certificate
};

// The arguments after the program's name that make it a worker.
std::vector<std::string> workerArguments(const WorkerSettings& settings);
// The worker's whole life; returns its exit code.
int runWorker(const WorkerSettings& settings);

// The tool's side of one worker process.
class WorkerGroup : public ClientGroup {
 public:
  // Starts `program` (this tool) as a worker; throws std::runtime_error.
  WorkerGroup(const std::string& program, const WorkerSettings& settings);
  ~WorkerGroup() override;
  GroupProgress progress() const override;
  void startTurns(Window window) override;
  // Throws std::runtime_error when the worker ends without its report.
  GroupResult finish() override;
  pid_t pid() const override { return mPid; }

 private:
  void readOutput();
  void command(const std::string& line);
  void reap();

  pid_t mPid = -1;
  int mToWorker = -1;
  int mFromWorker = -1;
  std::thread mReader;
  std::atomic<int> mConnected{0}, mSeated{0}, mFailures{0};
  std::atomic<bool> mEnded{false};
  bool mReaped = false;
  std::string mReport;
  bool mHasReport = false;  // written by the reader before it ends
  std::size_t mNodes;
};

}  // namespace loadtest
