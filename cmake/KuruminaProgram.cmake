# One library from one folder: every source in it, the folder as its include path.
# A new file joins its library by the folder it is put in; no list of names to keep.
#   kurumina_folder_library(<target> <folder> <libraries it links>...)
function(kurumina_folder_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${folder})
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()

# One program of the pair, from the folder layout alone:
#   logic/    the logic library over Qt Core and the common library only (so no widget can creep in)
#   windows/  the window library, with the SVG pictures of images/ as resources under /<short name>
#   main.cpp  the executable
#   kurumina_add_program(<executable> <short name> [LIBRARIES <extra libraries of the windows>])
function(kurumina_add_program executable short)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})

  kurumina_folder_library(kurumina_${short}_logic ${dir}/logic kurumina_common)
  kurumina_folder_library(kurumina_${short}_ui ${dir}/windows kurumina_${short}_logic kurumina_common_ui ${ARG_LIBRARIES})
  if(KURUMINA_PCH)
    target_precompile_headers(kurumina_${short}_logic REUSE_FROM kurumina_common)
    target_precompile_headers(kurumina_${short}_ui REUSE_FROM kurumina_common_ui)
  endif()
  file(GLOB images CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/images/*.svg)
  if(images)
    qt_add_resources(kurumina_${short}_ui ${short}_images PREFIX /${short} FILES ${images})
  endif()

  add_executable(${executable} main.cpp)
  target_link_libraries(${executable} PRIVATE kurumina_${short}_ui)
  install(TARGETS ${executable} RUNTIME DESTINATION bin)
endfunction()
