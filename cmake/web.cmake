# The browser build (RENOVO_WEB, configured with emcc's CMake toolchain by scripts/web-build):
# the same engine and game for WebAssembly and WebGL 2. Its libraries come from
# scripts/web-libs (RENOVO_WEB_LIBS, pkg-config files in their lib/pkgconfig), the
# header-only ones from the system as they are, and the generated content from a native
# build (RENOVO_NATIVE_BUILD), since the generators run on the build machine.
set(RENOVO_WEB_LIBS "" CACHE PATH "The folder scripts/web-libs built the browser's libraries into")
set(RENOVO_NATIVE_BUILD "" CACHE PATH "A native build folder whose generators made the content")
if(NOT IS_DIRECTORY "${RENOVO_WEB_LIBS}/lib/pkgconfig" OR NOT IS_DIRECTORY "${RENOVO_NATIVE_BUILD}/generated")
  message(FATAL_ERROR "RENOVO_WEB needs RENOVO_WEB_LIBS (scripts/web-libs) and RENOVO_NATIVE_BUILD (a built native tree): use scripts/web-build")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${RENOVO_WEB_LIBS})
set(ENV{PKG_CONFIG_LIBDIR} ${RENOVO_WEB_LIBS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# std::thread needs shared memory (the page is served cross-origin isolated); the game
# catches exceptions.
add_compile_options(-pthread -fexceptions)
# The compiler finds coroutines in std through web/compat/coroutine and says where they
# really are; that is the point of the header.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# The page's JavaScript inside the C++ (EM_ASM) names its arguments $0, $1, ...
list(APPEND RENOVO_WARNINGS -Wno-dollar-in-identifier-extension)
add_link_options(-pthread -fexceptions)

# The system's header-only libraries, through a folder that holds only them: /usr/include
# itself would bring the host's C library in. Before them, the few standard headers that
# emcc's libc++ 13 lacks or lacks parts of (web/compat).
set(_host ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${_host})
foreach(lib nlohmann toml++ glm stb CLI)
  if(NOT EXISTS ${_host}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${_host}/${lib} SYMBOLIC)
  endif()
endforeach()
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/compat)
include_directories(SYSTEM ${_host})

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED)
target_compile_definitions(tomlplusplus::tomlplusplus INTERFACE TOML_HEADER_ONLY=1)
pkg_check_modules(WEB_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
add_library(SQLite::SQLite3 ALIAS PkgConfig::WEB_SQLITE)
