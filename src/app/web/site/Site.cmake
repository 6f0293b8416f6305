# Site.cmake — the browser build's site, included by the top CMakeLists.txt when MORVALON_WEB is on:
#   - the two DejaVu fonts cut down to the characters of the game's texts (fonts.py subset), and
#     the check that they draw every one of them as the whole fonts do (fonts.py check): the build
#     fails when a text needs a character they lack;
#   - the icons drawn by the game's icon tool (morvalon_icons, under node): the favicon, the
#     touch icon and the web app manifest's two;
#   - the site in MORVALON_WEB_SITE (site.js): the page, the program's files and the icons with
#     their content's hash in their names, precompressed beside themselves.
set(MORVALON_WEB_FONTS "/usr/share/fonts/truetype/dejavu" CACHE PATH
    "The folder of the whole DejaVuSans.ttf and DejaVuSans-Bold.ttf the web build's fonts are cut from")
set(MORVALON_WEB_FONT_DIR "/usr/share/fonts/truetype/dejavu")  # as in platform/render/Renderer.h
set(MORVALON_WEB_PYTHON "/usr/bin/python3" CACHE FILEPATH "The python with fontTools (Debian's python3-fonttools)")
set(MORVALON_WEB_SITE "${CMAKE_CURRENT_BINARY_DIR}/site" CACHE PATH
    "Where the site is put together: the folder holds the site and nothing else")
# node, as Emscripten's toolchain found it (without the options it adds, which a newer node refuses)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "The web build needs node (Emscripten's toolchain found none)")
endif()
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 MORVALON_WEB_NODE)

set(site_tools ${PROJECT_SOURCE_DIR}/src/app/web/site)
set(page_dir ${PROJECT_SOURCE_DIR}/src/app/web/page)

# ---- the fonts -------------------------------------------------------------------------------
set(fonts_dir ${CMAKE_CURRENT_BINARY_DIR}/fonts)
set(fonts ${fonts_dir}/DejaVuSans.ttf ${fonts_dir}/DejaVuSans-Bold.ttf)
set(whole_fonts ${MORVALON_WEB_FONTS}/DejaVuSans.ttf ${MORVALON_WEB_FONTS}/DejaVuSans-Bold.ttf)
set(texts --assets ${PROJECT_SOURCE_DIR}/assets --sources ${PROJECT_SOURCE_DIR}/src --page ${page_dir})
file(GLOB_RECURSE text_files CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/assets/* ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h ${page_dir}/*)
add_custom_command(OUTPUT ${fonts}
  COMMAND ${MORVALON_WEB_PYTHON} ${site_tools}/fonts.py subset --fonts ${MORVALON_WEB_FONTS} --out ${fonts_dir} ${texts}
  DEPENDS ${site_tools}/fonts.py ${text_files} ${whole_fonts}
  COMMENT "Cutting the fonts down to the characters of the game's texts"
  VERBATIM)
# a check of its own, with a stamp: a failed check fails every build until it passes
add_custom_command(OUTPUT ${fonts_dir}/checked
  COMMAND ${MORVALON_WEB_PYTHON} ${site_tools}/fonts.py check --fonts ${fonts_dir} --full ${MORVALON_WEB_FONTS} ${texts}
  COMMAND ${CMAKE_COMMAND} -E touch ${fonts_dir}/checked
  DEPENDS ${site_tools}/fonts.py ${text_files} ${fonts}
  COMMENT "Checking that the fonts draw every text of the game"
  VERBATIM)
add_custom_target(morvalon_web_fonts DEPENDS ${fonts_dir}/checked)
add_dependencies(morvalon morvalon_web_fonts)
target_link_options(morvalon PRIVATE
  "SHELL:--preload-file ${fonts_dir}/DejaVuSans.ttf@${MORVALON_WEB_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts_dir}/DejaVuSans-Bold.ttf@${MORVALON_WEB_FONT_DIR}/DejaVuSans-Bold.ttf")
set_property(TARGET morvalon APPEND PROPERTY LINK_DEPENDS ${fonts})

# ---- the icons -------------------------------------------------------------------------------
# name in the site -> size: the browser tab's, the home screen's on iOS, the manifest's two
set(icons favicon.png=32 apple-touch-icon.png=180 icon-192.png=192 icon-512.png=512)
set(icons_dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(icon_sizes)
set(icon_pictures)
set(icon_files)
foreach(icon IN LISTS icons)
  string(REPLACE "=" ";" pair ${icon})
  list(GET pair 0 name)
  list(GET pair 1 size)
  list(APPEND icon_sizes ${size})
  list(APPEND icon_pictures ${icons_dir}/${size}x${size}/apps/morvalon.png)
  list(APPEND icon_files --file ${name}=${icons_dir}/${size}x${size}/apps/morvalon.png)
endforeach()
add_custom_command(OUTPUT ${icon_pictures}
  COMMAND ${MORVALON_WEB_NODE} $<TARGET_FILE:morvalon_icons> ${PROJECT_SOURCE_DIR}/assets ${icons_dir} ${icon_sizes}
  DEPENDS morvalon_icons ${MORVALON_TEMPLATE_FILES}
  COMMENT "Drawing the site's icons from the first skin's planet"
  VERBATIM)

# ---- the site --------------------------------------------------------------------------------
file(GLOB page_files CONFIGURE_DEPENDS ${page_dir}/*)
set(program_dir $<TARGET_FILE_DIR:morvalon>)
# every build: site.js is quick when little changed (a hashed file already there is not
# compressed again), and a site folder emptied by hand is whole again after the next build
add_custom_target(morvalon_site ALL
  COMMAND ${MORVALON_WEB_NODE} ${site_tools}/site.js --out ${MORVALON_WEB_SITE} --page ${page_dir}
          --file morvalon.js=${program_dir}/morvalon.js --file morvalon.wasm=${program_dir}/morvalon.wasm
          --file morvalon.data=${program_dir}/morvalon.data ${icon_files}
  DEPENDS ${site_tools}/site.js ${page_files} ${icon_pictures}
  COMMENT "Putting the site together in ${MORVALON_WEB_SITE}"
  VERBATIM)
add_dependencies(morvalon_site morvalon)
