/*
 * Splits a form upload held in memory into its parts. A caller first takes the boundary out of the
 * Content-Type header with multipartBoundary, then hands it to readMultipart with the whole body.
 * Reading is strict: a missing blank line, header colon or closing delimiter gives nullopt, not
 * the parts found so far. Each part's text is copied out, so the result does not depend on the
 * body staying alive.
 */
#include "server/social/Multipart.h"

#include <algorithm>
#include <cctype>

namespace server::social {

namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for a negative char, which a
  // byte above 127 can be.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The value of `key="..."` (or unquoted) among a header's parameters.
std::string parameter(std::string_view header, std::string_view key) {
  std::size_t at = 0;
  while ((at = header.find(';', at)) != std::string_view::npos) {
    std::string_view rest = trimmed(header.substr(at + 1));
    at += 1;
    // `key` must be lower case, as only the header's side is lowered. The '=' has to follow at
    // once, so `name` matches neither `filename=` nor `names=`.
    if (lowered(rest.substr(0, key.size())) != key || rest.size() <= key.size() || rest[key.size()] != '=') continue;
    rest.remove_prefix(key.size() + 1);
    if (rest.starts_with('"')) {
      const auto close = rest.find('"', 1);
      return close == std::string_view::npos ? std::string() : std::string(rest.substr(1, close - 1));
    }
    return std::string(trimmed(rest.substr(0, rest.find(';'))));
  }
  return {};
}

}  // namespace

std::optional<std::string> multipartBoundary(const std::string& contentType) {
  if (!lowered(contentType).starts_with("multipart/form-data")) return std::nullopt;
  // Read from the header as sent, since a boundary is case-sensitive and must match the body byte
  // for byte.
  std::string boundary = parameter(contentType, "boundary");
  if (boundary.empty() || boundary.size() > 70) return std::nullopt;
  return boundary;
}

std::optional<std::vector<FormPart>> readMultipart(std::string_view body, const std::string& boundary,
                                                   std::size_t maxParts) {
  const std::string delimiter = "--" + boundary;
  if (!body.starts_with(delimiter)) return std::nullopt;
  std::vector<FormPart> parts;
  std::size_t at = delimiter.size();
  const std::string next = "\r\n" + delimiter;
  // At the top of each turn `at` stands just past a delimiter: `--` there ends the form, a line
  // break starts another part.
  while (true) {
    if (body.substr(at, 2) == "--") return parts;  // the closing delimiter
    if (body.substr(at, 2) != "\r\n" || parts.size() >= maxParts) return std::nullopt;
    at += 2;
    const auto headersEnd = body.find("\r\n\r\n", at);
    if (headersEnd == std::string_view::npos) return std::nullopt;
    FormPart part;
    std::string_view headers = body.substr(at, headersEnd - at);
    while (!headers.empty()) {
      const auto lineEnd = headers.find("\r\n");
      const std::string_view line = headers.substr(0, lineEnd);
      headers = lineEnd == std::string_view::npos ? std::string_view() : headers.substr(lineEnd + 2);
      const auto colon = line.find(':');
      if (colon == std::string_view::npos) return std::nullopt;
      const std::string name = lowered(trimmed(line.substr(0, colon)));
      const std::string_view value = trimmed(line.substr(colon + 1));
      if (name == "content-disposition") {
        if (lowered(value.substr(0, 9)) != "form-data") return std::nullopt;
        part.name = parameter(value, "name");
        part.fileName = parameter(value, "filename");
      } else if (name == "content-type") {
        part.contentType = lowered(value);
      }
    }
    // The line break before a delimiter belongs to the delimiter. With boundary X, `hi\r\n--X--`
    // gives the body `hi`. An empty part is found too, as the search begins right after the blank
    // line.
    const auto end = body.find(next, headersEnd + 4);
    if (end == std::string_view::npos) return std::nullopt;
    part.body = std::string(body.substr(headersEnd + 4, end - headersEnd - 4));
    parts.push_back(std::move(part));
    at = end + next.size();
  }
}

}  // namespace server::social
