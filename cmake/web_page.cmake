# The browser build's output: renovo.js, its .wasm and worker, renovo.data (the content:
# content/ and what the native build generated, where the engine looks for them) and the
# page (web/page), side by side in the build folder.
set(_native ${RENOVO_NATIVE_BUILD})
target_link_options(renovo PRIVATE
  # Growing memory shared with threads costs some speed in the JavaScript glue, which the
  # game hardly runs; a phone may not give a quarter gigabyte more up front.
  -sALLOW_MEMORY_GROWTH=1 -Wno-pthreads-mem-growth -sINITIAL_MEMORY=268435456 -sTOTAL_STACK=5242880
  # The workers the game starts (scene builds, picture decoding) exist before main, so
  # starting a thread never waits for the page to make one.
  -sPTHREAD_POOL_SIZE=8
  -sEXIT_RUNTIME=0 -sENVIRONMENT=web,worker
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','ccall']"
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/emcc_library.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${_native}/generated@/generated"
  "SHELL:--preload-file ${_native}/sounds@/sounds"
  # The game's text is set in DejaVu, found where Debian puts it.
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
set_target_properties(renovo PROPERTIES SUFFIX ".js")
foreach(file index.html renovo-page.js renovo-page.css)
  configure_file(${PROJECT_SOURCE_DIR}/web/page/${file} ${PROJECT_BINARY_DIR}/${file} COPYONLY)
endforeach()
