#pragma once
// The engine's own component classes (colliders, renderers, UI, ...) and resource loaders
// register here, once per process, so scene files can name them before any instance exists.
namespace renovo::engine {

void registerBuiltinClasses();

// One per subsystem, each in its own folder.
void registerPhysicsClasses();
void registerRenderingClasses();
void registerUiClasses();
void registerAnimationClasses();
void registerAudioClasses();
void registerInputClasses();

}  // namespace renovo::engine
