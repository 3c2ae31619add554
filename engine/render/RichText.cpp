/*
 * Turns marked-up text into runs that each have one style. A single pass from left to right copies
 * characters into the result, while recognised tags only change the record of what is open, and
 * every appended piece takes the style that record gives at that moment. Link ids are collected in
 * the result and runs refer to them by index. Escaping relies on the parser's noparse branch, so
 * the two must change together.
 */
#include "engine/render/RichText.h"

#include <charconv>
#include <cstdint>

namespace engine::render {

namespace {

// Sizes, colours and links are stacks because a closing tag must bring back the enclosing value;
// bold and underline only need a depth. As each kind is tracked by itself, tags may close in
// crossed order.
struct OpenTags {
  std::vector<float> sizes;
  std::vector<Color> colors;
  std::vector<int> links;
  int bold = 0;
  int underline = 0;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

// The number must use up the whole value, so "12px" is refused. The range test is written negated
// so that a NaN, which from_chars can read, fails it too.
std::optional<float> parseSize(std::string_view value) {
  value = unquote(value);
  float size = 0.0f;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
  if (error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
  if (!(size > 0.0f && size <= 1000.0f)) return std::nullopt;
  return size;
}

class Parser {
 public:
  Parser(std::string_view text, const TextStyle& base) : mText(text), mBase(base) {}

  StyledText run() {
    std::size_t i = 0;
    while (i < mText.size()) {
      if (mText[i] == '<') {
        const std::size_t close = mText.find('>', i + 1);
        if (close != std::string_view::npos && mText.substr(i + 1, close - i - 1) == "noparse") {
          // Everything up to the closing tag is text, tags and all.
          constexpr std::string_view kEnd = "</noparse>";
          // Without a closing tag, the rest of the text is taken literally.
          const std::size_t end = mText.find(kEnd, close + 1);
          const std::size_t stop = end == std::string_view::npos ? mText.size() : end;
          if (stop > close + 1) append(mText.substr(close + 1, stop - close - 1));
          i = end == std::string_view::npos ? mText.size() : end + kEnd.size();
          continue;
        }
        if (close != std::string_view::npos && applyTag(mText.substr(i + 1, close - i - 1))) {
          i = close + 1;
          continue;
        }
      }
      // Only this character is given up, not everything up to the '>': in "a < b <b>c" the first
      // '<' finds the '>' of the real tag, and scanning on from the next character still reaches
      // "<b>".
      append(std::string_view(&mText[i], 1));
      ++i;
    }
    return std::move(mResult);
  }

 private:
  TextStyle current() const {
    TextStyle style = mBase;
    if (!mOpen.sizes.empty()) style.size = mOpen.sizes.back();
    if (!mOpen.colors.empty()) style.color = mOpen.colors.back();
    style.bold = mBase.bold || mOpen.bold > 0;
    style.underline = mBase.underline || mOpen.underline > 0;
    return style;
  }

  // Extends the last run when style and link are equal, which keeps neighbouring runs different:
  // "a<b></b>c" gives the single run "ac".
  void append(std::string_view piece) {
    const TextStyle style = current();
    const int link = mOpen.links.empty() ? -1 : mOpen.links.back();
    if (!mResult.runs.empty() && mResult.runs.back().style == style && mResult.runs.back().link == link) {
      mResult.runs.back().text += piece;
      return;
    }
    mResult.runs.push_back({std::string(piece), style, link});
  }

  // Returns false for text that only looks like a tag.
  bool applyTag(std::string_view tag) {
    if (tag == "b") return ++mOpen.bold, true;
    if (tag == "u") return ++mOpen.underline, true;
    if (tag == "br") return append("\n"), true;
    // Stopping at zero keeps a stray closing tag from cancelling a later opening one.
    if (tag == "/b") return mOpen.bold = std::max(0, mOpen.bold - 1), true;
    if (tag == "/u") return mOpen.underline = std::max(0, mOpen.underline - 1), true;
    if (tag == "/size") return popBack(mOpen.sizes), true;
    if (tag == "/color") return popBack(mOpen.colors), true;
    if (tag == "/link") return popBack(mOpen.links), true;
    if (tag.starts_with('#')) return pushColor(tag);
    if (tag.starts_with("color=")) return pushColor(unquote(tag.substr(6)));
    if (tag.starts_with("size=")) {
      const auto size = parseSize(tag.substr(5));
      if (!size) return false;
      mOpen.sizes.push_back(*size);
      return true;
    }
    if (tag.starts_with("link=")) {
      // Each opening tag gets its own index even when the id repeats, so adjacent links with the
      // same id stay separate runs.
      mResult.links.emplace_back(unquote(tag.substr(5)));
      mOpen.links.push_back(static_cast<int>(mResult.links.size()) - 1);
      return true;
    }
    return false;
  }

  bool pushColor(std::string_view value) {
    const auto color = parseHexColor(value);
    if (!color) return false;
    mOpen.colors.push_back(*color);
    return true;
  }

  template <class T>
  static void popBack(std::vector<T>& stack) {
    if (!stack.empty()) stack.pop_back();
  }

  std::string_view mText;
  TextStyle mBase;
  OpenTags mOpen;
  StyledText mResult;
};

}  // namespace

// Reads two digits per channel. "#FF8000" fills three channels, 80 giving 128 / 255, and leaves
// alpha at 1; nine characters let the loop reach the fourth.
std::optional<Color> parseHexColor(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text.front() != '#') return std::nullopt;
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (std::size_t c = 0; c * 2 + 1 < text.size(); ++c) {
    const int high = hexDigit(text[1 + c * 2]);
    const int low = hexDigit(text[2 + c * 2]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[c] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

StyledText parseRichText(std::string_view text, const TextStyle& base) { return Parser(text, base).run(); }

// Only '<' can begin a tag, so nothing else needs wrapping: "a<b>" becomes
// "a<noparse><</noparse>b>", which parses back to "a<b>".
std::string escapeRichText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (c == '<') {
      escaped += "<noparse><</noparse>";
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

StyledText plainText(std::string_view text, const TextStyle& base) {
  StyledText result;
  if (!text.empty()) result.runs.push_back({std::string(text), base, -1});
  return result;
}

}  // namespace engine::render
