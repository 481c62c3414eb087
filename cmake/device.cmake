renovo_layer(device ${RENOVO_INCLUDE_device})
target_link_libraries(renovo_device PUBLIC renovo_platform PRIVATE SQLite::SQLite3 tomlplusplus::tomlplusplus CURL::libcurl)
