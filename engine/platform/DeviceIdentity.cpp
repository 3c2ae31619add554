/*
 * Hands out the installation's identifier from memory, else from its file, else newly made and
 * written. A file that fails the format check is moved aside before a new identifier takes its
 * place.
 */
#include "engine/platform/DeviceIdentity.h"

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace engine {
namespace {

constexpr std::size_t kDigits = 32;

std::string makeDeviceId() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::string id;
  id.reserve(kDigits);
  while (id.size() < kDigits) {
    unsigned int bits = device();
    // Each draw gives up to eight digits, lowest four bits first, so four draws fill the 32.
    for (int i = 0; i < 8 && id.size() < kDigits; ++i, bits >>= 4) id.push_back(kHex[bits & 0xfu]);
  }
  return id;
}

// The file is written with a newline after the digits, which isDeviceId would reject.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

bool isDeviceId(std::string_view text) {
  return text.size() == kDigits &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string FileDeviceIdentity::deviceId() {
  // An empty mId means not loaded yet; after the first call the file is not read again.
  if (!mId.empty()) return mId;
  const std::filesystem::path file = mFolder / kFileName;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::string error;
    if (auto content = readWholeFile(file, error); content && isDeviceId(trimmed(*content))) {
      mId = trimmed(*content);
      return mId;
    }
    std::string keepError;
    const auto kept = keepAside(file, keepError);
    log::warning("the device identifier " + file.string() + " was damaged; " +
                 (kept ? "kept it as " + kept->string() : "could not keep it aside: " + keepError));
  }
  mId = makeDeviceId();
  // A failed write is only a warning: this object keeps returning the same identifier, but a later
  // run cannot read it back.
  if (const std::string error = writeFileAtomically(file, mId + "\n"); !error.empty()) {
    log::warning("the device identifier was not kept: " + error);
  }
  return mId;
}

}  // namespace engine
