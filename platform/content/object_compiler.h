#pragma once
// ObjectCompiler: reads the objects of one content file into plans, checking every component
// type, field, template and override as it goes; references are checked by the context once
// the file is read.

#include "platform/content/compile_context.h"
#include "platform/content/object_plan.h"
#include "platform/storage/json.h"

#include <optional>
#include <string>

namespace platform {

class ContentTemplate;

// Gives the compiler a template by name, read and checked first when needed.
class TemplateSource {
 public:
  virtual ~TemplateSource() = default;
  // The checked template, or nullptr with `error` set: an unknown name or a cycle (located at
  // `site`), or the message of an error inside the template's own file.
  virtual const ContentTemplate* Require(const std::string& name, const CompileContext& site,
                                         std::string& error) = 0;
};

class ObjectCompiler {
 public:
  // The context's outline receives every object read.
  ObjectCompiler(CompileContext& context, TemplateSource& templates)
      : context_(context), templates_(templates) {}

  // Reads one object, plain or a template instance, below `parentPath` ("" for the file's top
  // level). `index` locates an object without a name in messages; `defaultName` names an
  // object that gives none (a template's root), else "name" is required.
  std::optional<std::string> Compile(const Json& json, const std::string& parentPath, size_t index,
                                     ObjectPlan& out, const std::string& defaultName = {});

 private:
  std::optional<std::string> CompilePlain(const Json& json, const std::string& parentPath,
                                          const std::string& defaultName, ObjectPlan& out);
  std::optional<std::string> CompileName(const Json& json, const std::string& defaultName,
                                         std::string& out);
  std::optional<std::string> CompileTransform(const Json& json, ObjectPlan& out);
  std::optional<std::string> CompileComponents(const Json& json, ObjectPlan& out);
  std::optional<std::string> CompileChildren(const Json& json, const std::string& path,
                                             ObjectPlan& out);
  std::optional<std::string> CompileInstance(const Json& json, const std::string& path,
                                             ObjectPlan& out);
  std::optional<std::string> CompileOverrides(const Json& json, const std::string& path,
                                              ObjectPlan& out);

  CompileContext& context_;
  TemplateSource& templates_;
};

}  // namespace platform
