#pragma once

#include "engine/platform/AddressOpener.h"
#include "engine/platform/ApplicationQuit.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/DeviceIdentity.h"
#include "engine/platform/Reachability.h"

// The services the game reaches the platform through, handed to it as one
// bundle. FakePlatform owns a fake of each, for tests.

namespace engine {

struct PlatformServices {
  Reachability& reachability;
  AddressOpener& addressOpener;
  DeviceIdentity& deviceIdentity;
  Clipboard& clipboard;
  ApplicationQuit& applicationQuit;
};

struct FakePlatform {
  FakeReachability reachability;
  FakeAddressOpener addressOpener;
  FakeDeviceIdentity deviceIdentity;
  MemoryClipboard clipboard;
  QuitFlag quitFlag;

  PlatformServices services() { return {reachability, addressOpener, deviceIdentity, clipboard, quitFlag}; }
};

}  // namespace engine
