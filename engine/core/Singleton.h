#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"

// For the long-lived managers: the first instance becomes the static
// `instance` and its node persists across scene loads; a later copy destroys
// its own node. Derived classes put their set-up in awakeInstance(), which
// only the surviving instance receives.
//
//   class SoundManager : public engine::Singleton<SoundManager> { ... };
//   SoundManager::instance->play(...);

namespace engine {

template <class T>
class Singleton : public Component {
 public:
  static inline T* instance = nullptr;

 protected:
  virtual void awakeInstance() {}
  virtual void destroyInstance() {}

  void awake() final {
    if (instance != nullptr && instance != this) {
      node().destroy();
      return;
    }
    instance = static_cast<T*>(this);
    node().setPersistent();
    awakeInstance();
  }

  void onDestroy() final {
    if (instance != this) return;
    destroyInstance();
    instance = nullptr;
  }
};

}  // namespace engine
