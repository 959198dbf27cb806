# One program of the pair: a logic library over Qt Core and the common library only (so no widget
# can creep into it), a window library of every other source in the folder with its SVG pictures as
# resources under /<resource_prefix>, and the executable built from main.cpp.
#   kurumina_add_program(<executable> <short name> LOGIC <logic sources...>)
function(kurumina_add_program executable short)
  cmake_parse_arguments(ARG "" "" "LOGIC" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})

  list(TRANSFORM ARG_LOGIC PREPEND ${dir}/)
  file(GLOB logic_sources CONFIGURE_DEPENDS ${ARG_LOGIC})
  add_library(kurumina_${short}_logic STATIC ${logic_sources})
  target_include_directories(kurumina_${short}_logic PUBLIC ${dir})
  target_link_libraries(kurumina_${short}_logic PUBLIC kurumina_common)

  file(GLOB ui_sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(REMOVE_ITEM ui_sources ${dir}/main.cpp ${logic_sources})
  file(GLOB images CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/images/*.svg)
  add_library(kurumina_${short}_ui STATIC ${ui_sources})
  target_link_libraries(kurumina_${short}_ui PUBLIC kurumina_${short}_logic kurumina_common_ui)
  if(images)
    qt_add_resources(kurumina_${short}_ui ${short}_images PREFIX /${short} FILES ${images})
  endif()

  add_executable(${executable} main.cpp)
  target_link_libraries(${executable} PRIVATE kurumina_${short}_ui)
  install(TARGETS ${executable} RUNTIME DESTINATION bin)
endfunction()
