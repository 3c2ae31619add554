/*
 * Turns advertising identifiers from their Base64 cipher text into UTF-8 and back, and gathers the
 * settings both directions need. Decrypting goes from Base64 through the cipher to UTF-16 and then
 * UTF-8, and gives nothing as soon as one stage refuses its input; encrypting takes the opposite
 * path. Both directions share runCipher, which derives key and IV afresh from the settings on each
 * call, so nothing is kept between calls. The settings are filled value by value, with the file
 * supplying only what the explicit arguments leave empty.
 */
#include "ads/AdIdCipher.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace ads {

namespace {

// Part of the format: another count derives another key and IV from the same settings, and
// existing identifiers no longer decrypt.
constexpr int kIterations = 1000;
constexpr std::size_t kSaltBytes = 12;

using Bytes = std::vector<unsigned char>;

std::optional<std::string> fromHex(const std::string& text) {
  // The exact length also makes the size even, so the inner loop can read two digits without a
  // further bounds check.
  if (text.size() != kSaltBytes * 2) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int value = 0;
    for (std::size_t j = i; j < i + 2; ++j) {
      const char c = text[j];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return std::nullopt;
      // The first digit is the high half: "7f" gives 7, then 7 * 16 + 15 = 127.
      value = value * 16 + digit;
    }
    out += static_cast<char>(value);
  }
  return out;
}

std::string trim(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // For blank text, first is npos and substr would throw, so this case leaves early.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Key then IV, 48 bytes.
Bytes deriveKeyAndIv(const AdCipherSettings& settings) {
  Bytes out(48);
  // The salt is raw bytes and may contain zeros, so its length is passed along instead of being
  // taken from a terminator.
  PKCS5_PBKDF2_HMAC_SHA1(settings.passphrase.data(), static_cast<int>(settings.passphrase.size()),
                         reinterpret_cast<const unsigned char*>(settings.salt.data()),
                         static_cast<int>(settings.salt.size()), kIterations, static_cast<int>(out.size()), out.data());
  return out;
}

// Lets unique_ptr free the context on each way out of runCipher, the failing ones included.
struct CipherDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Enciphers or deciphers the whole input in one go. Nothing comes back when the context, the
// set-up or the padding check fails.
std::optional<Bytes> runCipher(const Bytes& input, const AdCipherSettings& settings, bool encrypt) {
  const Bytes keyIv = deriveKeyAndIv(settings);
  std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> context(EVP_CIPHER_CTX_new());
  if (!context) return std::nullopt;
  // The IV starts at byte 32, right behind the AES-256 key.
  if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, keyIv.data(), keyIv.data() + 32, encrypt ? 1 : 0) !=
      1)
    return std::nullopt;
  // Room for the padding, which can add a full block: 16 bytes of input encipher to 32, and the
  // buffer then holds 48.
  Bytes out(input.size() + 32);
  int written = 0, last = 0;
  if (EVP_CipherUpdate(context.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
    return std::nullopt;
  // When deciphering, this is where the padding is checked, so a wrong pass phrase or salt usually
  // shows up here.
  if (EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1) return std::nullopt;
  // The buffer was only an upper bound. A single deciphered block holding 10 bytes of text gives
  // written 0 and last 10, so 10 bytes remain.
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

std::optional<Bytes> fromBase64(const std::string& text) {
  // Base64 comes in groups of four; refusing empty text also keeps text.back() below valid.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  Bytes out(text.size() / 4 * 3);
  const int length =
      EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  std::size_t size = static_cast<std::size_t>(length);
  // EVP_DecodeBlock counts the padding as zero bytes: "QQ==" reports 3, and taking one off for
  // each '=' leaves the single byte 'A'.
  if (text.back() == '=') --size;
  if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
  out.resize(size);
  return out;
}

std::string toBase64(const Bytes& bytes) {
  // Four characters for each started group of three, plus one for the terminator EVP_EncodeBlock
  // writes: 16 bytes need 24 + 1. The resize below drops the terminator again.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

// Expects a whole code point; surrogate pairs are joined before they get here. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<std::string> utf16leToUtf8(const Bytes& bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t unit = static_cast<char32_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit >= 0xD800 && unit < 0xDC00) {
      // The low half occupies bytes i + 2 and i + 3, so text ending after a high half is refused.
      if (i + 3 >= bytes.size()) return std::nullopt;
      const char32_t low = static_cast<char32_t>(bytes[i + 2] | (bytes[i + 3] << 8));
      if (low < 0xDC00 || low >= 0xE000) return std::nullopt;
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      // Skips the low half, on top of the loop's own step.
      i += 2;
    } else if (unit >= 0xDC00 && unit < 0xE000) {
      // A low half with no high half before it.
      return std::nullopt;
    }
    appendUtf8(out, unit);
  }
  return out;
}

// Text that is not UTF-8 is taken byte by byte as Latin-1.
Bytes utf8ToUtf16le(const std::string& text) {
  Bytes out;
  // Writes the low byte first. The unit must fit in 16 bits, which is why larger code points are
  // split below.
  auto put = [&](char32_t unit) {
    out.push_back(static_cast<unsigned char>(unit & 0xFF));
    out.push_back(static_cast<unsigned char>(unit >> 8));
  };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // Number of continuation bytes the lead byte announces; -1 for a byte that cannot start a
    // sequence.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    char32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    bool good = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; good && k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      good = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!good) {
      // Only the lead byte is consumed, and those after it are looked at afresh: E9 followed by
      // 'a' gives U+00E9 and then 'a'.
      put(lead);
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      // The reverse of the joining in utf16leToUtf8: U+1F600 leaves 0xF600, which splits into D83D
      // and DE00.
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      put(c);
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace

std::filesystem::path defaultAdSettingsFile() {
  // A variable that is set but empty counts as unset. With neither variable the path is empty, and
  // adCipherSettingsFrom then reads no file.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0')
    return std::filesystem::path(config) / "ginrummy" / "ad-settings";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".config" / "ginrummy" / "ad-settings";
  return {};
}

std::optional<AdCipherSettings> adCipherSettingsFrom(const char* passphrase, const char* saltHex,
                                                     const std::filesystem::path& settingsFile, std::string* problem) {
  std::string phrase = passphrase != nullptr ? passphrase : "";
  std::string salt = saltHex != nullptr ? saltHex : "";
  // The file is opened only when a value is missing. One that cannot be opened yields no lines and
  // ends in the same message as missing values.
  if ((phrase.empty() || salt.empty()) && !settingsFile.empty()) {
    std::ifstream in(settingsFile);
    std::string line;
    while (std::getline(in, line)) {
      // Only the first '=' separates, so a pass phrase may contain more of them.
      const auto equals = line.find('=');
      if (equals == std::string::npos) continue;
      const std::string name = trim(line.substr(0, equals));
      const std::string value = trim(line.substr(equals + 1));
      // The first non-empty value stays: later lines and the file as a whole never replace one
      // already present.
      if (name == "passphrase" && phrase.empty()) phrase = value;
      if (name == "salt" && salt.empty()) salt = value;
    }
  }
  if (phrase.empty() || salt.empty()) {
    if (problem)
      *problem = "no pass phrase and salt for the advertising identifiers (GINRUMMY_AD_PASSPHRASE, GINRUMMY_AD_SALT)";
    return std::nullopt;
  }
  const auto saltBytes = fromHex(salt);
  if (!saltBytes) {
    if (problem) *problem = "the advertising salt must be 24 hex digits";
    return std::nullopt;
  }
  return AdCipherSettings{phrase, *saltBytes};
}

std::optional<AdCipherSettings> loadAdCipherSettings(std::string* problem) {
  return adCipherSettingsFrom(std::getenv("GINRUMMY_AD_PASSPHRASE"), std::getenv("GINRUMMY_AD_SALT"),
                              defaultAdSettingsFile(), problem);
}

std::optional<std::string> decryptAdId(const std::string& base64, const AdCipherSettings& settings) {
  const auto cipherText = fromBase64(base64);
  if (!cipherText || cipherText->empty()) return std::nullopt;
  const auto plain = runCipher(*cipherText, settings, false);
  if (!plain) return std::nullopt;
  return utf16leToUtf8(*plain);
}

// Empty text still pads to one block, so an empty result means that the cipher failed.
std::string encryptAdId(const std::string& text, const AdCipherSettings& settings) {
  const auto cipherText = runCipher(utf8ToUtf16le(text), settings, true);
  return cipherText ? toBase64(*cipherText) : std::string();
}

}  // namespace ads
