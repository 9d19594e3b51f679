# kestrune_compile_in_units(<target> <sources>): the target's files are compiled four to a unit.
# Most of a file's compile time goes to the standard library's, the toolkit's and our own headers
# and the templates they make, which a unit then pays once (about half of the compile time). So
# the names a file keeps to itself (its anonymous namespace, its static functions, its shorthands)
# must differ from those of the other files of its target, and a file that includes the X11
# headers (whose macros, None among them, clash with the game's names) is compiled alone.
function(kestrune_compile_in_units target sources)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 4)
  # g++ warns of a type without linkage used by another within one unit; clang has no such warning.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  foreach(source ${sources})
    file(STRINGS ${source} x11_includes REGEX "^#include <X11/")
    if(x11_includes)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
