#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/Hittable.h"

// A vertical list that keeps only the rows in view: rows are made once from
// the row template (a function that builds a row under the content node) and
// handed the index of the record they show as they scroll into view. Drag to
// scroll, with a glide after release; the mouse wheel scrolls too. The list's
// node clips its content; it needs a RectTransform, and a Graphic to be
// dragged where no row is.
//
//   list.setRows(44.0f, 4.0f, [](Node& content) -> Node& { return makeRow(content); },
//                [&](Node& row, std::size_t index) { fill(row, entries[index]); });
//   list.setItemCount(entries.size());

namespace engine::ui {

class ScrollList final : public Component,
                         public input::BeginDragHandler,
                         public input::DragHandler,
                         public input::EndDragHandler,
                         public input::PointerDownHandler {
 public:
  using RowTemplate = std::function<Node&(Node& content)>;
  using RowBinder = std::function<void(Node& row, std::size_t index)>;

  void setRows(float rowHeight, float spacing, RowTemplate makeRow, RowBinder bindRow);
  void setItemCount(std::size_t count);
  std::size_t itemCount() const { return mItemCount; }
  // Hands every row in view its record again (the records changed).
  void refresh();

  float scrollOffset() const { return mOffset; }
  void setScrollOffset(float offset);
  void scrollBy(float amount) { setScrollOffset(mOffset + amount); }
  void scrollToIndex(std::size_t index);
  float maxScrollOffset() const;

  // Rows made so far: about one screenful, however many records.
  std::size_t rowCount() const { return mRows.size(); }
  std::size_t firstVisibleIndex() const;
  Node* content() const { return mContent.get(); }

  void onBeginDrag(const input::PointerEvent& event) override;
  void onDrag(const input::PointerEvent& event) override;
  void onEndDrag(const input::PointerEvent& event) override;
  void onPointerDown(const input::PointerEvent& event) override;

 protected:
  void awake() override;
  void update() override;

 private:
  struct Row {
    Ref<Node> node;
    std::size_t index = static_cast<std::size_t>(-1);
  };

  float pitch() const { return mRowHeight + mSpacing; }
  float viewportHeight() const;
  void layoutRows(bool rebindAll);

  Ref<Node> mContent;
  float mRowHeight = 40.0f;
  float mSpacing = 0.0f;
  RowTemplate mMakeRow;
  RowBinder mBindRow;
  std::size_t mItemCount = 0;
  std::vector<Row> mRows;
  float mOffset = 0.0f;
  float mVelocity = 0.0f;
  bool mDragging = false;
};

}  // namespace engine::ui
