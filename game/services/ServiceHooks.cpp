/*
 * Keeps one shared set of hooks, built on first use and reset in place.
 */
#include "services/ServiceHooks.h"

namespace game {

namespace {
ServiceHooks& storage() {
  static ServiceHooks hooks;
  return hooks;
}
}  // namespace

ServiceHooks& ServiceHooks::get() { return storage(); }

void ServiceHooks::reset() { storage() = ServiceHooks{}; }

}  // namespace game
