renovo_layer(device ${RENOVO_INCLUDE_device})
# libnotify reaches the desktop's notification service over the session bus.
pkg_check_modules(LIBNOTIFY REQUIRED IMPORTED_TARGET libnotify)
target_link_libraries(renovo_device PUBLIC renovo_platform PRIVATE SQLite::SQLite3 tomlplusplus::tomlplusplus PkgConfig::LIBNOTIFY CURL::libcurl
  OpenSSL::SSL OpenSSL::Crypto)
