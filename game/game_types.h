#pragma once
// The game's types that content may name: its behaviours, their data types and enumerations.

namespace platform {
class TypeRegistry;
}

namespace game {

// Registers every game type into `types`, which must already hold the engine's types
// (platform::RegisterPlatformTypes); call once per registry.
void RegisterGameTypes(platform::TypeRegistry& types);

}  // namespace game
