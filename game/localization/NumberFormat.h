#pragma once
// Numbers as each language writes them: English puts a point before the
// decimals, the others a comma; French, German and Spanish set the percent
// sign off by a space, English, Italian and Portuguese write it close.
//
//   formatPercent(66.666, 2, Language::de)  // "66,67 %"
#include <string>

#include "Language.h"

namespace localization {

// `value` rounded to `decimals` places (0 to 9), with the language's decimal mark.
std::string formatDecimal(double value, int decimals, Language language);

// `value` (already multiplied by 100) as a percentage with `decimals` places.
std::string formatPercent(double value, int decimals, Language language);

}  // namespace localization
