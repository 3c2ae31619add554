/*
 * Writes one SVG sheet of 52 faces and a back as text. The four suit shapes go into the defs once
 * and the cards refer to them by id, so the order of the shapes has to follow the numeric values
 * of Suit. Cards sit on a grid with a row per suit and a column per rank, the back taking the
 * fourteenth column of the first row. The helpers that draw append to one shared stream, so the
 * order of calls is the order of the markup.
 */
#include "engine/render/PlainDeck.h"

#include <array>
#include <sstream>

#include "engine/render/CardElement.h"

namespace engine::render {

namespace {

// Card size in SVG units; a grid cell is 10 wider and higher. Several positions below are literals
// worked out for 240 × 336, such as the centre 120 168, and must change along with it.
constexpr int kWidth = 240;
constexpr int kHeight = 336;

// Suit shapes in a 100 × 100 box.
constexpr std::array<const char*, 4> kSuitPaths{
    // club: three leaves and a flared stem
    "M30 28 a20 20 0 1 0 40 0 a20 20 0 1 0 -40 0 z M8 60 a20 20 0 1 0 40 0 a20 20 0 1 0 -40 0 z "
    "M52 60 a20 20 0 1 0 40 0 a20 20 0 1 0 -40 0 z M40 52 a10 10 0 1 0 20 0 a10 10 0 1 0 -20 0 z "
    "M46 50 L54 50 Q56 82 68 96 H32 Q44 82 46 50 z",
    // diamond
    "M50 2 L88 50 L50 98 L12 50 z",
    // heart
    "M50 92 C20 70 4 52 4 32 C4 16 16 6 29 6 C39 6 46 12 50 20 C54 12 61 6 71 6 C84 6 96 16 96 32 C96 52 80 70 50 92 z",
    // spade
    "M50 4 C80 30 96 46 96 62 C96 76 85 84 74 84 C64 84 57 79 54 73 Q57 86 66 96 H34 Q43 86 46 73 C43 79 36 84 26 84 "
    "C15 84 4 76 4 62 C4 46 20 30 50 4 z"};

const char* rankLabel(int rank) {
  // Indexed by rank directly, with a blank at 0 so the ace is 1. The lookup has no bounds check:
  // rank must stay within 0 to 13.
  static constexpr std::array<const char*, 14> kLabels{"",  "A", "2", "3",  "4", "5", "6",
                                                       "7", "8", "9", "10", "J", "Q", "K"};
  return kLabels[static_cast<std::size_t>(rank)];
}

bool isRed(Suit suit) { return suit == Suit::Diamond || suit == Suit::Heart; }

void suitUse(std::ostringstream& out, Suit suit, double x, double y, double size, bool upsideDown) {
  // SVG applies the list from right to left: the 100-unit shape shrinks to size, turns about its
  // own centre if asked, then moves its top left to x, y. Size 32 at x 10 is centred on 26, in
  // line with the rank label.
  out << "<use href=\"#suit" << static_cast<int>(suit) << "\" transform=\"translate(" << x << ' ' << y << ")";
  if (upsideDown) out << " rotate(180 " << size / 2 << ' ' << size / 2 << ")";
  out << " scale(" << size / 100.0 << ")\"/>";
}

void face(std::ostringstream& out, const CardElement& card, int column, int row) {
  const char* ink = isRed(card.suit) ? "#c62828" : "#1b1b1b";
  const std::string id = elementIdCandidates(card).front();
  out << "<g id=\"" << id << "\" transform=\"translate(" << column * (kWidth + 10) << ' ' << row * (kHeight + 10)
      << ")\" fill=\"" << ink << "\">";
  out << "<rect x=\"1\" y=\"1\" width=\"" << kWidth - 2 << "\" height=\"" << kHeight - 2
      << "\" rx=\"18\" fill=\"#fdfdfb\" stroke=\"#9e9e9e\" stroke-width=\"2\"/>";
  // Corner indices, the lower one upside down.
  for (int corner = 0; corner < 2; ++corner) {
    // Half a turn about the card's centre takes the label from 26, 50 to 214, 286, so both corners
    // share one set of coordinates.
    out << "<g" << (corner == 1 ? " transform=\"rotate(180 120 168)\"" : "") << ">";
    out << "<text x=\"26\" y=\"50\" font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"40\" "
           "text-anchor=\"middle\">"
        << rankLabel(card.rank) << "</text>";
    suitUse(out, card.suit, 10, 58, 32, false);
    out << "</g>";
  }
  // Jack, queen and king get a framed letter with a small suit symbol; ace to ten get one large
  // symbol centred at 120, 168.
  if (card.rank >= 11) {
    out << "<rect x=\"52\" y=\"70\" width=\"136\" height=\"196\" rx=\"10\" fill=\"none\" stroke=\"" << ink
        << "\" stroke-width=\"3\"/>";
    out << "<text x=\"120\" y=\"200\" font-family=\"DejaVu Serif\" font-weight=\"bold\" font-size=\"110\" "
           "text-anchor=\"middle\">"
        << rankLabel(card.rank) << "</text>";
    suitUse(out, card.suit, 98, 84, 44, false);
  } else {
    suitUse(out, card.suit, 70, 118, 100, false);
  }
  out << "</g>";
}

void back(std::ostringstream& out, int column, int row) {
  out << "<g id=\"back\" transform=\"translate(" << column * (kWidth + 10) << ' ' << row * (kHeight + 10) << ")\">";
  out << "<rect x=\"1\" y=\"1\" width=\"" << kWidth - 2 << "\" height=\"" << kHeight - 2
      << "\" rx=\"18\" fill=\"#fdfdfb\" stroke=\"#9e9e9e\" stroke-width=\"2\"/>";
  out << "<rect x=\"14\" y=\"14\" width=\"" << kWidth - 28 << "\" height=\"" << kHeight - 28
      << "\" rx=\"10\" fill=\"#1e4f9c\"/>";
  out << "<rect x=\"14\" y=\"14\" width=\"" << kWidth - 28 << "\" height=\"" << kHeight - 28
      << "\" rx=\"10\" fill=\"url(#lattice)\"/>";
  out << "<rect x=\"26\" y=\"26\" width=\"" << kWidth - 52 << "\" height=\"" << kHeight - 52
      << "\" rx=\"6\" fill=\"none\" stroke=\"#dfe8f7\" stroke-width=\"3\"/>";
  out << "</g>";
}

}  // namespace

std::string plainDeckDocument() {
  std::ostringstream out;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << 14 * (kWidth + 10) << "\" height=\""
      << 4 * (kHeight + 10) << "\"><defs>";
  for (std::size_t s = 0; s < kSuitPaths.size(); ++s)
    out << "<path id=\"suit" << s << "\" d=\"" << kSuitPaths[s] << "\"/>";
  out << "<pattern id=\"lattice\" width=\"16\" height=\"16\" patternUnits=\"userSpaceOnUse\" "
         "patternTransform=\"rotate(45)\">"
         "<rect width=\"16\" height=\"16\" fill=\"none\"/><path d=\"M0 8 H16 M8 0 V16\" stroke=\"#3f72c4\" "
         "stroke-width=\"3\"/>"
         "</pattern></defs>";
  for (int suit = 0; suit < 4; ++suit) {
    // Column rank - 1 puts the ace at x 0 and the king at 12 × 250 = 3000, which leaves 3250 for
    // the back.
    for (int rank = 1; rank <= 13; ++rank) face(out, CardElement::face(static_cast<Suit>(suit), rank), rank - 1, suit);
  }
  back(out, 13, 0);
  out << "</svg>";
  return out.str();
}

}  // namespace engine::render
