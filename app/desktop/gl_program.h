#pragma once
// GlProgram: a linked OpenGL ES 3.0 shader program (GLSL "#version 300 es"), deleted with it.

#include <GLES3/gl3.h>

#include <memory>
#include <string>

namespace app::desktop {

class GlProgram {
 public:
  // Compiles and links the two stages; on failure returns nullptr and sets `error` to the stage
  // that failed with the driver's log. `name` labels the program in that message.
  static std::unique_ptr<GlProgram> Build(const std::string& name, const char* vertexSource,
                                          const char* fragmentSource, std::string& error);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  GLuint Id() const { return id_; }
  void Use() const { glUseProgram(id_); }
  // The uniform's location; -1 (ignored by glUniform*) when the linker dropped it.
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  explicit GlProgram(GLuint id) : id_(id) {}
  GLuint id_;
};

}  // namespace app::desktop
