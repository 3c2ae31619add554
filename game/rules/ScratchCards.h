#pragma once
// A short-lived list of cards for the searches, kept on the stack for hand
// sizes so that evaluating a hand does not allocate per step.
#include <array>
#include <cstddef>
#include <vector>

#include "Card.h"

namespace rules {

class ScratchCards {
 public:
  explicit ScratchCards(size_t capacity) {
    if (capacity > kInline) {
      mHeap.resize(capacity);
      mData = mHeap.data();
    }
  }
  ScratchCards(const ScratchCards&) = delete;
  ScratchCards& operator=(const ScratchCards&) = delete;

  template <class It>
  void assign(It first, It last) {
    mSize = 0;
    for (; first != last; ++first) mData[mSize++] = *first;
  }
  void push(Card* card) { mData[mSize++] = card; }
  void clear() { mSize = 0; }
  size_t size() const { return mSize; }
  bool empty() const { return mSize == 0; }
  Card* back() const { return mData[mSize - 1]; }
  Card* operator[](size_t i) const { return mData[i]; }
  Card** begin() { return mData; }
  Card** end() { return mData + mSize; }
  Card* const* begin() const { return mData; }
  Card* const* end() const { return mData + mSize; }
  bool contains(const Card* card) const {
    for (size_t i = 0; i < mSize; ++i)
      if (mData[i] == card) return true;
    return false;
  }
  CardList toList() const { return CardList(begin(), end()); }

 private:
  static constexpr size_t kInline = 32;
  std::array<Card*, kInline> mInline;  // read only below mSize
  std::vector<Card*> mHeap;
  Card** mData = mInline.data();
  size_t mSize = 0;
};

}  // namespace rules
