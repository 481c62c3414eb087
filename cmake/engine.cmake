renovo_layer(engine)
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
