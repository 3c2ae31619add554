#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Whole-file writes that never leave a torn or empty file: the content goes to
// a temporary file beside the target, is flushed to disk, then renamed over
// the target. On any failure the previous file is untouched.

namespace engine {

// Returns an empty string on success, otherwise the reason.
std::string writeFileAtomically(const std::filesystem::path& file, std::string_view content);

// The temporary file a write goes through.
std::filesystem::path temporaryPathFor(const std::filesystem::path& file);

// Reads a whole file; nullopt with the reason in `error` when it cannot.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string& error);

// Renames a faulty file to an unused name beside it ("store.json.corrupt-1")
// so nothing is thrown away. Returns the new path, or nullopt with the reason.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string& error);

}  // namespace engine
