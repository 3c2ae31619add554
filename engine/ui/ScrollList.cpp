/*
 * Shows a long list through a small set of recycled row nodes. Changes of template, count or
 * offset end in layoutRows, which makes missing rows, gives each a record index and places it at
 * that index's position less the offset. The content node stays put; the rows move inside it.
 * Dragging changes the offset and builds up a velocity, which update() spends as a glide once the
 * drag ends. No row appears until setRows has supplied a template.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/ClipRect.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

constexpr float kGlideDecayPerSecond = 0.135f;  // velocity kept after one second
constexpr float kStopSpeed = 5.0f;

}  // namespace

void ScrollList::awake() {
  if (node().getComponent<ClipRect>() == nullptr) node().addComponent<ClipRect>();
  rectOf(node());
  Node& content = node().createChild("Content");
  RectTransform& rect = content.addComponent<RectTransform>();
  // The content fills the view and is pinned by its top edge, so a row's y of 0 is the top of the
  // view.
  rect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rect.setPivot({0.5f, 0.0f});
  rect.setSizeDelta({0.0f, 0.0f});
  rect.setAnchoredPosition({0.0f, 0.0f});
  mContent = refTo(content);
}

void ScrollList::setRows(float rowHeight, float spacing, RowTemplate makeRow, RowBinder bindRow) {
  mRowHeight = std::max(1.0f, rowHeight);
  mSpacing = std::max(0.0f, spacing);
  mMakeRow = std::move(makeRow);
  mBindRow = std::move(bindRow);
  // The old rows came from the previous template, so they are destroyed and layoutRows makes new
  // ones.
  for (Row& row : mRows) {
    if (Node* n = row.node.get()) n->destroy();
  }
  mRows.clear();
  layoutRows(true);
}

void ScrollList::setItemCount(std::size_t count) {
  mItemCount = count;
  // A shorter list may end above the current offset, so the offset is pulled back before rows are
  // placed.
  mOffset = std::clamp(mOffset, 0.0f, maxScrollOffset());
  layoutRows(true);
}

void ScrollList::refresh() { layoutRows(true); }

float ScrollList::viewportHeight() const {
  const RectTransform* rect = node().getComponent<RectTransform>();
  return rect != nullptr ? rect->size().y : 0.0f;
}

float ScrollList::maxScrollOffset() const {
  // The last row has no gap after it: 10 rows at a pitch of 48 with spacing 4 are 476 high, and a
  // 200 high view scrolls up to 276. An empty list comes out negative and clamps to 0.
  const float total = static_cast<float>(mItemCount) * pitch() - mSpacing;
  return std::max(0.0f, total - viewportHeight());
}

void ScrollList::setScrollOffset(float offset) {
  offset = std::clamp(offset, 0.0f, maxScrollOffset());
  if (offset == mOffset) return;
  mOffset = offset;
  layoutRows(false);
}

void ScrollList::scrollToIndex(std::size_t index) { setScrollOffset(static_cast<float>(index) * pitch()); }

std::size_t ScrollList::firstVisibleIndex() const { return static_cast<std::size_t>(std::floor(mOffset / pitch())); }

void ScrollList::layoutRows(bool rebindAll) {
  Node* content = mContent.get();
  if (content == nullptr || !mMakeRow) return;
  // A 200 high view at a pitch of 48 wants ceil(4.17) + 1 = 6 rows; the extra one covers the
  // bottom while the top row is partly scrolled out. Rows are only added here, and surplus ones
  // are hidden below.
  const std::size_t wanted = std::min(mItemCount, static_cast<std::size_t>(std::ceil(viewportHeight() / pitch())) + 1);
  while (mRows.size() < wanted) {
    Node& made = mMakeRow(*content);
    RectTransform& rect = rectOf(made);
    rect.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.setPivot({0.5f, 0.0f});
    rect.setSizeDelta({0.0f, mRowHeight});
    mRows.push_back({refTo(made)});
  }
  const std::size_t first = firstVisibleIndex();
  for (std::size_t slot = 0; slot < mRows.size(); ++slot) {
    Row& row = mRows[slot];
    Node* n = row.node.get();
    if (n == nullptr) continue;
    // Each row keeps the records of its slot modulo the row count, so
    // scrolling by one row rebinds only the one that wrapped round.
    const std::size_t base = first - first % mRows.size();
    std::size_t index = base + slot;
    // With 6 rows and first = 8, base is 6: slots 2 to 5 show records 8 to 11, while slots 0 and 1
    // wrap round to 12 and 13.
    if (index < first) index += mRows.size();
    const bool shown = index < mItemCount;
    n->setActive(shown);
    if (!shown) continue;
    rectOf(*n).setAnchoredPosition({0.0f, static_cast<float>(index) * pitch() - mOffset});
    // A new row's index is the largest size_t, which matches no record, so it is bound on first
    // showing even without rebindAll.
    if ((rebindAll || row.index != index) && mBindRow) mBindRow(*n, index);
    row.index = index;
  }
}

void ScrollList::onPointerDown(const input::PointerEvent&) { mVelocity = 0.0f; }

void ScrollList::onBeginDrag(const input::PointerEvent&) {
  mDragging = true;
  mVelocity = 0.0f;
}

void ScrollList::onDrag(const input::PointerEvent& event) {
  scrollBy(-event.delta.y);
  // The floor of one frame keeps a zero or tiny time step from blowing up the velocity.
  const float delta = std::max(time().deltaTime(), static_cast<float>(kFrameSeconds));
  // Averaging with the previous velocity evens out jumpy pointer steps. The sign is turned because
  // dragging up moves further down the list.
  mVelocity = lerp(mVelocity, -event.delta.y / delta, 0.5f);
}

void ScrollList::onEndDrag(const input::PointerEvent&) { mDragging = false; }

void ScrollList::update() {
  if (mDragging || mVelocity == 0.0f) return;
  const float delta = time().deltaTime();
  scrollBy(mVelocity * delta);
  // Raising to the elapsed time makes the decay independent of the frame rate: 1000 units per
  // second falls to 135 after one second, however many frames that took.
  mVelocity *= std::pow(kGlideDecayPerSecond, delta);
  if (std::abs(mVelocity) < kStopSpeed || mOffset <= 0.0f || mOffset >= maxScrollOffset()) mVelocity = 0.0f;
}

}  // namespace engine::ui
