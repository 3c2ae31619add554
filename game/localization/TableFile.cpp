/*
 * Turns the text of a localization table into texts by key and language, or into the first error
 * met. A single pass cuts the content into lines, checks each one's encoding, takes the first
 * meaningful line as the header and the rest as rows. The header fills mColumns, which then
 * decides where each cell of a row goes, so no row can be read before it. Lines and cells are
 * views into the content, which must outlive the parse; only the finished texts are copied.
 */
#include "TableFile.h"

#include "base/Utf8.h"

namespace localization {

namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// One line of the file with its number, without its line break.
struct Line {
  std::string_view text;
  int number = 0;
};

// Good for one run: run() uses up the offset and moves the texts out.
class Parser {
 public:
  Parser(std::string_view content, const std::string& sourceName) : mContent(content), mSource(sourceName) {
    // Left in place, the mark would stick to the first line, and a header there would not start
    // with "key".
    if (mContent.starts_with(UTF8_BOM)) mContent.remove_prefix(UTF8_BOM.size());
  }

  std::variant<TableTexts, LoadError> run() {
    mTexts.assign(size_t(LKEYS_COUNT), {});
    // Zero means the key has not been seen, which works because line numbers start at 1.
    mRowOfKey.assign(size_t(LKEYS_COUNT), 0);
    bool haveHeader = false;
    Line line;
    while (nextLine(line)) {
      // Checked before comments are skipped, so a bad byte in a comment also fails the load.
      if (auto error = checkUtf8(line)) return *error;
      if (line.text.empty() || line.text.front() == '#') continue;
      auto error = haveHeader ? readRow(line) : readHeader(line);
      if (error) return *error;
      haveHeader = true;
    }
    if (!haveHeader) return fault(line.number + 1, 1, "missing the header line \"key<TAB>en<TAB>fr...\"");
    return std::move(mTexts);
  }

 private:
  bool nextLine(Line& line) {
    // A final line break therefore adds no empty line at the end.
    if (mOffset >= mContent.size()) return false;
    auto end = mContent.find('\n', mOffset);
    if (end == std::string_view::npos) end = mContent.size();
    line.text = mContent.substr(mOffset, end - mOffset);
    // Files with Windows line ends would otherwise carry a carriage return in the last cell of
    // each row.
    if (line.text.ends_with('\r')) line.text.remove_suffix(1);
    line.number = ++mLineNumber;
    mOffset = end + 1;
    return true;
  }

  LoadError fault(int lineNumber, int column, std::string what) const {
    return LoadError{mSource, lineNumber, column, std::move(what)};
  }

  // Columns count characters, so a position matches what an editor shows.
  static int columnOf(std::string_view text, size_t byteIndex) {
    // In "é", tab, "x" the x is at byte 3, but two characters precede it, so its column is 3.
    return 1 + int(base::utf8::codePointCount(text.substr(0, byteIndex)));
  }

  std::optional<LoadError> checkUtf8(const Line& line) const {
    const size_t valid = base::utf8::validPrefixLength(line.text);
    if (valid == line.text.size()) return std::nullopt;
    return fault(line.number, columnOf(line.text, valid), "not valid UTF-8 text");
  }

  struct Cell {
    std::string_view raw;
    size_t start = 0;  // byte index in the line
  };

  // Gives at least one cell, even for empty text, so callers may read cells[0]. Neighbouring tabs
  // are kept as empty cells: "a", tab, tab, "b" gives three.
  static std::vector<Cell> splitCells(std::string_view text) {
    std::vector<Cell> cells;
    size_t start = 0;
    while (true) {
      auto tab = text.find('\t', start);
      if (tab == std::string_view::npos) {
        cells.push_back({text.substr(start), start});
        return cells;
      }
      cells.push_back({text.substr(start, tab - start), start});
      start = tab + 1;
    }
  }

  std::optional<LoadError> readHeader(const Line& line) {
    auto cells = splitCells(line.text);
    if (cells[0].raw != "key") return fault(line.number, 1, "the header must start with \"key\"");
    std::array<bool, LANGUAGE_COUNT> seen{};
    for (size_t i = 1; i < cells.size(); ++i) {
      auto language = languageFromCode(cells[i].raw);
      int column = columnOf(line.text, cells[i].start);
      if (!language) return fault(line.number, column, "unknown language \"" + std::string(cells[i].raw) + "\"");
      // A repeated language would let the later column overwrite texts of the earlier one.
      if (seen[size_t(*language)])
        return fault(line.number, column, "language \"" + std::string(cells[i].raw) + "\" appears twice");
      seen[size_t(*language)] = true;
      mColumns.push_back(*language);
    }
    return std::nullopt;
  }

  std::optional<LoadError> readRow(const Line& line) {
    auto cells = splitCells(line.text);
    size_t expected = mColumns.size() + 1;
    if (cells.size() != expected) {
      // With surplus cells this is the tab before the first of them; with too few it is the end of
      // the line, where the next tab was expected.
      size_t at = cells.size() > expected ? cells[expected].start - 1 : line.text.size();
      return fault(
          line.number, columnOf(line.text, at),
          "expected " + std::to_string(expected) + " tab-separated cells, found " + std::to_string(cells.size()));
    }
    auto key = keyFromName(cells[0].raw);
    if (!key) return fault(line.number, 1, "unknown key \"" + std::string(cells[0].raw) + "\"");
    auto& firstRow = mRowOfKey[size_t(*key)];
    if (firstRow != 0) {
      return fault(line.number, 1,
                   "key " + std::string(cells[0].raw) + " already appears on line " + std::to_string(firstRow));
    }
    // The line is kept rather than a flag, so a duplicate's error can name the first row.
    firstRow = line.number;
    for (size_t i = 1; i < cells.size(); ++i) {
      // The text stays without a value, which lookups treat as missing.
      if (cells[i].raw.empty()) continue;
      std::string text;
      if (auto error = unescape(line, cells[i], text)) return error;
      // Cell 0 is the key, so cell i belongs to column i - 1: with the header "key, en, fr", cell
      // 2 is French.
      mTexts[size_t(*key)][size_t(mColumns[i - 1])] = std::move(text);
    }
    return std::nullopt;
  }

  std::optional<LoadError> unescape(const Line& line, const Cell& cell, std::string& out) const {
    out.reserve(cell.raw.size());
    for (size_t i = 0; i < cell.raw.size(); ++i) {
      char c = cell.raw[i];
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash at the end of the cell reads as a zero character here and ends in the error
      // below.
      char next = i + 1 < cell.raw.size() ? cell.raw[i + 1] : '\0';
      switch (next) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        default:
          return fault(line.number, columnOf(line.text, cell.start + i),
                       "unknown escape; use \\n, \\t or \\\\ inside a text");
      }
      // Steps over the escaped character; the loop then steps over the backslash, so "\\n" is not
      // read as a line break after it.
      ++i;
    }
    return std::nullopt;
  }

  std::string_view mContent;
  // A reference, so the name must live as long as the parser.
  const std::string& mSource;
  size_t mOffset = 0;
  int mLineNumber = 0;
  std::vector<Language> mColumns;
  std::vector<int> mRowOfKey;
  TableTexts mTexts;
};

}  // namespace

std::variant<TableTexts, LoadError> parseTable(std::string_view content, const std::string& sourceName) {
  return Parser(content, sourceName).run();
}

}  // namespace localization
