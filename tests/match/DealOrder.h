#pragma once
// A scripted deck for table tests: the two hands dealt alternately, the
// upcard, the given top of the stock, then the rest of the pack.
#include <algorithm>
#include <string>
#include <vector>

namespace gametest {

inline std::vector<std::string> dealOrder(const std::vector<std::string>& you, const std::vector<std::string>& opponent,
                                          const std::string& upcard, const std::vector<std::string>& stock = {}) {
  std::vector<std::string> order;
  for (size_t i = 0; i < 10; ++i) {
    order.push_back(you.at(i));
    order.push_back(opponent.at(i));
  }
  order.push_back(upcard);
  order.insert(order.end(), stock.begin(), stock.end());
  for (const char* suit : {"c", "s", "h", "d"})
    for (const char* face : {"2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k", "a"}) {
      std::string card = std::string(face) + "," + suit + ",";
      if (std::find(order.begin(), order.end(), card) == order.end()) order.push_back(card);
    }
  return order;
}

}  // namespace gametest
