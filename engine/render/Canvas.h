#pragma once

#include "engine/core/Component.h"

// Marks a root node as a canvas: roots of one scene are drawn by ascending
// sortOrder, then in sibling order. A root without a Canvas sorts as 0.

namespace engine::render {

class Canvas final : public Component {
 public:
  int sortOrder() const { return mSortOrder; }
  void setSortOrder(int order) { mSortOrder = order; }

 private:
  int mSortOrder = 0;
};

}  // namespace engine::render
