/*
 * Enciphers or deciphers one text and reports on the two streams it is given. Arguments are
 * checked before the settings are loaded, so bad usage returns 2 even where no settings exist, and
 * complaints go to `err`, never mixed with results.
 */
#include "AdIdCommand.h"

#include <ostream>

#include "ads/AdIdCipher.h"

namespace tool {

int commandAdId(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2 || (args[0] != "encrypt" && args[0] != "decrypt")) {
    err << "ginrummy-tool: usage: adid encrypt TEXT | adid decrypt TEXT\n";
    return 2;
  }
  std::string problem;
  const auto settings = ads::loadAdCipherSettings(&problem);
  if (!settings) {
    err << "ginrummy-tool: " << problem << '\n';
    return 1;
  }
  if (args[0] == "encrypt") {
    out << ads::encryptAdId(args[1], *settings) << '\n';
    return 0;
  }
  const auto plain = ads::decryptAdId(args[1], *settings);
  if (!plain) {
    err << "ginrummy-tool: the text does not decipher with these settings\n";
    return 1;
  }
  out << *plain << '\n';
  return 0;
}

}  // namespace tool
