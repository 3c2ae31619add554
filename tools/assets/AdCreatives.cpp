/*
 * Paints the house advertising pictures from a few vector shapes and writes the JSON catalogue
 * that refers to them. Small painters such as coin, card and wheel draw one motif onto a Canvas;
 * each picture function makes its own canvas, lays the background first, paints the rest over it
 * in order and returns the pixels. The table in entries() ties an asset path to a size and a
 * picture function, and both public picture functions work from it. The catalogue spells the still
 * pictures' names out again, so renaming one means changing both places.
 */
#include "AdCreatives.h"

#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "Canvas.h"

namespace assetgen {

namespace {

constexpr int BANNER_W = 640, BANNER_H = 100;
constexpr int FULL_W = 960, FULL_H = 540;
constexpr int VIDEO_W = 480, VIDEO_H = 270;
// Sets how many frames the table and the catalogue list. videoCards also has timing written for
// ten frames (fanned by frame 6, bars from frame 7, 36 degrees of wheel a frame), so a new count
// needs those numbers changed too.
constexpr int VIDEO_FRAMES = 10;
constexpr float PI = 3.14159265f;

const Color WHITE = rgb(0xFFFFFF);
const Color GOLD = rgb(0xF5C542);
const Color GOLD_DARK = rgb(0xC8901C);
const Color RED = rgb(0xD8343A);
const Color INK = rgb(0x1F2430);

void background(Canvas& c, uint32_t top, uint32_t bottom) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // roundedBox takes half sizes, so a box centred at w / 2 with half width w / 2 covers the whole
  // canvas; radius 0 keeps the corners filled.
  c.fillVertical(roundedBox(w / 2, h / 2, w / 2, h / 2, 0), rgb(top), rgb(bottom), 0, h);
  // Soft light spots.
  c.fill(ellipse(w * 0.2f, h * 0.15f, w * 0.35f, h * 0.3f), rgb(0xFFFFFF, 0.08f));
  c.fill(ellipse(w * 0.85f, h * 0.9f, w * 0.3f, h * 0.25f), rgb(0x000000, 0.12f));
}

void coin(Canvas& c, float x, float y, float r) {
  // The dark disc goes first and 12% of the radius lower, so only a crescent of it stays visible
  // as the coin's thickness.
  c.fill(circle(x, y + r * 0.12f, r), GOLD_DARK);
  c.fill(circle(x, y, r), GOLD);
  c.fill(ring(x, y, r * 0.72f, r * 0.1f), rgb(0xFFF1B0, 0.9f));
  c.fill(ellipse(x - r * 0.3f, y - r * 0.35f, r * 0.28f, r * 0.14f, -30), rgb(0xFFFFFF, 0.6f));
}

// A card face: white rounded box with a red or black pip.
void card(Canvas& c, float x, float y, float w, float degrees, bool red) {
  // x and y are the card's centre, and the offsets below are measured from there.
  const float h = w * 1.4f;
  const float rad = degrees * PI / 180.0f;
  // Rotated box: approximate by a rotated ellipse shadow and an upright box
  // rotated through its corners with a triangle pair.
  const float cs = std::cos(rad), sn = std::sin(rad);
  // Turns an offset from the centre by the card's angle. Since y grows downwards, positive degrees
  // turn clockwise: at 90 degrees the offset (10, 0) lands 10 pixels below the centre.
  auto corner = [&](float dx, float dy) { return std::pair{x + dx * cs - dy * sn, y + dx * sn + dy * cs}; };
  const auto [ax, ay] = corner(-w / 2, -h / 2);
  const auto [bx, by] = corner(w / 2, -h / 2);
  const auto [cx, cy] = corner(w / 2, h / 2);
  const auto [dx, dy] = corner(-w / 2, h / 2);
  // The corners run in order round the card, so the two triangles share one diagonal and together
  // fill it. They are united before the fill so the translucent shadow is blended in one pass.
  c.fill(unite(triangle(ax + 3, ay + 4, bx + 3, by + 4, cx + 3, cy + 4),
               triangle(ax + 3, ay + 4, cx + 3, cy + 4, dx + 3, dy + 4)),
         rgb(0x000000, 0.25f));
  // A grey edge, then the white face inside it, so overlapping cards part.
  c.fill(unite(triangle(ax, ay, bx, by, cx, cy), triangle(ax, ay, cx, cy, dx, dy)), rgb(0x8A8F99));
  // The inset is taken before the rotation, which keeps the grey edge 2 pixels wide at any angle.
  const auto [ia, ib] = corner(-w / 2 + 2, -h / 2 + 2);
  const auto [ja, jb] = corner(w / 2 - 2, -h / 2 + 2);
  const auto [ka, kb] = corner(w / 2 - 2, h / 2 - 2);
  const auto [la, lb] = corner(-w / 2 + 2, h / 2 - 2);
  c.fill(unite(triangle(ia, ib, ja, jb, ka, kb), triangle(ia, ib, ka, kb, la, lb)), WHITE);
  const Color pip = red ? RED : INK;
  // A heart (two circles and a triangle) or a spade-like drop at the centre.
  const float s = w * 0.16f;
  // The pip's points also go through corner(), so it tilts with the card; a circle needs only its
  // centre turned. The heart's circles sit 0.55 s either side of the middle with radius 0.62 s, so
  // they overlap there.
  if (red) {
    const auto [lx, ly] = corner(-s * 0.55f, -s * 0.2f);
    const auto [rx, ry] = corner(s * 0.55f, -s * 0.2f);
    const auto [t1x, t1y] = corner(-s * 1.1f, 0);
    const auto [t2x, t2y] = corner(s * 1.1f, 0);
    const auto [t3x, t3y] = corner(0, s * 1.3f);
    c.fill(unite(unite(circle(lx, ly, s * 0.62f), circle(rx, ry, s * 0.62f)), triangle(t1x, t1y, t2x, t2y, t3x, t3y)),
           pip);
  } else {
    const auto [tx, ty] = corner(0, -s * 1.2f);
    const auto [l2x, l2y] = corner(-s * 1.1f, s * 0.3f);
    const auto [r2x, r2y] = corner(s * 1.1f, s * 0.3f);
    const auto [mx, my] = corner(0, s * 0.4f);
    c.fill(unite(triangle(tx, ty, l2x, l2y, r2x, r2y), circle(mx, my, s * 0.7f)), pip);
  }
}

// `turn` is in degrees. Twelve wedges of 30 degrees go through six colours twice, so opposite
// wedges match.
void wheel(Canvas& c, float x, float y, float r, float turn) {
  const uint32_t colors[] = {0xE5484D, 0xF5C542, 0x3E9BE8, 0x45C46B, 0xA35BE0, 0xF08A2C};
  c.fill(circle(x, y + 6, r + 10), rgb(0x000000, 0.3f));
  c.fill(circle(x, y, r + 10), rgb(0x6B3A1E));
  for (int i = 0; i < 12; ++i) {
    const float a0 = turn + i * 30.0f, a1 = a0 + 30.0f;
    const float r0 = a0 * PI / 180, r1 = a1 * PI / 180;
    // A wedge's outer edge is straight and falls short of the circle by up to r * (1 - cos 15°),
    // about 1.2 pixels at r = 36 and 6.5 at r = 190. The brown disc painted earlier lies under
    // that gap.
    c.fill(triangle(x, y, x + r * std::cos(r0), y + r * std::sin(r0), x + r * std::cos(r1), y + r * std::sin(r1)),
           rgb(colors[i % 6]));
  }
  c.fill(ring(x, y, r, 6), GOLD);
  // The studs use the wedges' starting angles, so they sit on the borders between colours and turn
  // with them.
  for (int i = 0; i < 12; ++i) {
    const float a = (turn + i * 30.0f) * PI / 180;
    c.fill(circle(x + (r + 3) * std::cos(a), y + (r + 3) * std::sin(a), 5), WHITE);
  }
  c.fill(circle(x, y, r * 0.16f), GOLD);
  c.fill(circle(x, y, r * 0.08f), GOLD_DARK);
  // The pointer ignores `turn` and has a fixed size; its tip reaches 14 pixels inside the rim. It
  // is painted last to lie over the wedges.
  c.fill(triangle(x - 18, y - r - 22, x + 18, y - r - 22, x, y - r + 14), RED);
}

void crown(Canvas& c, float x, float y, float w) {
  const float h = w * 0.6f;
  c.fill(roundedBox(x, y + h * 0.35f, w / 2, h * 0.15f, 4), GOLD_DARK);
  // Three overlapping spikes and a bar are united into one body, painted over the top of the
  // darker band. The middle spike rises 0.6 h, the outer ones 0.5 h.
  Shape body = triangle(x - w / 2, y + h * 0.25f, x - w / 2, y - h * 0.5f, x - w / 6, y + h * 0.25f);
  body = unite(body, triangle(x - w / 3, y + h * 0.25f, x, y - h * 0.6f, x + w / 3, y + h * 0.25f));
  body = unite(body, triangle(x + w / 6, y + h * 0.25f, x + w / 2, y - h * 0.5f, x + w / 2, y + h * 0.25f));
  body = unite(body, roundedBox(x, y + h * 0.15f, w / 2, h * 0.12f, 2));
  c.fill(body, GOLD);
  // The jewels sit just above the tips, hence the larger height for the middle one. Comparing with
  // 0 is exact here because the list holds a literal zero.
  for (float dx : {-w / 2, 0.0f, w / 2}) c.fill(circle(x + dx, y - h * (dx == 0 ? 0.62f : 0.52f), w * 0.06f), RED);
}

std::vector<uint8_t> bannerWheel() {
  Canvas c(BANNER_W, BANNER_H);
  background(c, 0x1E5E3A, 0x0E3520);
  wheel(c, 70, 56, 36, 10);
  // Coins are 34 pixels apart and 36 wide, alternately at y = 52 and 62, so each later coin
  // slightly covers the one before.
  for (int i = 0; i < 5; ++i) coin(c, 180 + i * 34.0f, 52 + (i % 2) * 10.0f, 18);
  for (int i = 0; i < 4; ++i) card(c, 430 + i * 42.0f, 50, 44, -18 + i * 12.0f, i % 2 == 0);
  c.fill(roundedBox(600, 50, 28, 22, 10), RED);
  c.fill(triangle(592, 38, 592, 62, 612, 50), WHITE);
  return c.rgba();
}

std::vector<uint8_t> bannerOnline() {
  Canvas c(BANNER_W, BANNER_H);
  background(c, 0x1D3E7A, 0x0D1F40);
  for (int i = 0; i < 5; ++i) card(c, 60 + i * 30.0f, 52, 40, -24 + i * 12.0f, i % 2 == 1);
  c.fill(circle(320, 50, 26), rgb(0xFFFFFF, 0.15f));
  c.fill(capsule(300, 50, 340, 50, 5), WHITE);
  c.fill(triangle(336, 38, 336, 62, 352, 50), WHITE);
  c.fill(triangle(304, 38, 304, 62, 288, 50), WHITE);
  // The same fan as on the left, with the red and black cards swapped.
  for (int i = 0; i < 5; ++i) card(c, 460 + i * 30.0f, 52, 40, -24 + i * 12.0f, i % 2 == 0);
  return c.rgba();
}

std::vector<uint8_t> interstitialWheel() {
  Canvas c(FULL_W, FULL_H);
  background(c, 0x2A7A4B, 0x0F3A22);
  wheel(c, 330, 290, 190, 8);
  // i % 3 picks the column and i / 3 the row. With three columns, i % 2 shifts the coins in a
  // checkerboard: coin 4 stays at y = 260 while its neighbour 5 drops to 280.
  for (int i = 0; i < 9; ++i) coin(c, 640 + (i % 3) * 90.0f, 150 + (i / 3) * 110.0f + (i % 2) * 20.0f, 38);
  c.fill(roundedBox(735, 470, 150, 38, 19), RED);
  c.fill(triangle(722, 450, 722, 490, 756, 470), WHITE);
  return c.rgba();
}

std::vector<uint8_t> interstitialOnline() {
  Canvas c(FULL_W, FULL_H);
  background(c, 0x2551A0, 0x0C1C3E);
  for (int i = 0; i < 7; ++i) card(c, 140 + i * 40.0f, 300, 90, -36 + i * 12.0f, i % 2 == 0);
  for (int i = 0; i < 7; ++i) card(c, 580 + i * 40.0f, 300, 90, -36 + i * 12.0f, i % 2 == 1);
  c.fill(circle(480, 110, 56), rgb(0xFFFFFF, 0.18f));
  c.fill(circle(480, 110, 40), GOLD);
  c.fill(capsule(450, 110, 510, 110, 6), INK);
  c.fill(capsule(480, 80, 480, 140, 6), INK);
  c.fill(roundedBox(480, 480, 150, 34, 17), RED);
  // A play mark, so the button reads as one.
  c.fill(triangle(472, 469, 472, 491, 492, 480), WHITE);
  return c.rgba();
}

std::vector<uint8_t> interstitialExpert() {
  Canvas c(FULL_W, FULL_H);
  background(c, 0x5A2A86, 0x220E38);
  crown(c, 480, 150, 220);
  // The tilts run from -27 to 27 degrees, and the ten cards centre on x = 300 + 4.5 * 40 = 480,
  // the middle of the picture.
  for (int i = 0; i < 10; ++i) card(c, 300 + i * 40.0f, 360, 96, -27 + i * 6.0f, i % 3 != 0);
  c.fill(roundedBox(480, 500, 150, 28, 14), GOLD);
  c.fill(triangle(473, 491, 473, 509, 489, 500), INK);
  return c.rgba();
}

// Coins rain into a growing stack, frame by frame.
std::vector<uint8_t> videoCoins(int frame) {
  Canvas c(VIDEO_W, VIDEO_H);
  background(c, 0x3A2A10, 0x140C02);
  // Runs from 0 to 0.9, never 1, so the ring's sine below does not repeat its first position in
  // the last frame.
  const float t = static_cast<float>(frame) / VIDEO_FRAMES;
  for (int i = 0; i < 7; ++i) {
    const float x = 60 + i * 60.0f;
    // Each coin falls 26 pixels a frame and wraps to the top, staying between -10 and 190. The 37
    // pixel offset per coin spreads them out: in frame 0, coin 6 is at 242 mod 200 - 10 = 32.
    const float y = std::fmod(20 + t * 260 + i * 37.0f, 200.0f) - 10;
    coin(c, x, y, 16);
  }
  const int stack = 2 + frame;
  // Painted from the bottom up, so each coin covers all but the lower edge of the one beneath. The
  // stack grows from 2 coins to 11.
  for (int i = 0; i < stack; ++i) coin(c, 240, 250 - i * 9.0f, 34);
  c.fill(ring(240, 130, 100 + 8 * std::sin(t * 2 * PI), 4), rgb(0xFFF1B0, 0.35f));
  return c.rgba();
}

// A hand is dealt and fanned out, then melds light up.
std::vector<uint8_t> videoCards(int frame) {
  Canvas c(VIDEO_W, VIDEO_H);
  background(c, 0x1E6B3E, 0x0B2E18);
  const int shown = std::min(10, 2 + frame);
  for (int i = 0; i < shown; ++i) {
    // Goes from 0, all cards upright at x = 240, to 1, fully fanned, at frame 6.
    const float spread = std::min(1.0f, frame / 6.0f);
    // i - 4.5 centres ten slots on the canvas, so a card's slot does not depend on how many are
    // dealt. Outer cards sit up to 13.5 pixels lower, which arches the hand; colours change every
    // three cards.
    card(c, 240 + (i - 4.5f) * 34.0f * spread, 150 + std::abs(i - 4.5f) * 3.0f, 64, (i - 4.5f) * 7.0f * spread,
         (i / 3) % 2 == 0);
  }
  if (frame >= 7) {
    for (int g = 0; g < 3; ++g) c.fill(capsule(110 + g * 102.0f, 232, 182 + g * 102.0f, 232, 5), GOLD);
  }
  // Ten frames of 36 degrees make one full turn, so the wheel carries on smoothly when the video
  // repeats.
  wheel(c, 420, 50, 30, frame * 36.0f);
  return c.rgba();
}

// The size must match the canvas that `make` paints, because the PNG is encoded with these
// numbers. Holding a function delays the painting until the picture is asked for.
struct Entry {
  int width, height;
  std::function<std::vector<uint8_t>()> make;
};

// Both the table and the catalogue take frame names from here, so they agree: ("video-coins", 3)
// gives "ads/house/video-coins-3.png".
std::string frameName(const char* video, int frame) {
  std::string name = "ads/house/";
  name += video;
  name += '-';
  name += std::to_string(frame);
  name += ".png";
  return name;
}

// Built once, on first use. The map sorts by path, which gives adPictures() its fixed order.
const std::map<std::string, Entry>& entries() {
  static const std::map<std::string, Entry> table = [] {
    std::map<std::string, Entry> t;
    t["ads/house/banner-wheel.png"] = {BANNER_W, BANNER_H, bannerWheel};
    t["ads/house/banner-online.png"] = {BANNER_W, BANNER_H, bannerOnline};
    t["ads/house/interstitial-wheel.png"] = {FULL_W, FULL_H, interstitialWheel};
    t["ads/house/interstitial-online.png"] = {FULL_W, FULL_H, interstitialOnline};
    t["ads/house/interstitial-expert.png"] = {FULL_W, FULL_H, interstitialExpert};
    for (int f = 0; f < VIDEO_FRAMES; ++f) {
      // `f` is captured by value because the function runs long after the loop has ended.
      t[frameName("video-coins", f)] = {VIDEO_W, VIDEO_H, [f] { return videoCoins(f); }};
      t[frameName("video-cards", f)] = {VIDEO_W, VIDEO_H, [f] { return videoCards(f); }};
    }
    return t;
  }();
  return table;
}

std::string frameList(const char* video) {
  std::string list;
  for (int f = 0; f < VIDEO_FRAMES; ++f) {
    if (f > 0) list += ", ";
    list += '"';
    // Drops the leading "ads/", as catalogue paths are relative to that folder. The caller adds
    // the array's brackets.
    list += frameName(video, f).substr(4);
    list += '"';
  }
  return list;
}

}  // namespace

std::vector<AdPicture> adPictures() {
  std::vector<AdPicture> pictures;
  for (const auto& [path, entry] : entries()) pictures.push_back({path, entry.width, entry.height});
  return pictures;
}

std::vector<uint8_t> makeAdPicture(std::string_view path) {
  const auto found = entries().find(std::string(path));
  if (found == entries().end()) return {};
  return found->second.make();
}

// The text is joined by hand without escaping, so anything added must already be valid inside a
// JSON string, and the last item of each array takes no comma. Each unit's network and kind pair
// has at least one creative above it.
std::string houseCatalogueJson() {
  const std::string site = "https://ginrummy.example.org/";
  std::ostringstream out;
  out << "{\n  \"creatives\": [\n"
      << "    {\"network\": \"first\", \"kind\": \"banner\", \"name\": \"Daily wheel banner\", \"pictures\": "
         "[\"house/banner-wheel.png\"], \"clickUrl\": \""
      << site << "wheel\", \"durationMs\": 0},\n"
      << "    {\"network\": \"first\", \"kind\": \"banner\", \"name\": \"Online tables banner\", \"pictures\": "
         "[\"house/banner-online.png\"], \"clickUrl\": \""
      << site << "online\", \"durationMs\": 0},\n"
      << "    {\"network\": \"first\", \"kind\": \"interstitial\", \"name\": \"Daily wheel\", \"pictures\": "
         "[\"house/interstitial-wheel.png\"], \"clickUrl\": \""
      << site << "wheel\", \"durationMs\": 0},\n"
      << "    {\"network\": \"first\", \"kind\": \"interstitial\", \"name\": \"Expert opponent\", \"pictures\": "
         "[\"house/interstitial-expert.png\"], \"clickUrl\": \""
      << site << "expert\", \"durationMs\": 0},\n"
      << "    {\"network\": \"first\", \"kind\": \"rewarded\", \"name\": \"Free coins\", \"pictures\": ["
      << frameList("video-coins") << "], \"clickUrl\": \"" << site << "coins\", \"durationMs\": 5000},\n"
      << "    {\"network\": \"second\", \"kind\": \"interstitial\", \"name\": \"Online tables\", \"pictures\": "
         "[\"house/interstitial-online.png\"], \"clickUrl\": \""
      << site << "online\", \"durationMs\": 0},\n"
      << "    {\"network\": \"second\", \"kind\": \"rewarded\", \"name\": \"Gin in ten cards\", \"pictures\": ["
      << frameList("video-cards") << "], \"clickUrl\": \"" << site << "rules\", \"durationMs\": 5000}\n"
      << "  ],\n  \"units\": [\n"
      << "    {\"id\": \"house-pub/banner-main\", \"network\": \"first\", \"kind\": \"banner\"},\n"
      << "    {\"id\": \"house-pub/interstitial-main\", \"network\": \"first\", \"kind\": \"interstitial\"},\n"
      << "    {\"id\": \"house-pub/interstitial-exit\", \"network\": \"first\", \"kind\": \"interstitial\"},\n"
      << "    {\"id\": \"house-pub/rewarded-main\", \"network\": \"first\", \"kind\": \"rewarded\"},\n"
      << "    {\"id\": \"ginrummy-house/video\", \"network\": \"second\", \"kind\": \"interstitial\"},\n"
      << "    {\"id\": \"ginrummy-house/rewardedVideo\", \"network\": \"second\", \"kind\": \"rewarded\"}\n"
      << "  ]\n}\n";
  return out.str();
}

}  // namespace assetgen
