# Compiles the GLSL programs into the executable: every src/<subsystem>/shaders/<name>.glsl becomes
# an entry <name> of a generated source file that findEmbeddedShader (platform/gl/EmbeddedShaders.h)
# searches. The step reruns when a shader changes; adding or removing one reruns CMake.
function(kestrune_embed_shaders target)
  file(GLOB_RECURSE shader_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/shaders/*.glsl)
  list(SORT shader_files)
  string(REPLACE ";" "|" shader_list "${shader_files}")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/platform/gl/EmbeddedShaders.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${out} -DINPUTS=${shader_list}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedShadersScript.cmake
    DEPENDS ${shader_files} ${CMAKE_SOURCE_DIR}/cmake/EmbedShadersScript.cmake
    COMMENT "Embedding GLSL programs"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
