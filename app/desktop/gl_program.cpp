/*
 * Builds a linked shader program from two sources and owns its GL name. Build compiles the vertex
 * stage, then the fragment stage, then links, and each failure deletes what was created so far
 * before returning the driver's log through the error string.
 */
#include "app/desktop/gl_program.h"

#include <vector>

namespace app::desktop {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // At least one zeroed byte is kept, so an object with no log yields an empty string and not a
  // read past the buffer.
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, log.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, log.data());
  }
  return log.data();
}

GLuint Compile(GLenum stage, const char* source, std::string& log) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  log = InfoLog(shader, false);
  glDeleteShader(shader);
  // Zero is never a valid shader name, so callers can test it as failure.
  return 0;
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::Build(const std::string& name, const char* vertexSource,
                                            const char* fragmentSource, std::string& error) {
  std::string log;
  const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, log);
  if (!vertex) {
    error = name + " vertex shader: " + log;
    return nullptr;
  }
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fragment) {
    glDeleteShader(vertex);
    error = name + " fragment shader: " + log;
    return nullptr;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it when the program goes. Both exits below
  // therefore have no shaders left to release.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    error = name + " program: " + InfoLog(program, true);
    glDeleteProgram(program);
    return nullptr;
  }
  return std::unique_ptr<GlProgram>(new GlProgram(program));
}

GlProgram::~GlProgram() {
  glDeleteProgram(id_);
}

}  // namespace app::desktop
