renovo_layer(engine ${RENOVO_INCLUDE_engine})
target_link_libraries(renovo_engine PUBLIC renovo_platform PRIVATE nlohmann_json::nlohmann_json)
# Sound output (SDL2_mixer), opened only in window mode.
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
target_link_libraries(renovo_engine PRIVATE PkgConfig::SDL2_MIXER)
# The sounds that tools/ generates into the build tree.
set(RENOVO_GENERATED_SOUNDS_DIR ${PROJECT_BINARY_DIR}/sounds)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/engine/audio/generated_sounds.cpp PROPERTIES
  COMPILE_DEFINITIONS RENOVO_GENERATED_SOUNDS="${RENOVO_GENERATED_SOUNDS_DIR}")
# Physics: Bullet's collision world (the single-precision build).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(renovo_engine PRIVATE PkgConfig::BULLET)
# Window, GL ES 3 and text: SDL2, SDL2_ttf and GLES 3 (pictures decode and encode with stb).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
target_link_libraries(renovo_engine PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::GLESV2)
# A GL ES context with no window (gl/offscreen_context.hpp): the build's pictures of the models.
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
target_link_libraries(renovo_engine PRIVATE PkgConfig::EGL)
# Pictures that tools/ generates into the build tree.
target_compile_definitions(renovo_engine PRIVATE RENOVO_GENERATED_DIR="${PROJECT_BINARY_DIR}/generated")
