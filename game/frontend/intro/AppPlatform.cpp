/*
 * Forwards the menus' requests to platform objects it does not own, which must stay alive for as
 * long as they are set.
 */
#include "frontend/intro/AppPlatform.h"

namespace game::frontend {

void AppPlatform::set(engine::AddressOpener* opener, engine::ApplicationQuit* quit) {
  sOpener = opener;
  sQuit = quit;
}

bool AppPlatform::openAddress(std::string_view address) { return sOpener != nullptr && sOpener->open(address); }

void AppPlatform::quitApplication() {
  if (sQuit != nullptr) sQuit->quit();
}

}  // namespace game::frontend
