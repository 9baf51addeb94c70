# One static library per source folder: every .cpp of the folder (not its sub-folders).
# Libraries may depend on each other in cycles; CMake repeats static libraries on the link line.
function(zv_folder_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    # A folder whose code is still to come: an empty object keeps the library real.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs} ${hdrs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/client)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# One test program per test folder, linked with the library it tests.
function(zv_folder_tests name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/client ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} zv_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ZV_GAME_DIR="${ZV_GAME_DIR}" ZV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ZV_HEADLESS=1" TIMEOUT 600)
endfunction()

# tests/<folder> mirrors client/<folder>; each gets test_<folder> linked with every client library.
macro(zv_add_test_folders)
  foreach(dir platform engine app ui net world game wnd/character wnd/trade wnd/social wnd/guide e2e)
    string(REPLACE "/" "_" flat ${dir})
    add_subdirectory(${dir} ${CMAKE_CURRENT_BINARY_DIR}/${flat})
  endforeach()
endmacro()
