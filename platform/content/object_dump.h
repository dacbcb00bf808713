#pragma once
// Dumps of live objects in the content file format: every registered field of every
// component, references as the referenced object's path (null for none), templates and assets
// by name, signal lists as their bindings. A dump of a scene loads back as a scene file.

#include "platform/storage/json.h"

namespace platform {

class Behaviour;
class ContentLookup;
class Scene;
class SceneObject;

// {"type": "Platform", "HaveBonus": true, ...}; "enabled": false only for a disabled one. An
// unregistered component is written with its C++ type name and no fields. `content` knows the
// types and names the assets; an asset it did not load shows as "<unnamed>".
Json DumpComponent(const Behaviour& component, const ContentLookup& content);
// The object and its subtree: name, local transform (rotation as Euler degrees), layer, active
// flag, components and children.
Json DumpObject(const SceneObject& object, const ContentLookup& content);
// {"name": ..., "objects": [...]}, the scene's top-level objects in order.
Json DumpScene(const Scene& scene, const ContentLookup& content);

}  // namespace platform
