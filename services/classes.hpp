#pragma once
// The studio services' classes, registered once by app/ before any scene loads.

namespace renovo::studio {

void registerStudioServiceClasses();

}  // namespace renovo::studio
