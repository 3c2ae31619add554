#pragma once
// Runs a program through the shell as a test would from a terminal: `input`
// on its standard input, its standard output and error kept apart.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempFolder.h"

namespace testsupport {

struct CommandRun {
  int exitCode = -1;  // -1 when the program did not exit by itself
  std::string out;
  std::string err;
};

inline std::string readWholeFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// `commandLine` is already shell-quoted.
inline CommandRun runCommand(const std::string& commandLine, const std::string& input = "") {
  const TempFolder folder("ginrummy-command");
  const std::string inPath = folder / "in", outPath = folder / "out", errPath = folder / "err";
  std::ofstream(inPath) << input;
  const std::string command = commandLine + " <'" + inPath + "' >'" + outPath + "' 2>'" + errPath + "'";
  const int status = std::system(command.c_str());
  CommandRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readWholeFile(outPath);
  run.err = readWholeFile(errPath);
  return run;
}

}  // namespace testsupport
