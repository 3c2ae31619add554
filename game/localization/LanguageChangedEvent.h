#pragma once
// A small observer list for language changes. Listeners may add or remove
// listeners, themselves included, while the event is being raised; one that
// is removed during a raise is not called afterwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Language.h"

namespace localization {

class LanguageChangedEvent {
 public:
  using Listener = std::function<void(Language)>;
  using Id = uint64_t;

  Id add(Listener listener);
  void remove(Id id);
  void raise(Language language);
  size_t size() const { return mListeners.size(); }

 private:
  bool contains(Id id) const;

  Id mNextId = 1;
  std::vector<std::pair<Id, std::shared_ptr<Listener>>> mListeners;
};

}  // namespace localization
