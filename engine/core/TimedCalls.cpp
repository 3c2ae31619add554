/*
 * Keeps calls that wait on the game clock and runs them once their time comes. Scheduling stores
 * an entry on the heap, cancelling only marks it, and compact() frees what is marked. While step()
 * runs its calls, compact() does nothing, so the raw pointers in mDue stay valid even when a call
 * schedules or cancels others; step() compacts once at its end.
 */
#include "engine/core/TimedCalls.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// A repeating call faster than this would stall the frame catching up.
constexpr double kMinimumRate = 1e-3;

}  // namespace

// A negative delay counts as zero. The frame number is stored so that step() holds the call back
// until a later frame, even with no delay.
void TimedCalls::schedule(const void* owner, std::string name, double delay, double rate, std::function<void()> call) {
  auto entry = std::make_unique<Entry>(
      Entry{owner, std::move(name), mTime->time() + std::max(0.0, delay), rate, mTime->frameCount(), std::move(call)});
  mEntries.push_back(std::move(entry));
}

void TimedCalls::invoke(const void* owner, std::string name, double delay, std::function<void()> call) {
  schedule(owner, std::move(name), delay, 0.0, std::move(call));
}

void TimedCalls::invokeRepeating(const void* owner, std::string name, double delay, double rate,
                                 std::function<void()> call) {
  // The floor also keeps a rate of 0 from reaching step(), where it marks a single call.
  schedule(owner, std::move(name), delay, std::max(rate, kMinimumRate), std::move(call));
}

void TimedCalls::cancel(const void* owner, std::string_view name) {
  for (auto& entry : mEntries) {
    if (entry->owner == owner && entry->name == name) entry->cancelled = true;
  }
  compact();
}

void TimedCalls::cancelAll(const void* owner) {
  for (auto& entry : mEntries) {
    if (entry->owner == owner) entry->cancelled = true;
  }
  compact();
}

void TimedCalls::clear() {
  for (auto& entry : mEntries) entry->cancelled = true;
  compact();
}

bool TimedCalls::isInvoking(const void* owner, std::string_view name) const {
  return std::any_of(mEntries.begin(), mEntries.end(),
                     [&](const auto& e) { return !e->cancelled && e->owner == owner && e->name == name; });
}

bool TimedCalls::isInvoking(const void* owner) const {
  return std::any_of(mEntries.begin(), mEntries.end(),
                     [&](const auto& e) { return !e->cancelled && e->owner == owner; });
}

std::size_t TimedCalls::pendingCount() const {
  return static_cast<std::size_t>(
      std::count_if(mEntries.begin(), mEntries.end(), [](const auto& e) { return !e->cancelled; }));
}

void TimedCalls::step() {
  const double now = mTime->time() + kTimeEpsilon;
  const std::uint64_t frame = mTime->frameCount();
  mDue.clear();
  for (auto& entry : mEntries) {
    if (!entry->cancelled && entry->frame < frame && entry->due <= now) mDue.push_back(entry.get());
  }
  if (mDue.empty()) return;
  std::stable_sort(mDue.begin(), mDue.end(), [](const Entry* a, const Entry* b) { return a->due < b->due; });

  mStepping = true;
  for (Entry* entry : mDue) {
    // A repeating call catches up within one frame: due at 0.1 with rate 0.1 and now just past
    // 0.33, it runs three times and is next due at 0.4. Cancelling itself ends the loop.
    while (!entry->cancelled && entry->due <= now) {
      if (entry->rate == 0.0) {
        entry->cancelled = true;  // before the call, so it may schedule its own name again
        auto call = std::move(entry->call);
        call();
        break;
      }
      // Adding to the due time, not to now, keeps late frames from shifting the later calls.
      entry->due += entry->rate;
      entry->call();
    }
  }
  mStepping = false;
  compact();
}

void TimedCalls::compact() {
  if (mStepping) return;
  std::erase_if(mEntries, [](const auto& e) { return e->cancelled; });
}

}  // namespace engine
