#pragma once
// The front end's classes (main menu, scene loader, loading screen), registered once by
// app/ before any scene loads.

namespace renovo::frontend {

void registerFrontendClasses();

}  // namespace renovo::frontend
