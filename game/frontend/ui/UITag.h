#pragma once
// A label on a node that widgets look for, such as "NonButtonChild" on a
// picture inside a button that keeps its look when the button is disabled.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace game::frontend {

inline constexpr std::string_view kNonButtonChildTag = "NonButtonChild";

class UITag final : public engine::Component {
 public:
  explicit UITag(std::string tag) : tag(std::move(tag)) {}
  std::string tag;
};

inline bool hasTag(const engine::Node& node, std::string_view tag) {
  for (const UITag* found : node.getComponents<UITag>())
    if (found->tag == tag) return true;
  return false;
}

}  // namespace game::frontend
