# One library per layer of the program. A layer's sources are every .cpp and .h below its folder,
# found again whenever a file is added or removed (no list to keep). A layer whose folder holds
# no source yet is an interface library, so the layers above it can already name it.
#
#   vorso_layer(core DEPENDS vorso_schema vorso_platform)
#
# makes the target vorso_core from core/ and links it to the layers it may use. A layer links
# only the layers below it: a call from a lower layer into a higher one does not link.
function(vorso_layer layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS;EXCLUDE")
  set(target vorso_${layer})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(pattern IN LISTS arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${arg_DEPENDS})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    add_library(${target} INTERFACE ${sources})
    target_link_libraries(${target} INTERFACE ${arg_DEPENDS})
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()
