/*
 * Supplies the GLSL for the HUD: one vertex shader for the whole set and a fragment shader
 * assembled for each program. HudFragmentShader joins the version line, a define for each shape
 * code, the shared declarations and distance functions, and the main of the requested program.
 * Shape codes thus come from the C++ side and reach the shaders as macros, while a vertex carries
 * the code that selects the branch. Apart from text and flat fills, edges are computed from signed
 * distances, so shapes stay sharp at any size without textures.
 */
#include "app/desktop/hud_shader.h"

#include <cstddef>
#include <iterator>
#include <string_view>

namespace app::desktop {

namespace {

using platform::SpriteShape;

// Positions are mapped from pixels to clip space with y flipped: on an 800 x 600 screen, (200,
// 150) becomes (-0.5, 0.5). The attribute locations must match those HudRenderer::Create sets up,
// and the outputs must agree in name and type with the inputs in kShared, or the program does not
// link. The shape code is passed flat because integers cannot be interpolated. Depth is a constant
// 0, so the order of drawing alone decides what lies on top.
constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;  // screen pixels, origin top-left
layout(location = 1) in vec2 aLocal;     // 0..1 across the quad, y down
layout(location = 2) in vec2 aSize;      // the quad's size, pixels
layout(location = 3) in vec2 aUv;        // glyph atlas coordinates
layout(location = 4) in vec4 aColor;
layout(location = 5) in int aShape;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vSize;
out vec2 vUv;
out vec4 vColor;
flat out int vShape;
void main() {
  vLocal = aLocal;
  vSize = aSize;
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0,
                     0.0, 1.0);
}
)";

// Distance functions after the usual 2D formulas; negative inside. Icon space spans -1..1 across
// the quad, y up.
constexpr std::string_view kShared = R"(
precision highp float;
in vec2 vLocal;
in vec2 vSize;
in vec2 vUv;
in vec4 vColor;
flat in int vShape;
uniform sampler2D uAtlas;
out vec4 fragColor;

const float kDetailShade = 0.55;

float Box(vec2 p, vec2 halfSize) {
  vec2 d = abs(p) - halfSize;
  return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float RoundBox(vec2 p, vec2 halfSize, float radius) {
  return Box(p, halfSize - radius) - radius;
}
float Segment(vec2 p, vec2 a, vec2 b, float radius) {
  vec2 pa = p - a;
  vec2 ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h) - radius;
}
float Triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
  vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
               vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}
// The side of the line through a and b on which the shape lies is the left one going a to b.
float HalfPlane(vec2 p, vec2 a, vec2 b) {
  vec2 edge = normalize(b - a);
  return dot(p - a, vec2(edge.y, -edge.x));
}
// An arc of a ring around `centre`, opening towards +x by `halfAngle` either side.
float Arc(vec2 p, vec2 centre, float radius, float halfAngle, float thickness) {
  vec2 q = p - centre;
  q = vec2(abs(q.y), q.x);
  vec2 sc = vec2(sin(halfAngle), cos(halfAngle));
  return ((sc.y * q.x > sc.x * q.y) ? length(q - sc * radius) : abs(length(q) - radius)) -
         thickness;
}
float Star(vec2 p, float radius, float innerShare) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= radius;
  vec2 ba = innerShare * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, radius);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

float SpeakerBody(vec2 q) {
  float box = Box(q - vec2(-0.55, 0.0), vec2(0.2, 0.25));
  float cone = max(max(HalfPlane(q, vec2(-0.4, 0.25), vec2(-0.4, -0.25)),
                       HalfPlane(q, vec2(-0.4, -0.25), vec2(0.05, -0.65))),
                   max(HalfPlane(q, vec2(0.05, -0.65), vec2(0.05, 0.65)),
                       HalfPlane(q, vec2(0.05, 0.65), vec2(-0.4, 0.25))));
  return min(box, cone);
}
float Phone(vec2 q) {
  return RoundBox(q, vec2(0.3, 0.62), 0.1);
}
float PhoneScreen(vec2 q) {
  return Box(q - vec2(0.0, 0.05), vec2(0.2, 0.44));
}
float PhoneBuzz(vec2 q) {
  vec2 m = vec2(abs(q.x), q.y);
  return min(Segment(m, vec2(0.5, -0.3), vec2(0.5, 0.3), 0.055),
             Segment(m, vec2(0.72, -0.17), vec2(0.72, 0.17), 0.055));
}

float Coverage(float d) {
  float w = max(fwidth(d), 1e-5);
  return clamp(0.5 - d / w, 0.0, 1.0);
}

)";

// The atlas has a single channel, read here as red. It holds coverage and not colour, so it scales
// the alpha alone and glyph edges blend into whatever is behind them.
constexpr std::string_view kTextMain = R"(
void main() {
  fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// The quad's own outline is the shape here, so no distance is computed and its edges are not
// smoothed. The vUv parameters have no effect in this main, so a corner radius given to such a
// quad is ignored.
constexpr std::string_view kFlatMain = R"(
void main() {
  fragColor = vColor;
}
)";

// One rounded box serves all three shapes: a circle is a box of its radius rounded all the way.
constexpr std::string_view kRoundedMain = R"(
void main() {
  vec2 halfSize = 0.5 * vSize;
  vec2 p = (vLocal - 0.5) * vSize * vec2(1.0, -1.0);  // pixels from the centre, y up
  // A shadow's vUv: the shape's corner radius and the blur, pixels; the quad reaches the blur
  // past the shape. A rounded rectangle's vUv.x: its corner radius.
  bool shadow = vShape == SHAPE_SHADOW;
  float blur = shadow ? max(vUv.y, 1.0) : 0.0;
  vec2 shapeHalf = max(halfSize - blur, vec2(0.0));
  float radius = min(vUv.x, min(shapeHalf.x, shapeHalf.y));
  if (vShape == SHAPE_CIRCLE) {
    radius = min(halfSize.x, halfSize.y);
    shapeHalf = vec2(radius);
  }
  float d = RoundBox(p, shapeHalf, radius);
  float cover = shadow ? 1.0 - smoothstep(-0.5 * blur, blur, d) : Coverage(d);
  fragColor = vec4(vColor.rgb, vColor.a * cover);
}
)";

// Each branch sets d, the signed distance to the icon's outline, and may set detail, a second
// region drawn darker. min joins two parts and max intersects them. The starting values are far
// outside, so a code without a branch draws nothing and an icon without detail keeps one colour.
// The coin's detail is a ring from 0.63 to 0.77 of the radius; the hand's covers a rim 0.07 wide
// inside its outline. Icon space is stretched to the quad, so an icon in a wide quad is widened
// too. Coverage divides by the distance's change per pixel, which keeps edges about one pixel soft
// at any size.
constexpr std::string_view kIconMain = R"(
void main() {
  vec2 halfSize = 0.5 * vSize;
  vec2 p = (vLocal - 0.5) * vSize * vec2(1.0, -1.0);  // pixels from the centre, y up
  vec2 q = p / max(halfSize, vec2(1e-3));              // icon space
  float d = 1.0;
  float detail = 1e5;  // where negative, drawn in the darker shade
  if (vShape == SHAPE_TRIANGLE) {
    d = Triangle(q, vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(0.0, 1.0));
  } else if (vShape == SHAPE_COIN) {
    d = length(q) - 0.96;
    detail = abs(length(q) - 0.7) - 0.07;
  } else if (vShape == SHAPE_CRYSTAL) {
    d = max(max(max(HalfPlane(q, vec2(-0.8, 0.15), vec2(0.0, -0.9)),
                    HalfPlane(q, vec2(0.0, -0.9), vec2(0.8, 0.15))),
                max(HalfPlane(q, vec2(0.8, 0.15), vec2(0.45, 0.65)),
                    HalfPlane(q, vec2(0.45, 0.65), vec2(-0.45, 0.65)))),
            HalfPlane(q, vec2(-0.45, 0.65), vec2(-0.8, 0.15)));
    detail = max(q.x, q.y - 0.15);
  } else if (vShape == SHAPE_SPEAKER) {
    d = min(SpeakerBody(q), min(Arc(q, vec2(0.05, 0.0), 0.38, 0.8, 0.07),
                                Arc(q, vec2(0.05, 0.0), 0.68, 0.8, 0.07)));
  } else if (vShape == SHAPE_SPEAKER_OFF) {
    d = min(SpeakerBody(q), min(Segment(q, vec2(0.35, -0.3), vec2(0.85, 0.3), 0.08),
                                Segment(q, vec2(0.35, 0.3), vec2(0.85, -0.3), 0.08)));
  } else if (vShape == SHAPE_VIBRATE) {
    d = min(Phone(q), PhoneBuzz(q));
    detail = PhoneScreen(q);
  } else if (vShape == SHAPE_VIBRATE_OFF) {
    d = min(min(Phone(q), PhoneBuzz(q)), Segment(q, vec2(-0.85, -0.85), vec2(0.85, 0.85), 0.09));
    detail = max(PhoneScreen(q), -(abs(dot(q, vec2(0.7071, -0.7071))) - 0.16));
  } else if (vShape == SHAPE_PAUSE) {
    vec2 m = vec2(abs(q.x), q.y);
    d = Box(m - vec2(0.35, 0.0), vec2(0.17, 0.65));
  } else if (vShape == SHAPE_PLAY) {
    d = Triangle(q, vec2(-0.5, -0.7), vec2(0.7, 0.0), vec2(-0.5, 0.7));
  } else if (vShape == SHAPE_HAND) {
    float finger = Segment(q, vec2(-0.12, -0.1), vec2(-0.12, 0.75), 0.15);
    float palm = RoundBox(q - vec2(0.1, -0.45), vec2(0.42, 0.38), 0.18);
    float thumb = Segment(q, vec2(-0.35, -0.35), vec2(-0.62, -0.05), 0.13);
    float knuckles = min(length(q - vec2(0.15, -0.05)) - 0.14, length(q - vec2(0.38, -0.1)) - 0.13);
    d = min(min(finger, palm), min(thumb, knuckles));
    detail = -(d + 0.07);
  } else if (vShape == SHAPE_LOCK) {
    float body = RoundBox(q - vec2(0.0, -0.3), vec2(0.55, 0.42), 0.1);
    float shackle = min(Arc(vec2(q.y, -q.x), vec2(0.2, 0.0), 0.32, 1.5708, 0.09),
                        Segment(vec2(abs(q.x), q.y), vec2(0.32, 0.2), vec2(0.32, -0.1), 0.09));
    d = min(body, shackle);
    detail = min(length(q - vec2(0.0, -0.22)) - 0.1, Box(q - vec2(0.0, -0.4), vec2(0.045, 0.13)));
  } else if (vShape == SHAPE_STAR) {
    d = Star(q - vec2(0.0, -0.08), 1.0, 0.45);
  } else if (vShape == SHAPE_SHOP) {
    float bag = RoundBox(q - vec2(0.0, -0.22), vec2(0.72, 0.6), 0.14);
    float handle = Arc(vec2(q.y, -q.x), vec2(0.38, 0.0), 0.32, 1.5708, 0.08);
    d = min(bag, handle);
    float head = Triangle(q, vec2(-0.36, -0.12), vec2(0.36, -0.12), vec2(0.0, 0.28));
    detail = min(head, Box(q - vec2(0.0, -0.38), vec2(0.13, 0.27)));
  } else if (vShape == SHAPE_TASKS) {
    float board = RoundBox(q - vec2(0.0, -0.1), vec2(0.62, 0.8), 0.14);
    float clip = RoundBox(q - vec2(0.0, 0.72), vec2(0.3, 0.16), 0.07);
    d = min(board, clip);
    detail = min(min(Segment(q, vec2(-0.34, -0.08), vec2(-0.1, -0.34), 0.1),
                     Segment(q, vec2(-0.1, -0.34), vec2(0.36, 0.22), 0.1)),
                 clip + 0.04);
  } else if (vShape == SHAPE_SKILLS) {
    d = min(Triangle(q, vec2(0.28, 0.98), vec2(-0.58, -0.12), vec2(0.14, -0.12)),
            Triangle(q, vec2(-0.16, 0.1), vec2(0.58, 0.1), vec2(-0.26, -0.98)));
  } else if (vShape == SHAPE_SPEED) {
    d = min(Triangle(q, vec2(-0.92, -0.62), vec2(0.02, 0.0), vec2(-0.92, 0.62)),
            Triangle(q, vec2(-0.04, -0.62), vec2(0.9, 0.0), vec2(-0.04, 0.62)));
  } else if (vShape == SHAPE_CLOSE) {
    d = min(Segment(q, vec2(-0.55, -0.55), vec2(0.55, 0.55), 0.15),
            Segment(q, vec2(-0.55, 0.55), vec2(0.55, -0.55), 0.15));
  } else if (vShape == SHAPE_CHECK) {
    d = min(Segment(q, vec2(-0.62, 0.02), vec2(-0.16, -0.46), 0.15),
            Segment(q, vec2(-0.16, -0.46), vec2(0.66, 0.52), 0.15));
  }
  vec3 rgb = mix(vColor.rgb, vColor.rgb * kDetailShade, Coverage(detail));
  fragColor = vec4(rgb, vColor.a * Coverage(d));
}
)";

// Pairs the macro a shader tests with the number the vertices carry for that shape.
struct ShapeName {
  const char* macro;
  int32_t code;
};

}  // namespace

const char* HudVertexShader() {
  // The string literal lives as long as the process, so callers may keep the pointer without
  // copying the text.
  return kVertexShader;
}

// The result is a new string on each call. A caller that passes its c_str() on to GlProgram::Build
// must keep the string alive until the build returns, as HudRenderer::Create does with a local
// variable.
std::string HudFragmentShader(HudProgram program) {
  // A shape tested in one of the mains needs its row here, otherwise the macro is an undeclared
  // name and that program fails to compile. The codes come from HudShapeCode and the two
  // constants, the same sources HudRenderer uses for its vertices, so both sides agree even if the
  // numbers change. The whole table goes into each program, whether or not its main uses a given
  // name.
  const ShapeName names[] = {
      {"SHAPE_TEXT", kHudTextShape},
      {"SHAPE_RECTANGLE", HudShapeCode(SpriteShape::kRectangle)},
      {"SHAPE_ROUNDED_RECTANGLE", HudShapeCode(SpriteShape::kRoundedRectangle)},
      {"SHAPE_CIRCLE", HudShapeCode(SpriteShape::kCircle)},
      {"SHAPE_TRIANGLE", HudShapeCode(SpriteShape::kTriangle)},
      {"SHAPE_COIN", HudShapeCode(SpriteShape::kCoin)},
      {"SHAPE_CRYSTAL", HudShapeCode(SpriteShape::kCrystal)},
      {"SHAPE_SPEAKER", HudShapeCode(SpriteShape::kSpeaker)},
      {"SHAPE_SPEAKER_OFF", HudShapeCode(SpriteShape::kSpeakerOff)},
      {"SHAPE_VIBRATE", HudShapeCode(SpriteShape::kVibrate)},
      {"SHAPE_VIBRATE_OFF", HudShapeCode(SpriteShape::kVibrateOff)},
      {"SHAPE_PAUSE", HudShapeCode(SpriteShape::kPause)},
      {"SHAPE_PLAY", HudShapeCode(SpriteShape::kPlay)},
      {"SHAPE_HAND", HudShapeCode(SpriteShape::kHand)},
      {"SHAPE_LOCK", HudShapeCode(SpriteShape::kLock)},
      {"SHAPE_STAR", HudShapeCode(SpriteShape::kStar)},
      {"SHAPE_SHOP", HudShapeCode(SpriteShape::kShop)},
      {"SHAPE_TASKS", HudShapeCode(SpriteShape::kTasks)},
      {"SHAPE_SKILLS", HudShapeCode(SpriteShape::kSkills)},
      {"SHAPE_SPEED", HudShapeCode(SpriteShape::kSpeed)},
      {"SHAPE_CLOSE", HudShapeCode(SpriteShape::kClose)},
      {"SHAPE_CHECK", HudShapeCode(SpriteShape::kCheck)},
      {"SHAPE_SHADOW", kHudShadowShape},
  };
  // GLSL requires the version directive before anything but comments and blank space, so it is
  // written here and kShared does not carry one.
  std::string source = "#version 300 es\n";
  for (const ShapeName& name : names) {
    // Each row becomes one line: if the coin's code were 7, it would read "#define SHAPE_COIN 7".
    // The line break is needed because a directive runs to the end of its line.
    source += "#define " + std::string(name.macro) + " " + std::to_string(name.code) + "\n";
  }
  // The defines come before the mains that use them, and the shared inputs and functions before
  // the mains that call them, because GLSL needs a name declared ahead of its use.
  source += kShared;
  constexpr std::string_view kMains[] = {kTextMain, kFlatMain, kRoundedMain, kIconMain};
  // This catches a program added without a main, but it compares counts alone. Two mains swapped
  // in the array would still compile and would draw with the wrong shader, so the order has to be
  // kept by hand.
  static_assert(std::size(kMains) == std::size(kHudPrograms), "a main for each program, in order");
  source += kMains[static_cast<size_t>(program)];
  return source;
}

}  // namespace app::desktop
