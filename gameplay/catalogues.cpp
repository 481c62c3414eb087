/*
 * Applies the header's generic template lookup to the scene's References.
 */
#include "gameplay/catalogues.hpp"

#include "gameplay/references.hpp"

namespace renovo::gameplay {

TemplateList templatesFor(const References& refs, int listNumber) { return templatesIn(refs, listNumber); }

}  // namespace renovo::gameplay
