#pragma once
// The engine's own types that content may name: HUD widgets, audio, colliders and bodies,
// rendering and animation.

namespace platform {

class TypeRegistry;

// Registers every engine type into `types`; call once per registry, before the game's types.
void RegisterPlatformTypes(TypeRegistry& types);

}  // namespace platform
