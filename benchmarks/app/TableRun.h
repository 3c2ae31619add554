#pragma once
// The real game in an offscreen window of 1280x720 on the manual clock, with
// the software renderer, a fresh data folder and a fresh card cache: what the
// table benchmarks measure.
#include <filesystem>
#include <memory>

#include "app/GameProgram.h"
#include "engine/app/Application.h"

namespace bench {

class TableRun {
 public:
  TableRun();
  ~TableRun();
  TableRun(const TableRun&) = delete;
  TableRun& operator=(const TableRun&) = delete;

  bool ok() const { return mApp && mApp->ok(); }
  engine::app::Application& app() { return *mApp; }

  void openMenu();
  void openTable();

 private:
  std::filesystem::path mFolder;
  std::unique_ptr<engine::app::Application> mApp;
  std::unique_ptr<ginapp::GameSession> mSession;
};

// Processor seconds of the whole process, every thread included.
double processSeconds();
// Resident memory of the process in MB.
double residentMegabytes();

// Runs the registered benchmarks with SDL's offscreen video and no sound.
int runOffscreen(int argc, char** argv);

}  // namespace bench
