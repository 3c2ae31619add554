/*
 * Breaks styled text into lines and places each run in its box. LineBreaker cuts the runs into
 * pieces and assigns them to lines; layoutText merges the pieces again, sets them on a baseline
 * per line, and aligns the lines once the widest line and total height are known. Everything is
 * measured in whole font pixels through Measurer, and only the last pass divides by the scale to
 * return to design units.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "base/Utf8.h"

namespace engine::render {

namespace {

struct FontMetrics {
  int ascent = 0;
  int descent = 0;  // positive, below the baseline
  int lineSkip = 0;
};

// Measures in pixels, with a rough estimate when there is no font.
class Measurer {
 public:
  Measurer(FontLibrary& fonts, float scale) : mFonts(fonts), mScale(scale) {}

  // A size of 24 at scale 1.5 asks for a 36 pixel font; tiny sizes stop at 1.
  int pixelSize(const TextStyle& style) const {
    return std::max(1, static_cast<int>(std::lround(style.size * mScale)));
  }
  TTF_Font* font(const TextStyle& style) { return mFonts.font(pixelSize(style), style.bold); }

  int width(const TextStyle& style, const std::string& text) {
    if (text.empty()) return 0;
    TTF_Font* f = font(style);
    int w = 0;
    int h = 0;
    // Without a font, or when measuring fails, each code point counts as 0.55 of the pixel size:
    // ten of them at 20 pixels make 110.
    if (f != nullptr && TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0) return w;
    return static_cast<int>(static_cast<float>(base::utf8::codePointCount(text)) * 0.55f *
                            static_cast<float>(pixelSize(style)));
  }

  FontMetrics metrics(const TextStyle& style) {
    // SDL_ttf reports the descent as a negative number; flipped, ascent + descent is the glyph
    // height.
    if (TTF_Font* f = font(style)) return {TTF_FontAscent(f), -TTF_FontDescent(f), TTF_FontLineSkip(f)};
    const int px = pixelSize(style);
    return {px * 4 / 5, px / 5, px * 6 / 5};
  }

  std::string drawable(const TextStyle& style, std::string_view text) { return mFonts.drawable(font(style), text); }

 private:
  FontLibrary& mFonts;
  float mScale;
};

// A stretch of one run; the width stays 0 until LineBreaker has measured it.
struct Piece {
  std::size_t run;
  std::string text;
  bool space;
  int width = 0;
};

struct Line {
  std::vector<Piece> pieces;
  bool hasWord = false;
  bool wrapped = false;  // begun by wrapping, not by a line break
};

// Splits one run into words, spaces and line breaks (as pieces with text "\n").
void tokenize(std::size_t runIndex, const std::string& text, std::vector<Piece>& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      out.push_back({runIndex, "\n", false});
      ++i;
      continue;
    }
    // Only ' ' counts as a space, so a tab stays inside its word. "a  b" gives "a", two spaces as
    // one piece, and "b".
    const bool space = text[i] == ' ';
    std::size_t end = i;
    while (end < text.size() && text[end] != '\n' && (text[end] == ' ') == space) ++end;
    out.push_back({runIndex, text.substr(i, end - i), space});
    i = end;
  }
}

// Fills lines greedily, in pixels. There is one line from the start, so mLines.back() is always
// valid and empty text still yields a line. Good for one run(), which moves the lines out.
class LineBreaker {
 public:
  LineBreaker(const StyledText& text, const LayoutBox& box, float scale, Measurer& measure)
      : mText(text), mMaxWidth(box.width * scale), mWrap(box.wrap && box.width > 0.0f), mMeasure(measure) {
    mLines.emplace_back();
  }

  std::vector<Line> run() {
    std::vector<Piece> pieces;
    // Runs are cut separately, so a word that changes style midway is two pieces and may wrap
    // between them.
    for (std::size_t r = 0; r < mText.runs.size(); ++r) tokenize(r, mText.runs[r].text, pieces);
    for (Piece& piece : pieces) place(std::move(piece));
    return std::move(mLines);
  }

 private:
  const TextStyle& style(const Piece& piece) const { return mText.runs[piece.run].style; }

  void place(Piece piece) {
    if (piece.text == "\n") {
      newLine(false);
      return;
    }
    // Filtering comes before measuring, so the width belongs to the text that is drawn; nothing
    // may be left of the piece.
    piece.text = mMeasure.drawable(style(piece), piece.text);
    if (piece.text.empty()) return;
    piece.width = mMeasure.width(style(piece), piece.text);
    if (piece.space) {
      // Spaces opening a wrapped line are dropped; after a real line break they stay as
      // indentation.
      if (mLines.back().wrapped && mLines.back().pieces.empty()) return;
      add(std::move(piece));
      return;
    }
    // With room for 100 and 70 used, a 40 wide word moves to a new line. A line holding no word
    // yet is not broken, which would only leave an empty line behind. A word wider than a whole
    // line is split after this, starting on the fresh line.
    if (mWrap && mX + static_cast<float>(piece.width) > mMaxWidth && mLines.back().hasWord) newLine(true);
    if (mWrap && static_cast<float>(piece.width) > mMaxWidth) {
      splitLongWord(std::move(piece));
      return;
    }
    add(std::move(piece));
  }

  // Fits as many characters per line as there is room for, one at the least.
  void splitLongWord(Piece piece) {
    std::size_t start = 0;
    while (start < piece.text.size()) {
      // Taking one character unconditionally makes the loop advance even when the box is narrower
      // than a glyph.
      std::size_t end = base::utf8::nextBoundary(piece.text, start);
      while (end < piece.text.size()) {
        const std::size_t next = base::utf8::nextBoundary(piece.text, end);
        // The whole part is measured again for each added character, since kerning keeps widths
        // from simply adding up.
        if (mX + static_cast<float>(mMeasure.width(style(piece), piece.text.substr(start, next - start))) > mMaxWidth)
          break;
        end = next;
      }
      Piece part{piece.run, piece.text.substr(start, end - start), false};
      part.width = mMeasure.width(style(part), part.text);
      add(std::move(part));
      start = end;
      // No break after the last part: the text that follows continues on its line.
      if (start < piece.text.size()) newLine(true);
    }
  }

  void add(Piece piece) {
    mX += static_cast<float>(piece.width);
    mLines.back().hasWord = mLines.back().hasWord || !piece.space;
    mLines.back().pieces.push_back(std::move(piece));
  }

  void newLine(bool wrapped) {
    // Spaces where a line wraps take no room.
    auto& pieces = mLines.back().pieces;
    // mX is not reduced for the spaces removed, as it is reset below and layoutText measures the
    // line afresh.
    if (wrapped) {
      while (!pieces.empty() && pieces.back().space) pieces.pop_back();
    }
    mLines.emplace_back();
    mLines.back().wrapped = wrapped;
    mX = 0.0f;
  }

  const StyledText& mText;
  float mMaxWidth;
  bool mWrap;
  Measurer& mMeasure;
  std::vector<Line> mLines;
  // Pixels used so far on the last line.
  float mX = 0.0f;
};

// The mode is the enumerator's value in HorizontalAlign or VerticalAlign, so both must keep the
// order start, middle, end. Room 100 with 60 used gives 0, 20 or 40; content larger than the room
// gives a negative offset.
float alignOffset(float room, float used, int mode) {
  if (mode == 1) return (room - used) * 0.5f;
  if (mode == 2) return room - used;
  return 0.0f;
}

}  // namespace

std::optional<std::string> TextLayout::linkAt(Vec2 boxPoint) const {
  for (const PlacedRun& run : runs) {
    // A negative link means none; the upper check covers an index beyond the list of links.
    if (run.link >= 0 && run.box.contains(boxPoint) && static_cast<std::size_t>(run.link) < links.size()) {
      return links[static_cast<std::size_t>(run.link)];
    }
  }
  return std::nullopt;
}

TextLayout layoutText(const StyledText& text, const LayoutBox& box, float pixelScale, FontLibrary& fonts) {
  TextLayout layout;
  layout.links = text.links;
  // The results are divided by the scale, so it must not be zero.
  const float scale = pixelScale > 0.0f ? pixelScale : 1.0f;
  Measurer measure(fonts, scale);
  std::vector<Line> lines = LineBreaker(text, box, scale, measure).run();
  // Gives lines without any text their height.
  const TextStyle baseStyle = text.runs.empty() ? TextStyle{} : text.runs.front().style;

  // A line's runs reach from firstRun to the next line's firstRun; the two are equal for an empty
  // line.
  struct PlacedLine {
    std::size_t firstRun;
    float width;
    float top;
  };
  std::vector<PlacedLine> placed;
  float y = 0.0f;
  for (const Line& line : lines) {
    // Neighbouring pieces of one run become one string: fewer textures, true kerning.
    std::vector<Piece> merged;
    for (const Piece& piece : line.pieces) {
      if (!merged.empty() && merged.back().run == piece.run) {
        merged.back().text += piece.text;
      } else {
        merged.push_back(piece);
      }
    }
    FontMetrics lineMetrics = measure.metrics(merged.empty() ? baseStyle : text.runs[merged.front().run].style);
    for (const Piece& piece : merged) {
      const FontMetrics m = measure.metrics(text.runs[piece.run].style);
      lineMetrics.ascent = std::max(lineMetrics.ascent, m.ascent);
      lineMetrics.descent = std::max(lineMetrics.descent, m.descent);
      lineMetrics.lineSkip = std::max(lineMetrics.lineSkip, m.lineSkip);
    }
    // The tallest ascent sets the baseline: beside an ascent of 32, a run with 16 has its top 16
    // pixels lower.
    const float baseline = y + static_cast<float>(lineMetrics.ascent);
    float x = 0.0f;
    const std::size_t first = layout.runs.size();
    for (const Piece& piece : merged) {
      const StyledRun& source = text.runs[piece.run];
      // Measured anew, because the merged piece still carries the width of its first part.
      const int width = measure.width(source.style, piece.text);
      const FontMetrics m = measure.metrics(source.style);
      PlacedRun run;
      run.text = piece.text;
      run.pixelSize = measure.pixelSize(source.style);
      run.bold = source.style.bold;
      run.underline = source.style.underline;
      run.color = source.style.color;
      run.link = source.link;
      run.box = {x, baseline - static_cast<float>(m.ascent), static_cast<float>(width),
                 static_cast<float>(m.ascent + m.descent)};
      run.baseline = baseline;
      layout.runs.push_back(std::move(run));
      x += static_cast<float>(width);
    }
    placed.push_back({first, x, y});
    const float lineHeight =
        static_cast<float>(std::max(lineMetrics.lineSkip, lineMetrics.ascent + lineMetrics.descent));
    y += lineHeight * (box.lineSpacing > 0.0f ? box.lineSpacing : 1.0f);
    // The last line's height is the font's, not the spacing's.
    if (&line == &lines.back()) y = y - lineHeight * box.lineSpacing + lineHeight;
  }

  // Alignment, then pixels to design units.
  float widest = 0.0f;
  for (const PlacedLine& line : placed) widest = std::max(widest, line.width);
  // Without a box width the lines align against the widest of them; without a height there is no
  // vertical shift.
  const float roomX = box.width > 0.0f ? box.width * scale : widest;
  const float roomY = box.height > 0.0f ? box.height * scale : y;
  const float shiftY = alignOffset(roomY, y, static_cast<int>(box.vertical));
  for (std::size_t l = 0; l < placed.size(); ++l) {
    const std::size_t end = l + 1 < placed.size() ? placed[l + 1].firstRun : layout.runs.size();
    // Whole pixels keep the glyphs on the pixel grid: room 101 with 60 used gives 20.5, rounded to
    // 21.
    const float shiftX = std::round(alignOffset(roomX, placed[l].width, static_cast<int>(box.horizontal)));
    for (std::size_t r = placed[l].firstRun; r < end; ++r) {
      PlacedRun& run = layout.runs[r];
      run.box = {(run.box.x + shiftX) / scale, (run.box.y + std::round(shiftY)) / scale, run.box.width / scale,
                 run.box.height / scale};
      run.baseline = (run.baseline + std::round(shiftY)) / scale;
    }
  }
  layout.width = widest / scale;
  layout.height = y / scale;
  layout.lineCount = static_cast<int>(placed.size());
  layout.pixelScale = scale;
  return layout;
}

}  // namespace engine::render
