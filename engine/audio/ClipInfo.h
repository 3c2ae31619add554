#pragma once

#include <filesystem>
#include <optional>

// Reads a sound file's length from its headers without decoding it, for the
// null device, which must tell a readable clip from a broken one and know
// when a one-shot would have ended. Knows PCM WAV and Ogg Vorbis.

namespace engine::audio {

// Seconds of sound; nullopt when the file is missing or not one of those.
std::optional<double> readClipSeconds(const std::filesystem::path& path);

}  // namespace engine::audio
