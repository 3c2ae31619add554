/*
 * Paints animal portraits from layered vector shapes and returns their pixels. makeAvatar looks a
 * name up in the DESIGNS table, gives that entry's draw function a fresh canvas and hands back the
 * finished RGBA bytes. The draw functions work like a painter: badge lays the background and sets
 * the clip, then body, ears and face cover one another in call order, and rim lifts the clip and
 * closes the edge. Moving a call therefore changes what is hidden. Coordinates are pixels with y
 * growing downward.
 */
#include "Avatars.h"

#include <cmath>
#include <functional>

#include "Canvas.h"

namespace assetgen {

namespace {

constexpr float MID = AVATAR_SIZE / 2.0f;
// With MID at 128, a radius of 122 leaves 6 pixels free on each side, which the rim's outer edge
// needs.
constexpr float BADGE_RADIUS = 122.0f;

const Color INK = rgb(0x2B2233);
const Color WHITE = rgb(0xFFFFFF);
const Color BLUSH = rgb(0xFF7FA0, 0.45f);

// The round background with a soft top light; everything after it stays
// inside the badge.
void badge(Canvas& c, uint32_t top, uint32_t bottom) {
  c.fillVertical(circle(MID, MID, BADGE_RADIUS), rgb(top), rgb(bottom), MID - BADGE_RADIUS, MID + BADGE_RADIUS);
  // The clip is set only after the disc is filled. Clipping the disc by its own outline would
  // count edge coverage twice, turning a half-covered pixel from 0.5 into 0.25.
  c.setClip(circle(MID, MID, BADGE_RADIUS));
  c.fill(ellipse(MID, 62, 92, 46), rgb(0xFFFFFF, 0.14f));
}

// The white rim, drawn last over the edge.
void rim(Canvas& c) {
  // The rim runs from radius 116.5 to 123.5, so a clip at 122 would cut off its outer part.
  c.clearClip();
  c.fill(ring(MID, MID, BADGE_RADIUS - 2, 7), rgb(0xFFFFFF, 0.92f));
}

// The centre lies below the 256-pixel canvas. The top edge is at 262 - 64 = 198, and the clip
// trims the rest to the badge.
void shoulders(Canvas& c, uint32_t color) { c.fill(ellipse(MID, 262, 92, 64), rgb(color)); }

void dotEyes(Canvas& c, float dx, float y, float r) {
  for (float side : {-1.0f, 1.0f}) {
    c.fill(circle(MID + side * dx, y, r), INK);
    // The highlight offset is not multiplied by `side`, so both eyes are lit from the upper right.
    // For r = 10 it sits 3.5 pixels right and 3.5 up.
    c.fill(circle(MID + side * dx + r * 0.35f, y - r * 0.35f, r * 0.35f), WHITE);
  }
}

// Layers go from largest to smallest: white, iris, pupil, highlight. All sizes scale with r, so r
// = 20 gives an iris of 13.2 and a pupil of 7.6.
void bigEyes(Canvas& c, float dx, float y, float r, const Color& iris) {
  for (float side : {-1.0f, 1.0f}) {
    float x = MID + side * dx;
    c.fill(circle(x, y, r), WHITE);
    c.fill(circle(x, y + r * 0.12f, r * 0.66f), iris);
    c.fill(circle(x, y + r * 0.12f, r * 0.38f), INK);
    c.fill(circle(x + r * 0.25f, y - r * 0.18f, r * 0.2f), WHITE);
  }
}

// Closed, smiling eyes: two little arches.
void happyEyes(Canvas& c, float dx, float y, float r) {
  // 270 degrees points up on screen, so 205 to 335 is an arch reaching 65 degrees to either side
  // of the top. The centre is lowered by 0.4 r to keep the arch near y.
  for (float side : {-1.0f, 1.0f}) c.fill(arc(MID + side * dx, y + r * 0.4f, r, 205, 335, 4.5f), INK);
}

// The "w" mouth of a cartoon animal.
void catMouth(Canvas& c, float y, float width) {
  // Angles from 15 to 165 pass through 90, which points down, so each half is a cup. The centres
  // are one `width` apart, so the cups meet at MID.
  c.fill(arc(MID - width / 2, y, width / 2, 15, 165, 3.5f), INK);
  c.fill(arc(MID + width / 2, y, width / 2, 15, 165, 3.5f), INK);
}

// The centre is r above y, which puts the lowest point of the curve at y: for y = 176 and r = 10
// the centre is at 166.
void smile(Canvas& c, float y, float r) { c.fill(arc(MID, y - r, r, 30, 150, 4.0f), INK); }

void blush(Canvas& c, float dx, float y) {
  c.fill(ellipse(MID - dx, y, 13, 8), BLUSH);
  c.fill(ellipse(MID + dx, y, 13, 8), BLUSH);
}

void whiskers(Canvas& c, float y, float from, float to) {
  for (float side : {-1.0f, 1.0f}) {
    for (float tilt : {-6.0f, 4.0f}) {
      // The inner end takes 0.3 of the tilt and the outer end all of it, so the pair fans out. A
      // tilt of -6 starts 1.8 above y and ends 6 above it.
      c.fill(capsule(MID + side * from, y + tilt * 0.3f, MID + side * to, y + tilt, 1.3f), rgb(0x2B2233, 0.7f));
    }
  }
}

void bow(Canvas& c, float x, float y, uint32_t color) {
  // Opposite rotations make the outer ends of both loops hang lower than the inner ends. The knot
  // comes last to cover the place where they meet.
  c.fill(ellipse(x - 13, y, 14, 9, -25), rgb(color));
  c.fill(ellipse(x + 13, y, 14, 9, 25), rgb(color));
  c.fill(circle(x, y, 6.5f), mixColor(rgb(color), INK, 0.2f));
}

void bowTie(Canvas& c, float y, uint32_t color) {
  // Both triangles have their tip at the centre, and the darker knot drawn afterwards hides the
  // joint.
  c.fill(triangle(MID, y, MID - 26, y - 14, MID - 26, y + 14), rgb(color));
  c.fill(triangle(MID, y, MID + 26, y - 14, MID + 26, y + 14), rgb(color));
  c.fill(roundedBox(MID, y, 7, 8, 3), mixColor(rgb(color), INK, 0.25f));
}

void flower(Canvas& c, float x, float y, uint32_t petals) {
  for (int i = 0; i < 5; ++i) {
    // Five petals stand 72 degrees apart. Sine for x and minus cosine for y put the first one
    // straight above the centre, at (x, y - 9).
    float angle = float(i) * 72.0f * 3.14159265f / 180.0f;
    c.fill(circle(x + 9 * std::sin(angle), y - 9 * std::cos(angle), 7), rgb(petals));
  }
  c.fill(circle(x, y, 6), rgb(0xFFD54F));
}

void cat(Canvas& c) {
  badge(c, 0xFFB3C6, 0xF06C9B);
  shoulders(c, 0xF7A844);
  // Ears come before the head, so the head ellipse covers their lower parts and no joint shows.
  for (float side : {-1.0f, 1.0f}) {
    c.fill(triangle(MID + side * 70, 112, MID + side * 62, 40, MID + side * 22, 72), rgb(0xF7A844));
    c.fill(triangle(MID + side * 58, 96, MID + side * 56, 60, MID + side * 36, 78), rgb(0xFF8FB1));
  }
  c.fill(ellipse(MID, 130, 76, 66), rgb(0xFFC36B));
  // The outer stripes lean inward, since the lower end uses 0.8 of the offset: 14 pixels at the
  // top, 11.2 at the bottom.
  for (float dx : {-14.0f, 0.0f, 14.0f}) c.fill(capsule(MID + dx, 70, MID + dx * 0.8f, 86, 3.5f), rgb(0xE8963A));
  dotEyes(c, 28, 126, 9);
  c.fill(triangle(MID - 8, 146, MID + 8, 146, MID, 155), rgb(0xF06C9B));
  catMouth(c, 156, 14);
  blush(c, 46, 152);
  whiskers(c, 150, 36, 84);
  bow(c, MID + 52, 66, 0xE53970);
  rim(c);
}

void bunny(Canvas& c) {
  badge(c, 0xD7C4FF, 0x9C7BEA);
  shoulders(c, 0xF2F0F7);
  for (float side : {-1.0f, 1.0f}) {
    c.fill(ellipse(MID + side * 30, 62, 17, 50, side * 10), rgb(0xFAFAFA));
    c.fill(ellipse(MID + side * 30, 64, 9, 38, side * 10), rgb(0xFFC1D6));
  }
  c.fill(ellipse(MID, 140, 70, 62), rgb(0xFAFAFA));
  bigEyes(c, 27, 134, 13, rgb(0x7E57C2));
  c.fill(ellipse(MID, 158, 8, 6), rgb(0xFF8FB1));
  smile(c, 176, 10);
  blush(c, 44, 162);
  bow(c, MID - 40, 98, 0xFF6FA5);
  rim(c);
}

void fox(Canvas& c) {
  badge(c, 0x8FE3D0, 0x2BAE9A);
  shoulders(c, 0xF57C2B);
  for (float side : {-1.0f, 1.0f}) {
    c.fill(triangle(MID + side * 72, 118, MID + side * 66, 38, MID + side * 20, 78), rgb(0xF57C2B));
    // The dark tip shares the ear's outermost point at (66, 38) from the middle, so it lies over
    // the top of the larger triangle and must follow it.
    c.fill(triangle(MID + side * 66, 58, MID + side * 66, 38, MID + side * 54, 50), rgb(0x3A2A2A));
    c.fill(triangle(MID + side * 60, 104, MID + side * 60, 60, MID + side * 32, 84), rgb(0xFFE0C2));
  }
  c.fill(ellipse(MID, 130, 76, 64), rgb(0xF57C2B));
  c.fill(ellipse(MID - 28, 160, 40, 30, -20), rgb(0xFFF4E8));
  c.fill(ellipse(MID + 28, 160, 40, 30, 20), rgb(0xFFF4E8));
  happyEyes(c, 28, 126, 11);
  c.fill(ellipse(MID, 152, 9, 7), INK);
  smile(c, 172, 9);
  blush(c, 50, 144);
  flower(c, MID + 54, 78, 0xFFFFFF);
  rim(c);
}

void owl(Canvas& c) {
  badge(c, 0xA8DBFF, 0x4A9BE8);
  // The body and belly are drawn directly instead of through shoulders, because this figure needs
  // a taller shape. Both run past the bottom of the badge and rely on the clip.
  c.fill(ellipse(MID, 230, 90, 80), rgb(0x8D5E43));
  c.fill(ellipse(MID, 240, 50, 50), rgb(0xE9C9A7));
  for (float side : {-1.0f, 1.0f})
    c.fill(triangle(MID + side * 72, 60, MID + side * 40, 88, MID + side * 74, 104), rgb(0x7A4E37));
  c.fill(ellipse(MID, 132, 80, 70), rgb(0x9C6B4E));
  // These discs have radius 30 and the eyes 21 around the same centres, leaving a pale border of 9
  // pixels.
  for (float side : {-1.0f, 1.0f}) c.fill(circle(MID + side * 33, 126, 30), rgb(0xF6E7D3));
  bigEyes(c, 33, 126, 21, rgb(0xF9A825));
  c.fill(triangle(MID - 10, 150, MID + 10, 150, MID, 170), rgb(0xFF9933));
  for (float dx : {-18.0f, 0.0f, 18.0f}) c.fill(arc(MID + dx, 198, 8, 20, 160, 3), rgb(0xB98A68));
  flower(c, MID - 56, 78, 0xFF8FB1);
  rim(c);
}

void panda(Canvas& c) {
  badge(c, 0xC8F2B0, 0x6CC24A);
  shoulders(c, 0x2E2E38);
  for (float side : {-1.0f, 1.0f}) c.fill(circle(MID + side * 58, 72, 24), rgb(0x2E2E38));
  c.fill(ellipse(MID, 136, 78, 68), rgb(0xFBFBFB));
  for (float side : {-1.0f, 1.0f}) {
    // Multiplying the angle by `side` mirrors the patches, with their lower ends pointing outward.
    // The eyes are built by hand on top, since dotEyes would draw dark circles on a dark patch.
    c.fill(ellipse(MID + side * 30, 130, 17, 22, side * -30), rgb(0x2E2E38));
    c.fill(circle(MID + side * 30, 128, 8), WHITE);
    c.fill(circle(MID + side * 30, 129, 5), INK);
    c.fill(circle(MID + side * 31.5f, 126.5f, 1.8f), WHITE);
  }
  c.fill(ellipse(MID, 156, 10, 7), rgb(0x2E2E38));
  catMouth(c, 166, 12);
  blush(c, 52, 160);
  bow(c, MID + 34, 76, 0xE53935);
  rim(c);
}

void koala(Canvas& c) {
  badge(c, 0xFFD9B0, 0xF4A259);
  shoulders(c, 0x8E97A4);
  for (float side : {-1.0f, 1.0f}) {
    c.fill(circle(MID + side * 70, 88, 36), rgb(0x9EA7B3));
    c.fill(circle(MID + side * 70, 90, 22), rgb(0xF1E4EA));
  }
  c.fill(ellipse(MID, 136, 72, 64), rgb(0x9EA7B3));
  dotEyes(c, 30, 124, 8);
  c.fill(ellipse(MID, 152, 14, 20), rgb(0x3A3542));
  c.fill(ellipse(MID - 4, 143, 4, 6), rgb(0xFFFFFF, 0.35f));
  smile(c, 184, 9);
  blush(c, 46, 156);
  flower(c, MID - 62, 66, 0xFFB3C6);
  rim(c);
}

void chick(Canvas& c) {
  badge(c, 0xF3C1F7, 0xC77DD8);
  shoulders(c, 0xFFD23F);
  // The two feathers are drawn before the round head, which hides their lower ends.
  c.fill(ellipse(MID - 8, 66, 8, 20, -20), rgb(0xFFCA28));
  c.fill(ellipse(MID + 6, 62, 8, 22, 15), rgb(0xFFCA28));
  c.fill(circle(MID, 136, 74), rgb(0xFFE066));
  dotEyes(c, 28, 126, 10);
  c.fill(ellipse(MID, 152, 16, 9), rgb(0xFF9A3C));
  c.fill(ellipse(MID, 159, 11, 6), rgb(0xF57C2B));
  blush(c, 48, 154);
  bow(c, MID + 40, 82, 0x42A5F5);
  rim(c);
}

void bear(Canvas& c) {
  badge(c, 0x9FB4FF, 0x4E63D8);
  shoulders(c, 0x96592F);
  for (float side : {-1.0f, 1.0f}) {
    c.fill(circle(MID + side * 56, 72, 24), rgb(0xA86B3C));
    c.fill(circle(MID + side * 56, 72, 13), rgb(0xE0B48A));
  }
  c.fill(ellipse(MID, 128, 74, 66), rgb(0xA86B3C));
  // The muzzle must be down before the nose and smile, which are painted over it.
  c.fill(ellipse(MID, 156, 32, 24), rgb(0xE8C39E));
  dotEyes(c, 30, 120, 9);
  c.fill(ellipse(MID, 146, 11, 8), INK);
  smile(c, 170, 9);
  bowTie(c, 214, 0xE53935);
  rim(c);
}

void dog(Canvas& c) {
  badge(c, 0xFFE59A, 0xF5B82E);
  shoulders(c, 0xE6C196);
  c.fill(ellipse(MID, 132, 70, 66), rgb(0xF2D3A8));
  // A single patch without a mirrored twin, placed under the right eye. It has to follow the head
  // and precede the ears and eyes.
  c.fill(ellipse(MID + 28, 118, 22, 20), rgb(0xA0683F));
  for (float side : {-1.0f, 1.0f}) c.fill(ellipse(MID + side * 70, 124, 20, 48, side * -12), rgb(0x8A5530));
  dotEyes(c, 28, 120, 9);
  c.fill(ellipse(MID, 152, 28, 20), rgb(0xFBEBD6));
  c.fill(ellipse(MID, 144, 11, 8), INK);
  // The tongue starts at 172 - 9 = 163 and the mouth is stroked afterwards, so the mouth line
  // stays visible across its top.
  c.fill(roundedBox(MID, 172, 7, 9, 6), rgb(0xFF7B8E));
  catMouth(c, 158, 12);
  bowTie(c, 212, 0x1E88E5);
  rim(c);
}

void lion(Canvas& c) {
  badge(c, 0xFFB199, 0xE5533D);
  shoulders(c, 0xF0A93B);
  // Twelve discs stand 30 degrees apart on an oval around the head. Neighbours are at most about
  // 37 pixels apart with a radius of 28, so they overlap into a closed mane. The face then covers
  // the middle.
  for (int i = 0; i < 12; ++i) {
    float angle = float(i) * 30.0f * 3.14159265f / 180.0f;
    c.fill(circle(MID + 72 * std::cos(angle), 132 + 68 * std::sin(angle), 28), rgb(0xC8651B));
  }
  for (float side : {-1.0f, 1.0f}) c.fill(circle(MID + side * 46, 84, 14), rgb(0xF2B04A));
  c.fill(ellipse(MID, 134, 62, 58), rgb(0xFFC75F));
  c.fill(ellipse(MID, 158, 30, 20), rgb(0xFFE8B5));
  dotEyes(c, 25, 124, 8);
  c.fill(triangle(MID - 10, 146, MID + 10, 146, MID, 156), rgb(0x6D3B1C));
  catMouth(c, 158, 12);
  bowTie(c, 222, 0x6A1B9A);
  rim(c);
}

void frog(Canvas& c) {
  badge(c, 0xF7B2D9, 0xD6589F);
  shoulders(c, 0x5FA83A);
  // These bumps carry the eyes above the head. The head covers their lower parts, and bigEyes must
  // come after both.
  for (float side : {-1.0f, 1.0f}) c.fill(circle(MID + side * 40, 90, 28), rgb(0x7BC950));
  c.fill(ellipse(MID, 146, 84, 58), rgb(0x7BC950));
  bigEyes(c, 40, 88, 18, rgb(0x4E342E));
  c.fill(ellipse(MID, 156, 60, 30), rgb(0xA5DE7E));
  // The arc is centred on 90 degrees, straight down, so it forms a wide smile with its lowest
  // point at 126 + 40 = 166.
  c.fill(arc(MID, 126, 40, 40, 140, 5), rgb(0x2F5E1E));
  for (float side : {-1.0f, 1.0f}) c.fill(circle(MID + side * 8, 134, 2.5f), rgb(0x2F5E1E));
  blush(c, 58, 150);
  bowTie(c, 218, 0xFFB300);
  rim(c);
}

void penguin(Canvas& c) {
  badge(c, 0x9EEBFF, 0x22A6C8);
  c.fill(ellipse(MID, 258, 96, 74), rgb(0x2E3A4F));
  c.fill(ellipse(MID, 264, 56, 60), WHITE);
  c.fill(ellipse(MID, 132, 80, 72), rgb(0x2E3A4F));
  // Two overlapping white ellipses make a face that dips in the middle, where the dark head shows
  // between their rounded tops.
  c.fill(ellipse(MID - 24, 140, 34, 40, 10), WHITE);
  c.fill(ellipse(MID + 24, 140, 34, 40, -10), WHITE);
  dotEyes(c, 24, 132, 9);
  c.fill(triangle(MID - 12, 152, MID + 12, 152, MID, 166), rgb(0xFFA726));
  blush(c, 44, 156);
  bowTie(c, 208, 0xE53935);
  rim(c);
}

void mouse(Canvas& c) {
  badge(c, 0xE6F59A, 0xA8C83A);
  shoulders(c, 0xA3A8B4);
  // The pink inner ear shares the loop with the outer one, so each is covered in turn before the
  // head overlaps both.
  for (float side : {-1.0f, 1.0f}) {
    c.fill(circle(MID + side * 62, 78, 38), rgb(0xB8BCC6));
    c.fill(circle(MID + side * 62, 80, 25), rgb(0xFFC1D6));
  }
  c.fill(ellipse(MID, 142, 64, 60), rgb(0xC7CAD3));
  bigEyes(c, 25, 134, 12, rgb(0x5D4037));
  c.fill(circle(MID, 160, 8), rgb(0xFF8FB1));
  catMouth(c, 168, 10);
  whiskers(c, 162, 30, 76);
  bowTie(c, 214, 0x43A047);
  rim(c);
}

void pig(Canvas& c) {
  badge(c, 0xB7C9D9, 0x5D7A96);
  shoulders(c, 0xF7A1B2);
  for (float side : {-1.0f, 1.0f})
    c.fill(triangle(MID + side * 70, 92, MID + side * 68, 48, MID + side * 34, 70), rgb(0xF48FA4));
  c.fill(ellipse(MID, 134, 76, 66), rgb(0xFFB3C1));
  dotEyes(c, 30, 120, 8);
  // The snout goes down first, because the nostrils are painted onto it.
  c.fill(ellipse(MID, 152, 26, 18), rgb(0xF48FA4));
  for (float side : {-1.0f, 1.0f}) c.fill(ellipse(MID + side * 9, 152, 4.5f, 7), rgb(0xB85C72));
  smile(c, 184, 10);
  blush(c, 52, 146);
  bowTie(c, 214, 0x3949AB);
  rim(c);
}

struct Design {
  std::string_view name;
  void (*draw)(Canvas&);
};

// The names must match AVATAR_NAMES. A name listed there but absent here yields no pixels, which
// makes writeAssets stop with an error.
constexpr std::array<Design, 14> DESIGNS = {{{"1", cat},
                                             {"2", bunny},
                                             {"3", fox},
                                             {"4", owl},
                                             {"5", panda},
                                             {"6", koala},
                                             {"7", chick},
                                             {"9", bear},
                                             {"10", dog},
                                             {"11", lion},
                                             {"12", frog},
                                             {"13", penguin},
                                             {"14", mouse},
                                             {"15", pig}}};

}  // namespace

std::vector<uint8_t> makeAvatar(std::string_view name) {
  for (const auto& design : DESIGNS) {
    if (design.name != name) continue;
    // A new canvas for each call means no pixels or clip carry over from another avatar.
    Canvas canvas(AVATAR_SIZE, AVATAR_SIZE);
    design.draw(canvas);
    return canvas.rgba();
  }
  return {};
}

}  // namespace assetgen
