/*
 * Delivers a creative's picture from the disk cache or, failing that, over HTTP. Bytes from either
 * source pass the same checks in decodeCreativePicture, and only a download that passes them is
 * written to the cache.
 */
#include "ads/CreativePictures.h"

#include <openssl/sha.h>

#include <fstream>
#include <span>
#include <sstream>

#include "engine/platform/AtomicFile.h"

namespace ads {

namespace fs = std::filesystem;

engine::render::SurfacePtr decodeCreativePicture(const std::string& bytes, std::string& failure) {
  // Checked before decoding, so oversized data never reaches the decoder; the sides are known only
  // afterwards.
  if (bytes.size() > kMaxPictureBytes) {
    failure = "picture larger than 2 MiB";
    return nullptr;
  }
  engine::render::SurfacePtr picture = engine::render::decodePicture(
      std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  if (!picture) {
    failure = "not a picture";
    return nullptr;
  }
  if (picture->w > kMaxPictureSide || picture->h > kMaxPictureSide) {
    failure = "picture larger than 1024 x 1024";
    return nullptr;
  }
  return picture;
}

fs::path CreativePictures::cacheFileOf(const std::string& address) const {
  if (mCacheFolder.empty()) return {};
  unsigned char digest[SHA256_DIGEST_LENGTH];
  // Gives a file name of fixed length whatever the address contains, so its slashes and query
  // cannot shape the path.
  SHA256(reinterpret_cast<const unsigned char*>(address.data()), address.size(), digest);
  static const char hex[] = "0123456789abcdef";
  std::string name;
  for (unsigned char byte : digest) {
    // High half first: 0x3f becomes "3f".
    name += hex[byte >> 4];
    name += hex[byte & 15];
  }
  return mCacheFolder / (name + ".img");
}

void CreativePictures::fetch(const std::string& address, Done done) {
  if (!parseHttpAddress(address)) {
    done(nullptr, "a picture address must be http or https");
    return;
  }
  const fs::path cached = cacheFileOf(address);
  std::error_code error;
  // The error_code form reports trouble with the file system as no cached file instead of
  // throwing.
  if (!cached.empty() && fs::is_regular_file(cached, error)) {
    std::ifstream in(cached, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string failure;
    if (auto picture = decodeCreativePicture(bytes.str(), failure)) {
      done(std::move(picture), "");
      return;
    }
    // A cached file that no longer decodes is dropped, and the download below can write it anew.
    fs::remove(cached, error);
  }
  mHttp.get(address, [cached, done = std::move(done)](const HttpReply& reply) {
    if (!reply.reached) return done(nullptr, reply.failure);
    if (reply.status != 200) return done(nullptr, "picture answered " + std::to_string(reply.status));
    std::string failure;
    auto picture = decodeCreativePicture(reply.body, failure);
    if (!picture) return done(nullptr, failure);
    if (!cached.empty()) {
      // Trouble creating the folder is ignored, since the picture is already decoded and can be
      // delivered without a cache.
      std::error_code ignored;
      fs::create_directories(cached.parent_path(), ignored);
      engine::writeFileAtomically(cached, reply.body);
    }
    done(std::move(picture), "");
  });
}

}  // namespace ads
