#pragma once
// The two platform services the menus reach: opening an address in the
// browser and quitting the application. The program sets both at start-up;
// tests set fakes. Unset, an address does not open and quitting does nothing.
#include <string_view>

#include "engine/platform/AddressOpener.h"
#include "engine/platform/ApplicationQuit.h"

namespace game::frontend {

class AppPlatform {
 public:
  static void set(engine::AddressOpener* opener, engine::ApplicationQuit* quit);
  // False when the address was refused or nothing could open it.
  static bool openAddress(std::string_view address);
  static void quitApplication();

 private:
  static inline engine::AddressOpener* sOpener = nullptr;
  static inline engine::ApplicationQuit* sQuit = nullptr;
};

}  // namespace game::frontend
