#pragma once
// Scripted hands shared by the match tests.
#include <string>
#include <vector>

namespace matchtest {

// No melds; sorted after the deal to 3h 5h kh ac 2c 4c 7s js 9d 10d.
inline const std::vector<std::string> kLooseHand = {"5,h,", "2,c,", "k,h,", "7,s,", "a,c,",
                                                    "9,d,", "3,h,", "j,s,", "4,c,", "10,d,"};
// No melds, and no use for a 6 of spades or a 9 of diamonds.
inline const std::vector<std::string> kLooseOpponent = {"2,d,", "6,c,", "8,h,", "q,s,", "4,d,",
                                                        "9,c,", "j,h,", "3,s,", "7,d,", "k,c,"};
// Three runs and a king: the jack of hearts brings its deadwood to 10.
inline const std::vector<std::string> kKnockingOpponent = {"2,d,", "3,d,", "4,d,", "5,c,",  "6,c,",
                                                           "7,c,", "8,h,", "9,h,", "10,h,", "k,c,"};

}  // namespace matchtest
