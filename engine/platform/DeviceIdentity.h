#pragma once

#include <filesystem>
#include <string>

// An identifier of this installation: random, made once, kept in the data
// folder. Not derived from the hardware, so it tells nothing about the user.

namespace engine {

class DeviceIdentity {
 public:
  virtual ~DeviceIdentity() = default;
  virtual std::string deviceId() = 0;
};

class FileDeviceIdentity final : public DeviceIdentity {
 public:
  static constexpr const char* kFileName = "device-id";

  explicit FileDeviceIdentity(std::filesystem::path folder) : mFolder(std::move(folder)) {}

  // Reads the kept identifier, or makes and keeps a new one. A damaged file is
  // kept aside with a warning.
  std::string deviceId() override;

 private:
  std::filesystem::path mFolder;
  std::string mId;
};

class FakeDeviceIdentity final : public DeviceIdentity {
 public:
  explicit FakeDeviceIdentity(std::string id = "0123456789abcdef0123456789abcdef") : mId(std::move(id)) {}
  std::string deviceId() override { return mId; }

 private:
  std::string mId;
};

// 32 lower-case hexadecimal digits.
bool isDeviceId(std::string_view text);

}  // namespace engine
