#pragma once
// The platform services the menus reach: opening an address in the browser,
// quitting the application, and the local-notification client. The program
// sets them at start-up; tests set fakes. Unset, an address does not open,
// quitting does nothing and no notification is scheduled or read.
#include <string_view>

#include "engine/platform/AddressOpener.h"
#include "engine/platform/ApplicationQuit.h"
#include "engine/platform/LocalNotifications.h"

namespace game::frontend {

class AppPlatform {
 public:
  static void set(engine::AddressOpener* opener, engine::ApplicationQuit* quit);
  // False when the address was refused or nothing could open it.
  static bool openAddress(std::string_view address);
  static void quitApplication();
  static void setNotificationClient(engine::LocalNotificationClient* client) { sNotifications = client; }
  static engine::LocalNotificationClient* notificationClient() { return sNotifications; }

 private:
  static inline engine::AddressOpener* sOpener = nullptr;
  static inline engine::ApplicationQuit* sQuit = nullptr;
  static inline engine::LocalNotificationClient* sNotifications = nullptr;
};

}  // namespace game::frontend
