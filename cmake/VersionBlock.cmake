# Embeds the program's version block in TARGET, with the numbers of the
# project version: on Windows as a VERSIONINFO resource, elsewhere in the
# executable's version section. The generated file is a source of TARGET
# itself, because a static library's unreferenced objects are never linked.
if(WIN32)
  enable_language(RC)
endif()

function(vantreo_embed_version_block TARGET)
  if(WIN32)
    set(Mode --rc)
    set(Output ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_version.rc)
  else()
    set(Mode --source)
    set(Output ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_version.cpp)
  endif()
  set(Tweak ${Vantreo_VERSION_TWEAK})
  if(Tweak STREQUAL "")
    set(Tweak 0)
  endif()
  add_custom_command(
    OUTPUT ${Output}
    COMMAND vantreo-make-version-block ${Mode} ${Output}
            ${Vantreo_VERSION_MAJOR} ${Vantreo_VERSION_MINOR} ${Vantreo_VERSION_PATCH} ${Tweak}
    DEPENDS vantreo-make-version-block
    COMMENT "Generating the version block of ${TARGET}"
    VERBATIM)
  target_sources(${TARGET} PRIVATE ${Output})
endfunction()
