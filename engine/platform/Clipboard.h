#pragma once

#include <string>

// The system clipboard. The window layer provides the real one (it needs the
// window system); the core needs only the interface and the fake.

namespace engine {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::string text() const = 0;
  virtual void setText(std::string text) = 0;
};

class MemoryClipboard final : public Clipboard {
 public:
  std::string text() const override { return mText; }
  void setText(std::string text) override { mText = std::move(text); }

 private:
  std::string mText;
};

}  // namespace engine
