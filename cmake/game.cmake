# The game's own layers only see platform/ headers.
foreach(layer gameplay frontend ads services)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  if(_srcs)
    renovo_layer(${layer} ${RENOVO_INCLUDE_game})
    # What platform/ declares is defined in the engine and device layers: linked, never
    # included, so the include root above stays the only one.
    target_link_libraries(renovo_${layer} INTERFACE "$<LINK_ONLY:renovo_engine>" "$<LINK_ONLY:renovo_device>")
    list(APPEND RENOVO_GAME_LIBS renovo_${layer})
  endif()
endforeach()
# The front end reuses the game's and the ads' code; a static library names what it needs.
if(TARGET renovo_frontend)
  target_link_libraries(renovo_frontend PUBLIC renovo_gameplay renovo_ads renovo_services)
endif()
# The in-house ad client reads the ad service's JSON answers; its views read the ad ids
# from the studio settings.
if(TARGET renovo_ads)
  target_link_libraries(renovo_ads PRIVATE nlohmann_json::nlohmann_json PUBLIC renovo_services)
endif()
