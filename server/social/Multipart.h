#pragma once
// A multipart/form-data body read into its parts (a photo post's picture
// and its message). Only what a form sends is understood: each part's
// Content-Disposition name and file name and its Content-Type.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server::social {

struct FormPart {
  std::string name;
  std::string fileName;
  std::string contentType;
  std::string body;
};

// The boundary of a "multipart/form-data; boundary=..." content type; nullopt
// for another type or a boundary that is missing or too long.
std::optional<std::string> multipartBoundary(const std::string& contentType);
// The parts, at most `maxParts`; nullopt when the body is not a whole form
// with that boundary.
std::optional<std::vector<FormPart>> readMultipart(std::string_view body, const std::string& boundary,
                                                   std::size_t maxParts = 8);

}  // namespace server::social
