#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// Persistent integers, floats and texts by key, in one JSON file. Changes live
// in memory until save(), which replaces the file atomically. A file that
// cannot be read or parsed is renamed aside, a warning names the kept file,
// and the store starts empty. If even that fails, the store never writes, so
// the unreadable file is not overwritten.

namespace engine {

class KeyValueStore {
 public:
  static constexpr std::string_view kFileName = "store.json";

  // Loads the file if there is one.
  explicit KeyValueStore(std::filesystem::path file);
  static KeyValueStore inFolder(const std::filesystem::path& folder) { return KeyValueStore(folder / kFileName); }

  // A key holding another type reads as the fallback.
  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.0f) const;
  std::string getString(std::string_view key, std::string_view fallback = {}) const;

  void setInt(std::string_view key, int value);
  // JSON has no infinities or NaN: such a value is refused with a warning.
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string value);

  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  // Returns false, with a warning, when the file could not be replaced; the
  // previous file then survives unchanged.
  bool save();

  const std::filesystem::path& path() const { return mFile; }
  // Where a faulty file was put when the store was opened.
  const std::optional<std::filesystem::path>& keptAside() const { return mKeptAside; }

 private:
  using Value = std::variant<int, float, std::string>;

  void load();
  void setAside(const std::string& reason);

  std::filesystem::path mFile;
  std::map<std::string, Value, std::less<>> mValues;
  std::optional<std::filesystem::path> mKeptAside;
  bool mWritable = true;
};

}  // namespace engine
