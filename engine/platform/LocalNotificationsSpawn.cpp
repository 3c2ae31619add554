/*
 * Starts a program through posix_spawnp, with this process's own environment, and waits for it to
 * end. Both public methods go through spawn; runForOutput also gives the child a pipe as its
 * standard output and drains it before collecting the exit status.
 */
#include "engine/platform/LocalNotificationsSpawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace engine {
namespace {

// The pointers lead into the strings of `arguments`, so that vector must stay alive and unchanged
// while they are used. The closing null marks the end of argv.
std::vector<char*> argumentPointers(ProcessSpawner::Arguments& arguments) {
  std::vector<char*> pointers;
  pointers.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return pointers;
}

int waitForExit(pid_t child) {
  int status = 0;
  // A signal can interrupt the wait; giving up then would lose the status and leave the child
  // unreaped.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Spawns with standard output going to `outputFd` when it is not -1.
pid_t spawn(ProcessSpawner::Arguments arguments, int outputFd) {
  if (arguments.empty()) return -1;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (outputFd >= 0) {
    ::posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  }
  std::vector<char*> argv = argumentPointers(arguments);
  pid_t child = -1;
  const int error = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? child : -1;
}

}  // namespace

int PosixProcessSpawner::run(const Arguments& arguments) {
  const pid_t child = spawn(arguments, -1);
  return child < 0 ? -1 : waitForExit(child);
}

std::optional<std::string> PosixProcessSpawner::runForOutput(const Arguments& arguments, int& status) {
  status = -1;
  // Both ends close on exec; the child's copy on standard output stays open.
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = spawn(arguments, pipeFds[1]);
  ::close(pipeFds[1]);
  if (child < 0) {
    ::close(pipeFds[0]);
    return std::nullopt;
  }
  std::string output;
  char buffer[512];
  // End of file comes only when every write end is closed, hence the close above. Waiting before
  // reading could hang on a child blocked by a full pipe.
  for (;;) {
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  ::close(pipeFds[0]);
  status = waitForExit(child);
  return output;
}

}  // namespace engine
