# The build's own off-screen pictures need EGL, which a browser does not have.
set(RENOVO_DESKTOP_ONLY render/gl/offscreen_context.cpp)
renovo_layer(engine ${RENOVO_INCLUDE_engine})
target_link_libraries(renovo_engine PUBLIC renovo_platform PRIVATE nlohmann_json::nlohmann_json)
# Sound output (SDL2_mixer), opened only in window mode.
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
target_link_libraries(renovo_engine PRIVATE PkgConfig::SDL2_MIXER)
# The sounds that tools/ generates into the build tree.
# In a browser they are where the page's file system has them (cmake/web_page.cmake).
set(RENOVO_GENERATED_SOUNDS_DIR ${PROJECT_BINARY_DIR}/sounds)
set(_sounds_dir ${RENOVO_GENERATED_SOUNDS_DIR})
set(_generated_dir ${PROJECT_BINARY_DIR}/generated)
if(RENOVO_WEB)
  set(_sounds_dir /sounds)
  set(_generated_dir /generated)
endif()
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/engine/audio/generated_sounds.cpp PROPERTIES
  COMPILE_DEFINITIONS RENOVO_GENERATED_SOUNDS="${_sounds_dir}")
# Physics: Bullet's collision world (the single-precision build).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(renovo_engine PRIVATE PkgConfig::BULLET)
# Window, GL ES 3 and text: SDL2, SDL2_ttf and GLES 3 (pictures decode and encode with stb).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
target_link_libraries(renovo_engine PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::GLESV2)
if(RENOVO_WEB)
  # WebGL 2 is GL ES 3.
  target_link_options(renovo_engine INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
else()
  # A GL ES context with no window (gl/offscreen_context.hpp): the build's pictures of the models.
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  target_link_libraries(renovo_engine PRIVATE PkgConfig::EGL)
endif()
# Pictures that tools/ generates into the build tree.
target_compile_definitions(renovo_engine PRIVATE RENOVO_GENERATED_DIR="${_generated_dir}")
