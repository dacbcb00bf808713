/*
 * Holds the GLSL sources for three passes and joins the ones that come in pieces. The shadow pass
 * writes casters as 1 into a map, the mesh pass lights vertices and lets receivers subtract the
 * share that map covers, and the sky pass fills the screen down to the horizon. The mesh and
 * shadow vertex stages share one block of position and model inputs. The mesh and sky passes
 * compute the same gradient, so a fully fogged mesh melts into the sky behind it; change both
 * together.
 */
#include "app/desktop/scene_shaders.h"

namespace app::desktop {

namespace {

// The vertex's position and the instance's model matrix, which both passes read.
constexpr const char* kPositionAndModel = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
)";

// The mesh stages share their inputs; SHADOWS (defined in both or neither) adds the lookup.
constexpr const char* kMeshVertex = R"(
layout(location = 1) in vec3 aNormal;
layout(location = 6) in vec3 aNormalMatrix0;
layout(location = 7) in vec3 aNormalMatrix1;
layout(location = 8) in vec3 aNormalMatrix2;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec4 aFlash;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;  // the way the light travels, unit length
uniform vec3 uLightColor;      // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;        // start and end distances
uniform vec3 uSkyTop;
uniform float uSkyHorizon;     // share of the screen's height from the top
uniform float uShadowStrength;
uniform mat4 uShadowMatrix;    // world to shadow map coordinates, 0..1 across
// The colour in full light, and what full shadow takes from it.
out vec4 vLit;
#ifdef SHADOWS
out vec3 vShadowLoss;
out vec2 vShadowCoord;
#endif
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vec3 normal = normalize(mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) * aNormal);
  gl_Position = uViewProjection * world;

  float diffuse = max(dot(normal, -uLightDirection), 0.0);
  vec3 ambient = aColor.rgb * uAmbient * (0.85 + 0.15 * normal.y);
  vec3 direct = aColor.rgb * uLightColor * diffuse;
  float fromTop = 0.5 - 0.5 * gl_Position.y / gl_Position.w;
  vec3 sky = mix(uSkyTop, uFogColor, smoothstep(0.0, max(uSkyHorizon, 1e-4), fromTop));
  float clearness = clamp((uFogRange.y - length(world.xyz - uCameraPosition)) /
                          max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
  // Lit, then flashed, then fogged: each a mix, so the shadow's share scales through them.
  float kept = clearness * (1.0 - aFlash.a);
  vLit = vec4(mix(sky, mix(ambient + direct, aFlash.rgb, aFlash.a), clearness), aColor.a);
#ifdef SHADOWS
  vShadowLoss = direct * uShadowStrength * kept;
  vShadowCoord = (uShadowMatrix * world).xy;
#endif
}
)";

// The loss was already scaled by flash and fog at the vertex, so a plain subtraction gives the
// shadowed colour. With direct light 0.5, strength 0.6 and kept 0.4 the loss is 0.12, and a
// filtered cover of 0.5 takes 0.06 away.
constexpr const char* kMeshFragment = R"(
precision highp float;
in vec4 vLit;
#ifdef SHADOWS
in vec3 vShadowLoss;
in vec2 vShadowCoord;
uniform sampler2D uShadowMap;
#endif
out vec4 fragColor;
void main() {
#ifdef SHADOWS
  fragColor = vec4(vLit.rgb - vShadowLoss * texture(uShadowMap, vShadowCoord).r, vLit.a);
#else
  fragColor = vLit;
#endif
}
)";

// Carries no version line, since ShadowVertexShader puts one and the shared inputs in front.
constexpr const char* kShadowVertex = R"(
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) *
                vec4(aPosition, 1.0);
}
)";

// Overlapping casters write the same 1, so their drawing order does not matter and no depth is
// needed to tell them apart.
constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() {
  fragColor = vec4(1.0);
}
)";

// Built from gl_VertexID alone, so the draw needs six vertices and no attributes. With a horizon
// of 0.6 the lower edge lies at y = 1 - 1.2 = -0.2. Depth equals w, which puts the sky on the far
// plane, behind the meshes.
constexpr const char* kSkyVertex = R"(#version 300 es
uniform float uSkyHorizon;
out float vFromTop;
void main() {
  // Two triangles over the top of the screen down to the horizon; below it the sky is the fog
  // colour the screen was cleared to.
  vec2 corner = vec2(float(gl_VertexID == 1 || gl_VertexID >= 4), float(gl_VertexID >= 2 && gl_VertexID != 4));
  vFromTop = corner.y * min(uSkyHorizon, 1.0);
  gl_Position = vec4(corner.x * 2.0 - 1.0, 1.0 - 2.0 * vFromTop, 1.0, 1.0);
}
)";

// The lower bound on the horizon keeps smoothstep's two edges apart; with equal edges its result
// is undefined.
constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in float vFromTop;
uniform vec3 uSkyTop;
uniform vec3 uFogColor;
uniform float uSkyHorizon;
out vec4 fragColor;
void main() {
  fragColor = vec4(mix(uSkyTop, uFogColor, smoothstep(0.0, max(uSkyHorizon, 1e-4), vFromTop)),
                   1.0);
}
)";

}  // namespace

// The version line must come first, and the define before the blocks it switches. Pass the same
// flag to MeshFragmentShader: a shadowed fragment stage reads outputs that the plain vertex stage
// does not declare, and the program would not link.
std::string MeshVertexShader(bool shadows) {
  return std::string("#version 300 es\n") + (shadows ? "#define SHADOWS 1\n" : "") +
         kPositionAndModel + kMeshVertex;
}
std::string MeshFragmentShader(bool shadows) {
  return std::string("#version 300 es\n") + (shadows ? "#define SHADOWS 1\n" : "") + kMeshFragment;
}
std::string ShadowVertexShader() {
  return std::string("#version 300 es\n") + kPositionAndModel + kShadowVertex;
}
const char* ShadowFragmentShader() {
  return kShadowFragment;
}
const char* SkyVertexShader() {
  return kSkyVertex;
}
const char* SkyFragmentShader() {
  return kSkyFragment;
}

}  // namespace app::desktop
