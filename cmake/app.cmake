# app/ holds the run modes and main; its folders the script runner (script/), the
# inspection commands (inspect/) and what is drawn over the game (overlay/).
file(GLOB_RECURSE _app_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp)
list(REMOVE_ITEM _app_srcs ${CMAKE_CURRENT_SOURCE_DIR}/app/main.cpp)
# app/web/ holds the browser's frame loop.
if(NOT RENOVO_WEB)
  list(FILTER _app_srcs EXCLUDE REGEX "/app/web/")
endif()
add_library(renovo_app STATIC ${_app_srcs})
target_include_directories(renovo_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(renovo_app PRIVATE ${RENOVO_WARNINGS})
target_link_libraries(renovo_app PUBLIC ${RENOVO_GAME_LIBS} renovo_engine renovo_device
  PRIVATE nlohmann_json::nlohmann_json tomlplusplus::tomlplusplus)

add_executable(renovo app/main.cpp)
target_compile_options(renovo PRIVATE ${RENOVO_WARNINGS})
target_link_libraries(renovo PRIVATE renovo_app)
# The game finds its content beside the executable's source tree unless told otherwise; in
# a browser, where the page's file system has it.
if(RENOVO_WEB)
  target_compile_definitions(renovo_app PRIVATE RENOVO_CONTENT_DIR="/content")
else()
  target_compile_definitions(renovo_app PRIVATE RENOVO_CONTENT_DIR="${CMAKE_CURRENT_SOURCE_DIR}/content")
endif()
