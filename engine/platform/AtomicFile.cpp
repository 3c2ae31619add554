/*
 * Replaces, reads and sets aside whole files. A write keeps one order: create the folder, fill the
 * temporary file, fsync it, close it, rename it over the target, then sync the folder. Failures
 * come back as text, either returned or put in `error`, and no state is kept between calls.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {
namespace {

// Reads errno, so it has to run before another call can change it.
std::string describeErrno(std::string_view what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// write() may take only part of the content: if it takes 4 of 10 bytes, the loop goes round again
// with the other 6. EINTR means a signal came before any byte was written, so it is retried.
bool writeAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Makes the rename itself durable; a failure here does not undo the write.
void syncDirectory(const std::filesystem::path& directory) {
  // A bare file name has an empty parent path, which stands for the current folder.
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::filesystem::path temporaryPathFor(const std::filesystem::path& file) {
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  return temporary;
}

std::string writeFileAtomically(const std::filesystem::path& file, std::string_view content) {
  std::error_code ec;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return "cannot create " + file.parent_path().string() + ": " + ec.message();
  }
  const std::filesystem::path temporary = temporaryPathFor(file);
  // The temporary name is fixed, so O_TRUNC clears what an interrupted write may have left.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return describeErrno("cannot create", temporary);

  std::string error;
  if (!writeAll(fd, content)) {
    error = describeErrno("cannot write", temporary);
  } else if (::fsync(fd) != 0) {
    error = describeErrno("cannot flush", temporary);
  }
  // Closes after a failed write too, and the first error is the one reported.
  if (::close(fd) != 0 && error.empty()) error = describeErrno("cannot close", temporary);
  // The rename waits for fsync, or the target's name could point at data that is not on disk yet.
  if (error.empty() && ::rename(temporary.c_str(), file.c_str()) != 0) {
    error = describeErrno("cannot rename onto", file);
  }
  if (!error.empty()) {
    ::unlink(temporary.c_str());
    return error;
  }
  syncDirectory(file.parent_path());
  return {};
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    error = file.string() + " is a directory";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = describeErrno("cannot open", file);
    return std::nullopt;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  return content.str();
}

// Tries the suffixes 1 to 999: with .corrupt-1 and .corrupt-2 taken, the file becomes .corrupt-3.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  for (int attempt = 1; attempt < 1000; ++attempt) {
    std::filesystem::path kept = file;
    kept += ".corrupt-" + std::to_string(attempt);
    // rename() would replace an existing file. symlink_status counts a dangling link as taken too.
    if (std::filesystem::exists(std::filesystem::symlink_status(kept, ec))) continue;
    std::filesystem::rename(file, kept, ec);
    if (ec) {
      error = "cannot rename " + file.string() + ": " + ec.message();
      return std::nullopt;
    }
    return kept;
  }
  error = "no free name beside " + file.string();
  return std::nullopt;
}

}  // namespace engine
