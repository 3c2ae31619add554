#pragma once

#include <memory>
#include <string>

// A loaded sound: a cheap handle shared by everyone who plays it. An empty
// handle (a clip whose file was missing or unreadable) plays nothing.

namespace engine::audio {

// What a device keeps for one loaded file; devices derive their own.
class ClipData {
 public:
  ClipData(std::string path, double seconds) : mPath(std::move(path)), mSeconds(seconds) {}
  virtual ~ClipData() = default;
  ClipData(const ClipData&) = delete;
  ClipData& operator=(const ClipData&) = delete;

  const std::string& path() const { return mPath; }
  double seconds() const { return mSeconds; }

 private:
  std::string mPath;
  double mSeconds;
};

class AudioClip {
 public:
  AudioClip() = default;
  explicit AudioClip(std::shared_ptr<const ClipData> data) : mData(std::move(data)) {}

  bool empty() const { return mData == nullptr; }
  explicit operator bool() const { return !empty(); }

  // The file it came from; empty for an empty clip.
  const std::string& path() const;
  // Length in seconds; 0 for an empty clip.
  double duration() const { return mData ? mData->seconds() : 0.0; }

  const ClipData* data() const { return mData.get(); }

  friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.mData == b.mData; }

 private:
  std::shared_ptr<const ClipData> mData;
};

}  // namespace engine::audio
