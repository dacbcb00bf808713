#pragma once
// The scene's shaders (GLSL "#version 300 es"). Meshes are drawn instanced: each instance
// carries its model matrix, normal matrix, colour and flash as vertex attributes at the
// locations below, so one draw covers every part of one shape, detail and slot.
//
// The mesh shader lights each vertex with one directional light and an ambient colour a little
// brighter on surfaces facing up, mixes in the instance's flash and fades into the sky colour
// behind it with distance; a software renderer spends most of a frame per pixel, so each pixel
// of a shadow receiver only reads the shadow map's cover at its point (in the variant with
// shadows) and takes that share of the direct light away.

#include <GLES3/gl3.h>

#include <string>

namespace app::desktop {

inline constexpr GLuint kPositionAttribute = 0;
inline constexpr GLuint kNormalAttribute = 1;
inline constexpr GLuint kModelAttribute = 2;         // four columns: 2..5
inline constexpr GLuint kNormalMatrixAttribute = 6;  // three columns: 6..8
inline constexpr GLuint kColorAttribute = 9;
inline constexpr GLuint kFlashAttribute = 10;

// With `shadows`, the variant for receivers, which reads the shadow map.
std::string MeshVertexShader(bool shadows);
std::string MeshFragmentShader(bool shadows);
// The casters' cover, seen from the light.
std::string ShadowVertexShader();
const char* ShadowFragmentShader();
// A triangle over the whole screen at the far plane, coloured by the sky's gradient.
const char* SkyVertexShader();
const char* SkyFragmentShader();

}  // namespace app::desktop
