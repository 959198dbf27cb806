# One program of the pair, from the folder layout alone:
#   logic/    the logic library over Qt Core and the common library only (so no widget can creep in)
#   windows/  the window library, with the SVG pictures of images/ as resources under /<short name>
#   main.cpp  the executable
# A new file joins its library by the folder it is put in; no list of names to keep.
#   kurumina_add_program(<executable> <short name> [LIBRARIES <extra libraries of the windows>])
function(kurumina_add_program executable short)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})

  file(GLOB logic_sources CONFIGURE_DEPENDS ${dir}/logic/*.cpp ${dir}/logic/*.h)
  add_library(kurumina_${short}_logic STATIC ${logic_sources})
  target_include_directories(kurumina_${short}_logic PUBLIC ${dir}/logic)
  target_link_libraries(kurumina_${short}_logic PUBLIC kurumina_common)

  file(GLOB ui_sources CONFIGURE_DEPENDS ${dir}/windows/*.cpp ${dir}/windows/*.h)
  file(GLOB images CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/images/*.svg)
  add_library(kurumina_${short}_ui STATIC ${ui_sources})
  target_include_directories(kurumina_${short}_ui PUBLIC ${dir}/windows)
  target_link_libraries(kurumina_${short}_ui PUBLIC kurumina_${short}_logic kurumina_common_ui ${ARG_LIBRARIES})
  if(images)
    qt_add_resources(kurumina_${short}_ui ${short}_images PREFIX /${short} FILES ${images})
  endif()

  add_executable(${executable} main.cpp)
  target_link_libraries(${executable} PRIVATE kurumina_${short}_ui)
  install(TARGETS ${executable} RUNTIME DESTINATION bin)
endfunction()
