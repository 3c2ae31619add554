#pragma once

#include <memory>

// Nodes and components are freed at the end of the frame in which they are
// destroyed. Code that keeps a pointer across frames holds a Ref, which turns
// empty once its object is gone.

namespace engine {

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // Expires when the object is freed.
  std::weak_ptr<const void> lifeToken() const { return mLife; }

 private:
  std::shared_ptr<const void> mLife = std::make_shared<char>('\0');
};

template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* object) : mObject(object) {
    if (object != nullptr) mLife = object->lifeToken();
  }

  T* get() const { return mLife.expired() ? nullptr : mObject; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool isGone() const { return get() == nullptr; }

 private:
  T* mObject = nullptr;
  std::weak_ptr<const void> mLife;
};

template <class T>
Ref<T> refTo(T& object) {
  return Ref<T>(&object);
}

}  // namespace engine
