#pragma once
// Enciphered advertising unit identifiers. An identifier of the
// configuration is Base64 of AES-256-CBC (PKCS#7 padding) over its text as
// UTF-16 little-endian; the key (32 bytes) and the initialisation vector
// (16 bytes) are the 48 bytes PBKDF2-HMAC-SHA1 derives in 1000 iterations
// from the pass phrase and a 12-byte salt. The pass phrase and the salt are
// deployment settings, never part of the program: the environment variables
// GINRUMMY_AD_PASSPHRASE and GINRUMMY_AD_SALT (24 hex digits), or the same
// two as "passphrase=..." and "salt=..." lines of the settings file
// $XDG_CONFIG_HOME/ginrummy/ad-settings (~/.config/ginrummy/ad-settings).
#include <filesystem>
#include <optional>
#include <string>

namespace ads {

struct AdCipherSettings {
  std::string passphrase;
  std::string salt;  // 12 bytes
};

// From the environment, else from the settings file; nothing when neither
// holds both values (or the salt is not 24 hex digits); `problem` then says why.
std::optional<AdCipherSettings> loadAdCipherSettings(std::string* problem = nullptr);
// The same from explicit values (the file's path may be empty).
std::optional<AdCipherSettings> adCipherSettingsFrom(const char* passphrase, const char* saltHex,
                                                     const std::filesystem::path& settingsFile, std::string* problem);
std::filesystem::path defaultAdSettingsFile();

// Nothing for a text that is not Base64 of a well-padded cipher text of
// UTF-16 under these settings.
std::optional<std::string> decryptAdId(const std::string& base64, const AdCipherSettings& settings);
std::string encryptAdId(const std::string& text, const AdCipherSettings& settings);

}  // namespace ads
