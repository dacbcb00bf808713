/*
 * Renders the scene into an offscreen colour texture with a depth buffer, then draws that texture
 * to the window through an edge-blending shader. Each frame calls Bind, draws the scene, and calls
 * Resolve only if Bind returned true. Bind keeps the target between frames and rebuilds it when
 * the size changes; Resolve reads the same texture and size. Neither sets the viewport, so the
 * caller must have it cover the whole drawable from its lower left corner.
 */
#include "app/desktop/edge_smoothing.h"

namespace app::desktop {

namespace {

// One triangle covers the viewport without a vertex buffer: IDs 0, 1 and 2 give the corners
// (-1,-1), (3,-1) and (-1,3). The parts beyond 1 are clipped, and vUv runs from 0 to 1 over what
// is left.
constexpr const char* kVertexShader = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vUv = 0.5 * corner + 0.5;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// After the well-known fast approximate method: the brightness of the four diagonal neighbours
// gives the edge's direction, and two filtered reads along the edge average the pixel with its
// neighbours on it. Where the neighbours hardly differ the pixel is kept. Neighbours are read
// unfiltered, which costs a software renderer a fraction of a filtered read.
constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float Luma(ivec2 pixel) {
  return dot(texelFetch(uScene, pixel, 0).rgb, vec3(0.299, 0.587, 0.114));
}
void main() {
  ivec2 pixel = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uScene, 0) - 1;
  vec3 centre = texelFetch(uScene, pixel, 0).rgb;
  float nw = Luma(clamp(pixel + ivec2(-1, 1), ivec2(0), last));
  float ne = Luma(clamp(pixel + ivec2(1, 1), ivec2(0), last));
  float sw = Luma(clamp(pixel + ivec2(-1, -1), ivec2(0), last));
  float se = Luma(clamp(pixel + ivec2(1, -1), ivec2(0), last));
  float highest = max(max(nw, ne), max(sw, se));
  float lowest = min(min(nw, ne), min(sw, se));
  vec2 along = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  along = clamp(along / (min(abs(along.x), abs(along.y)) + reduce), -4.0, 4.0) * uTexel;
  vec3 smoothed = 0.5 * (texture(uScene, vUv - along * (1.0 / 6.0)).rgb +
                         texture(uScene, vUv + along * (1.0 / 6.0)).rgb);
  fragColor = vec4(highest - lowest < max(0.05, highest * 0.125) ? centre : smoothed, 1.0);
}
)";

}  // namespace

std::unique_ptr<EdgeSmoothing> EdgeSmoothing::Create(std::string& error) {
  std::unique_ptr<EdgeSmoothing> smoothing(new EdgeSmoothing());
  smoothing->program_ = GlProgram::Build("edge smoothing", kVertexShader, kFragmentShader, error);
  if (!smoothing->program_) return nullptr;
  glGenVertexArrays(1, &smoothing->vertexArray_);
  return smoothing;
}

EdgeSmoothing::~EdgeSmoothing() {
  Release();
  glDeleteVertexArrays(1, &vertexArray_);
}

// GL ignores the name 0 in these deletes, so this also works on a target that was never made or is
// already released. The width and height stay, since Bind compares against them.
void EdgeSmoothing::Release() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = color_ = depth_ = 0;
}

bool EdgeSmoothing::Bind(platform::Vec2 sizePixels) {
  const auto width = static_cast<GLsizei>(sizePixels.x);
  const auto height = static_cast<GLsizei>(sizePixels.y);
  if (width != width_ || height != height_) {
    Release();
    // A size refused once is not tried again until the drawable changes.
    width_ = width;
    height_ = height;
    // A drawable without area gets no target: framebuffer_ stays 0, so the window's framebuffer is
    // bound and the result is false.
    if (width > 0 && height > 0) {
      glGenTextures(1, &color_);
      glBindTexture(GL_TEXTURE_2D, color_);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
      // The default minifying filter expects mipmaps, which this texture lacks, and would leave it
      // incomplete. Linear filtering also lets the shader's two reads along an edge mix adjacent
      // pixels.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glBindTexture(GL_TEXTURE_2D, 0);
      glGenRenderbuffers(1, &depth_);
      glBindRenderbuffer(GL_RENDERBUFFER, depth_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
      glGenFramebuffers(1, &framebuffer_);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Release();
    }
  }
  // After a failed check framebuffer_ is 0 again, so this line binds the window in that case.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return framebuffer_ != 0;
}

void EdgeSmoothing::Resolve() const {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The scene may leave these states on. The triangle must replace every pixel, whatever the
  // window's depth buffer holds; callers that need the states must enable them again afterwards.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  program_->Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glUniform1i(program_->Uniform("uScene"), 0);
  glUniform2f(program_->Uniform("uTexel"), 1.0f / static_cast<float>(width_),
              1.0f / static_cast<float>(height_));
  glBindVertexArray(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace app::desktop
