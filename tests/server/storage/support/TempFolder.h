#pragma once
// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes away. Names are unique, so parallel test
// processes never meet.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace server::testing {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "ginrummy-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    mPath = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return mPath; }

 private:
  std::filesystem::path mPath;
};

}  // namespace server::testing
