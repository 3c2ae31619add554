/*
 * Tests the platform services without touching the real desktop or network. A shell script takes
 * the place of the program that opens addresses, text tables replace the system's routes, and
 * temporary folders hold the identity files. The pure functions are checked through tables of
 * cases; the last test shows that the fakes and the services handed out from them share their
 * state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/AddressOpener.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceIdentity.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Reachability.h"
#include "tests/support/TempFolder.h"

namespace enginetest {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testsupport::readText;
using testsupport::TempFolder;
using testsupport::writeText;

struct AddressCase {
  const char* address;
  bool openable;

  // The quotes keep the empty address visible in a failure message.
  friend void PrintTo(const AddressCase& c, std::ostream* os) { *os << '"' << c.address << '"'; }
};

class EngineAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(EngineAddress, OnlyWebAndMailAddressesOpen) {
  EXPECT_EQ(engine::isOpenableAddress(GetParam().address), GetParam().openable) << GetParam().address;
}

// Together the cases set the rules: the scheme is matched without regard to case, something must
// follow it, and a space or line break anywhere refuses the address. One with a leading dash is
// refused too; on a command line it could be read as an option. The tests are numbered, since
// addresses hold characters that test names may not.
INSTANTIATE_TEST_SUITE_P(
    Addresses, EngineAddress,
    testing::Values(AddressCase{"https://example.org/help?q=1", true}, AddressCase{"HTTP://example.org", true},
                    AddressCase{"mailto:support@example.org?subject=Hi", true},
                    AddressCase{"file:///etc/passwd", false}, AddressCase{"javascript:alert(1)", false},
                    AddressCase{"-https://example.org", false}, AddressCase{"https://example.org/a b", false},
                    AddressCase{"https://example.org/\n", false}, AddressCase{"https:", false},
                    AddressCase{"https://", false}, AddressCase{"mailto:", false}, AddressCase{"", false}),
    [](const auto& info) { return std::string("case") += std::to_string(info.index); });

TEST(EngineAddressOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
  TempFolder folder;
  const auto script = folder / "fake-xdg-open";
  const auto output = folder / "arguments";
  // Writes the number of arguments, then each argument on its own line, so an address that was
  // split or expanded on the way shows up in the output.
  writeText(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + output.string() + "'\n");
  // Without the execute permission the script could not be started as a program.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);

  engine::XdgAddressOpener opener(script.string());
  // A shell would run the touch commands in this text and leave a file called "pwned" in the
  // working directory. The ${IFS} parts would expand to blanks there, while the address itself
  // holds no space and so passes the address check.
  const std::string address = "https://example.org/?a=1;touch${IFS}pwned&b=$(touch${IFS}pwned)";
  ASSERT_TRUE(opener.open(address));
  // The script runs as a separate process, so its output is complete only after this wait.
  opener.waitForChildren();
  EXPECT_EQ(readText(output), "1\n" + address + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(opener.open("file:///etc/passwd"));
}

TEST(EngineDeviceIdentity, IsMadeOnceAndKept) {
  TempFolder folder;
  const std::string id = engine::FileDeviceIdentity(folder.path()).deviceId();
  EXPECT_TRUE(engine::isDeviceId(id));
  // A second object on the same folder has to find the first one's identifier on disk; the other
  // folder below has to get a different one.
  EXPECT_EQ(engine::FileDeviceIdentity(folder.path()).deviceId(), id);

  TempFolder elsewhere;
  EXPECT_NE(engine::FileDeviceIdentity(elsewhere.path()).deviceId(), id);

  // Unusable content must not be returned as an identifier. A new one is made, and the old text
  // stays under a numbered name that the warning mentions.
  writeText(folder / engine::FileDeviceIdentity::kFileName, "garbled");
  testing::internal::CaptureStderr();
  const std::string fresh = engine::FileDeviceIdentity(folder.path()).deviceId();
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("corrupt-1"));
  EXPECT_TRUE(engine::isDeviceId(fresh));
  EXPECT_EQ(readText(folder / "device-id.corrupt-1"), "garbled");
}

constexpr const char* kIpv4Header = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n";

// The two route tables as text, in the layout Linux uses under /proc/net. The IPv4 table begins
// with a header row; the IPv6 one has none, so an empty string is a table without routes.
struct RouteCase {
  const char* name;
  std::string ipv4;
  std::string ipv6;
  bool reachable;

  friend void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }
};

class EngineReachability : public testing::TestWithParam<RouteCase> {};

TEST_P(EngineReachability, NeedsARouteBeyondLoopback) {
  EXPECT_EQ(engine::hasRouteBeyondLoopback(GetParam().ipv4, GetParam().ipv6), GetParam().reachable);
}

// One usable route in either table is enough, as ipv6Route shows with an IPv4 table that is only a
// header. An interface other than lo doesn't suffice: routeDown and rejectRoute both name eth0 and
// differ from the accepted rows in their flags.
INSTANTIATE_TEST_SUITE_P(
    Tables, EngineReachability,
    testing::Values(
        RouteCase{"nothing", kIpv4Header, "", false},
        RouteCase{"defaultRoute", std::string(kIpv4Header) + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\n",
                  "", true},
        RouteCase{"routeDown", std::string(kIpv4Header) + "eth0\t0002A8C0\t00000000\t0000\t0\t0\t100\t00FFFFFF\n", "",
                  false},
        RouteCase{"loopbackOnly", std::string(kIpv4Header) + "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\n",
                  "00000000000000000000000000000001 80 00000000000000000000000000000000 00 "
                  "00000000000000000000000000000000 00000000 00000002 00000000 80200001 lo\n",
                  false},
        RouteCase{"ipv6Route", kIpv4Header,
                  "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
                  "00000000000000000000000000000000 00000100 00000001 00000000 00000001 wlan0\n",
                  true},
        RouteCase{"rejectRoute", kIpv4Header,
                  "20010db8000000000000000000000000 20 00000000000000000000000000000000 00 "
                  "00000000000000000000000000000000 00000000 00000001 00000000 00000201 eth0\n",
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineDataFolder, FollowsTheOptionThenXdgThenHome) {
  EXPECT_EQ(engine::dataFolderFor("/data", "/home/ann"), "/data/ginrummy");
  // A base folder that isn't absolute is ignored just like one that is missing, and the default
  // below the home folder is used.
  EXPECT_EQ(engine::dataFolderFor("relative", "/home/ann"), "/home/ann/.local/share/ginrummy");
  EXPECT_EQ(engine::dataFolderFor(nullptr, "/home/ann"), "/home/ann/.local/share/ginrummy");
  // A folder given as an option is taken exactly as written, with no program name appended,
  // whether it follows as a separate argument or after an equals sign.
  EXPECT_EQ(engine::dataFolderFromArguments({"ginrummy", "--data-dir", "/tmp/a"}), "/tmp/a");
  EXPECT_EQ(engine::dataFolderFromArguments({"ginrummy", "--headless", "--data-dir=/tmp/b"}), "/tmp/b");
}

TEST(EngineFakePlatform, FakesAnswerAsTestsSetThem) {
  engine::FakePlatform fake;
  engine::PlatformServices services = fake.services();
  // Set after the services were handed out, and still seen through them: they refer to the fake's
  // own parts, so the fake must outlive them.
  fake.reachability.setReachable(false);
  EXPECT_FALSE(services.reachability.isReachable());
  EXPECT_TRUE(services.addressOpener.open("https://example.org"));
  // The fake applies an address rule as well, and a refused address is not recorded among the
  // opened ones.
  EXPECT_FALSE(services.addressOpener.open("ftp://example.org"));
  EXPECT_THAT(fake.addressOpener.opened, ElementsAre("https://example.org"));
  services.clipboard.setText("room 42");
  EXPECT_EQ(services.clipboard.text(), "room 42");
  // Only sets a flag, so the test process carries on and can check the request.
  services.applicationQuit.quit();
  EXPECT_TRUE(fake.quitFlag.requested());
}

}  // namespace
}  // namespace enginetest
