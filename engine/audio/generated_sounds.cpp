// The build tree's folder of generated sounds (tools/), compiled in so that a program run
// from the build tree finds them without being told.
namespace renovo::engine {

#ifndef RENOVO_GENERATED_SOUNDS
#define RENOVO_GENERATED_SOUNDS ""
#endif

const char* generatedSoundFolder() { return RENOVO_GENERATED_SOUNDS; }

}  // namespace renovo::engine
