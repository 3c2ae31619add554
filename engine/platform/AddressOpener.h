#pragma once

#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

// Opens an address in the user's browser or mail program. Only http, https
// and mailto addresses pass, without spaces or control characters; the
// address goes to the program as one argument, never through a shell.

namespace engine {

bool isOpenableAddress(std::string_view address);

class AddressOpener {
 public:
  virtual ~AddressOpener() = default;
  // False when the address is refused or the program could not be started.
  virtual bool open(std::string_view address) = 0;
};

class XdgAddressOpener final : public AddressOpener {
 public:
  explicit XdgAddressOpener(std::string program = "xdg-open") : mProgram(std::move(program)) {}
  XdgAddressOpener(const XdgAddressOpener&) = delete;
  XdgAddressOpener& operator=(const XdgAddressOpener&) = delete;
  ~XdgAddressOpener() override;

  bool open(std::string_view address) override;
  // Blocks until every started program has ended.
  void waitForChildren();

 private:
  void reapFinished();

  std::string mProgram;
  std::vector<pid_t> mChildren;
};

class FakeAddressOpener final : public AddressOpener {
 public:
  bool open(std::string_view address) override {
    if (!isOpenableAddress(address)) return false;
    opened.emplace_back(address);
    return true;
  }

  std::vector<std::string> opened;
};

}  // namespace engine
