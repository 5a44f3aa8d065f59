# The native Windows build, cross-compiled with MinGW-w64 (the `windows`
# preset): the program with its icon and version information, the textures
# beside it, and the tests that run the Windows programs under Wine.
enable_language(RC)

# Only Windows' own DLLs at run time: the C and C++ runtimes and the threads
# library are linked in.
add_link_options(-static)
find_package(OpenGL REQUIRED)

# The painters are build tools: built for and run on the build machine.
include(ExternalProject)
set(host_tools_dir ${CMAKE_BINARY_DIR}/host-tools)
ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/host
  BINARY_DIR ${host_tools_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${host_tools_dir}/texgen ${host_tools_dir}/icongen)

include(tools/textures.cmake)
set(TESSAVINE_TEXTURE_DIR ${CMAKE_BINARY_DIR}/textures)
list(TRANSFORM TESSAVINE_TEXTURE_FILES PREPEND ${TESSAVINE_TEXTURE_DIR}/ OUTPUT_VARIABLE texture_outputs)
add_custom_command(
  OUTPUT ${texture_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSAVINE_TEXTURE_DIR}
  COMMAND ${host_tools_dir}/texgen ${TESSAVINE_TEXTURE_DIR}
  DEPENDS host_tools ${host_tools_dir}/texgen
  COMMENT "Painting the textures into ${TESSAVINE_TEXTURE_DIR}"
  VERBATIM)
add_custom_target(textures ALL DEPENDS ${texture_outputs})

set(TESSAVINE_WINDOWS_ICON ${CMAKE_BINARY_DIR}/tessavine.ico)
add_custom_command(
  OUTPUT ${TESSAVINE_WINDOWS_ICON}
  COMMAND ${host_tools_dir}/icongen --ico ${TESSAVINE_WINDOWS_ICON}
  DEPENDS host_tools ${host_tools_dir}/icongen
  COMMENT "Painting the program's icon"
  VERBATIM)
add_custom_target(windows_icon DEPENDS ${TESSAVINE_WINDOWS_ICON})
configure_file(dist/windows/tessavine.rc.in ${CMAKE_BINARY_DIR}/tessavine.rc @ONLY)
set(TESSAVINE_WINDOWS_RESOURCES ${CMAKE_BINARY_DIR}/tessavine.rc)
set_source_files_properties(${TESSAVINE_WINDOWS_RESOURCES} PROPERTIES OBJECT_DEPENDS ${TESSAVINE_WINDOWS_ICON})
configure_file(dist/windows/tessavine-scr.rc.in ${CMAKE_BINARY_DIR}/tessavine-scr.rc @ONLY)
set(TESSAVINE_SCR_RESOURCES ${CMAKE_BINARY_DIR}/tessavine-scr.rc)
set_source_files_properties(${TESSAVINE_SCR_RESOURCES} PROPERTIES
  OBJECT_DEPENDS "${TESSAVINE_WINDOWS_ICON};${PROJECT_SOURCE_DIR}/platform/saver_settings_dialog.h")

add_subdirectory(platform)
add_subdirectory(scene)
add_subdirectory(image)
add_subdirectory(render)
add_subdirectory(shell)
add_dependencies(tessavine textures windows_icon)
add_subdirectory(saver)

option(TESSAVINE_TESTS "Build the tests" ON)
if(TESSAVINE_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()

# The timers' pace of the real program under Wine, beside the Linux build's.
if(TESSAVINE_BENCH)
  add_executable(bench_tick_fidelity bench/tick_fidelity.cpp bench/measured_run.cpp)
  target_link_libraries(bench_tick_fidelity PRIVATE shell)
  target_link_options(bench_tick_fidelity PRIVATE -mconsole)
  # tessavine.scr's processor use and timers; bench/scr_cpu.sh runs it beside the Linux saver.
  add_executable(bench_scr_cpu bench/scr_cpu.cpp bench/measured_run.cpp)
  target_link_libraries(bench_scr_cpu PRIVATE saver_shell)
  target_link_options(bench_scr_cpu PRIVATE -mconsole)
endif()
