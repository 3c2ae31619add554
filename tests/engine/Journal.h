#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace enginetest {

// Collects what happened, in order, so a test can compare whole sequences.
struct Journal {
  std::vector<std::string> lines;

  void add(std::string line) { lines.push_back(std::move(line)); }
  std::vector<std::string> take() { return std::exchange(lines, {}); }
};

// Writes each life-cycle call to a journal as "<tag>.<call>".
class Probe : public engine::Component {
 public:
  Probe(Journal& journal, std::string tag) : mJournal(journal), mTag(std::move(tag)) {}

 protected:
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }
  void onApplicationQuit() override { note("quit"); }

 private:
  void note(const char* call) { mJournal.add(mTag + "." + call); }

  Journal& mJournal;
  std::string mTag;
};

// A component with nothing of its own, to host timed calls and routines.
class Host : public engine::Component {};

}  // namespace enginetest
