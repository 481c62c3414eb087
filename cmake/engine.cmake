renovo_layer(engine)
target_link_libraries(renovo_engine PUBLIC renovo_platform PRIVATE nlohmann_json::nlohmann_json)
