# In a browser, device/web/ has the HTTP client on the page's fetch and links through
# window.open; the desktop's libcurl, OpenSSL and libnotify are not there.
set(RENOVO_DESKTOP_ONLY curl_http_client.cpp ca_store.cpp libnotify_sink.cpp)
renovo_layer(device ${RENOVO_INCLUDE_device})
if(RENOVO_WEB)
  target_link_libraries(renovo_device PUBLIC renovo_platform PRIVATE SQLite::SQLite3 tomlplusplus::tomlplusplus)
  # emcc's fetch and its IndexedDB file system, where the data folder lives.
  target_link_options(renovo_device INTERFACE -sFETCH=1 -lidbfs.js)
else()
  # libnotify reaches the desktop's notification service over the session bus.
  pkg_check_modules(LIBNOTIFY REQUIRED IMPORTED_TARGET libnotify)
  target_link_libraries(renovo_device PUBLIC renovo_platform PRIVATE SQLite::SQLite3 tomlplusplus::tomlplusplus PkgConfig::LIBNOTIFY CURL::libcurl
    OpenSSL::SSL OpenSSL::Crypto)
endif()
