#include "LanguageChangedEvent.h"

#include <algorithm>

namespace localization {

LanguageChangedEvent::Id LanguageChangedEvent::add(Listener listener) {
  Id id = mNextId++;
  mListeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
  return id;
}

void LanguageChangedEvent::remove(Id id) {
  std::erase_if(mListeners, [id](const auto& entry) { return entry.first == id; });
}

bool LanguageChangedEvent::contains(Id id) const {
  return std::any_of(mListeners.begin(), mListeners.end(), [id](const auto& entry) { return entry.first == id; });
}

void LanguageChangedEvent::raise(Language language) {
  // A copy, so listeners can change the list; the shared pointers keep a
  // listener alive while it runs even if it removes itself.
  auto snapshot = mListeners;
  for (const auto& [id, listener] : snapshot) {
    if (!contains(id)) continue;
    if (*listener) (*listener)(language);
  }
}

}  // namespace localization
