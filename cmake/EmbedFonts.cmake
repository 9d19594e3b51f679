# Embeds the two font faces into the executable at build time, from Debian's font packages
# (fonts-dejavu-core for English, fonts-droid-fallback for Japanese; scripts/setup installs them).
# platform/EmbeddedResources.cpp pulls each file in with the assembler's .incbin, so a 4 MB face
# costs no C++ parsing; the object is rebuilt when a font file changes.
find_file(KESTRUNE_FONT_EN DejaVuSans.ttf
  PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED)
find_file(KESTRUNE_FONT_JP DroidSansFallbackFull.ttf
  PATHS /usr/share/fonts/truetype/droid NO_DEFAULT_PATH REQUIRED)

function(kestrune_embed_fonts target)
  set(source ${CMAKE_SOURCE_DIR}/src/platform/EmbeddedResources.cpp)
  set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_DEFINITIONS "KESTRUNE_FONT_EN_PATH=\"${KESTRUNE_FONT_EN}\";KESTRUNE_FONT_JP_PATH=\"${KESTRUNE_FONT_JP}\""
    OBJECT_DEPENDS "${KESTRUNE_FONT_EN};${KESTRUNE_FONT_JP}")
endfunction()
