#pragma once
// The headless runner's script: one command per line, '#' starts a comment.
//
//   frames N                    step N frames
//   seconds S                   step until S seconds of scaled game time have passed
//   tap X Y                     the primary touch goes down and up at screen pixel X, Y
//   tap-world X Y Z             a tap at the screen point of that world position
//   drag X1 Y1 X2 Y2 FRAMES     press at the first point, move evenly, release at the second
//   drag-world X1 Y1 Z1 X2 Y2 Z2 FRAMES
//                               a drag between the screen points of two world positions
//   hold-world X1 Y1 Z1 X2 Y2 Z2 FRAMES
//                               the same drag without the release: the touch stays down
//   release                     lets go of a touch held down, where it is
//   press PATH                  click the HUD button on the object at PATH
//   call TARGET OPERATION [ARG] TARGET is a component type (the first active one) or
//                               object/path:Type; OPERATION a registered operation
//   app-pause | app-resume      the application's pause hook
//   quit                        the quit hook, then the run ends
//   dump FILE                   write a state dump to FILE

#include "platform/core/math.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

struct FramesCommand {
  int frames;
};
struct SecondsCommand {
  double seconds;
};
struct TapCommand {
  platform::Vec2 pixels;
};
struct TapWorldCommand {
  platform::Vec3 world;
};
struct DragCommand {
  platform::Vec2 from;
  platform::Vec2 to;
  int frames;
};
struct DragWorldCommand {
  platform::Vec3 from;
  platform::Vec3 to;
  int frames;
  bool release;  // false for hold-world
};
struct ReleaseCommand {};
struct PressCommand {
  std::string path;
};
struct CallCommand {
  std::string target;  // "Type" or "object/path:Type"
  std::string operation;
  std::optional<std::string> argument;
};
struct AppPauseCommand {
  bool paused;
};
struct QuitCommand {};
struct DumpCommand {
  std::string file;
};

using Command = std::variant<FramesCommand, SecondsCommand, TapCommand, TapWorldCommand,
                             DragCommand, DragWorldCommand, ReleaseCommand, PressCommand,
                             CallCommand, AppPauseCommand, QuitCommand, DumpCommand>;

struct ScriptLine {
  int number;  // 1-based line in the file
  Command command;
};

struct Script {
  std::vector<ScriptLine> lines;
};

// Parses script text; on error returns "<name>:<line>: <what was expected>".
std::variant<Script, std::string> ParseScript(const std::string& text, const std::string& name);

}  // namespace app
