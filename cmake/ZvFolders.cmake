# One static library per source folder: every .cpp of the folder (not its sub-folders,
# which are libraries of their own). DEPS names the project libraries whose headers the
# folder includes, and nothing else; LIBS names outside libraries. The graph must stay
# acyclic and point down: tools/checkgraph.py (run by the tests) compares every include
# with it and the README's picture of it.
function(zv_folder_library name)
  cmake_parse_arguments(A "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    # A folder with headers only, or none yet: an empty object keeps the library real.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs} ${hdrs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/client)
  target_link_libraries(${name} PUBLIC ${A_DEPS} ${A_LIBS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/client ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE ";" "," deps "${A_DEPS}")
  set_property(GLOBAL APPEND PROPERTY ZV_LIBRARY_GRAPH "${name} ${folder} ${deps}")
endfunction()

# Writes the declared graph for tools/checkgraph.py: one line per library,
# "name folder dep,dep,...".
function(zv_write_library_graph file)
  get_property(lines GLOBAL PROPERTY ZV_LIBRARY_GRAPH)
  string(REPLACE ";" "\n" text "${lines}")
  file(WRITE ${file} "${text}\n")
endfunction()

# Test code is built for a quick compile: the optimisation that matters is the client's,
# and the tests' own code is mostly assertions (their optimisation doubles a test
# source's compile time). The sanitizer tree builds everything at -O0 anyway.
function(zv_quick_test_code target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1$<SEMICOLON>-g0>)
endfunction()

# One test program per test folder, linked with the one library it tests (and, through
# it, what that library needs). The tests run in a new order every time (GTEST_SHUFFLE):
# none may lean on what another left behind. The program prints the seed of its order
# ("Randomizing tests' orders with a seed of N"); --gtest_random_seed=N runs that order
# again.
function(zv_folder_tests name)
  cmake_parse_arguments(A "" "SHARDS" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ZV_THREAD_TEST_FILTER)
    # A tree that runs only the tests this GoogleTest filter picks builds only the sources
    # that can hold them (those naming a word of the filter) and the fixtures and helpers
    # beside them (sources without tests).
    string(REPLACE "*" "" words "${ZV_THREAD_TEST_FILTER}")
    string(REGEX REPLACE "\\.[A-Za-z0-9_]*" "" words "${words}")
    string(REPLACE ":" "|" words "${words}")
    set(kept "")
    foreach(src ${srcs})
      file(READ ${src} text)
      if(text MATCHES "(${words})" OR NOT text MATCHES "TEST(_F|_P)?\\(")
        list(APPEND kept ${src})
      endif()
    endforeach()
    set(srcs ${kept})
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  zv_quick_test_code(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/client ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} zv_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ZV_GAME_DIR="${ZV_GAME_DIR}" ZV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(env "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ZV_HEADLESS=1;GTEST_SHUFFLE=1")
  if(A_SHARDS)
    # A long program runs as shards side by side (GoogleTest's own sharding), so that it
    # does not set the length of the whole run alone; the shards start before the short
    # programs (a fresh tree has no times of earlier runs to order the tests by).
    math(EXPR last "${A_SHARDS} - 1")
    foreach(i RANGE ${last})
      math(EXPR n "${i} + 1")
      add_test(NAME ${name}_${n}of${A_SHARDS} COMMAND ${name})
      set_tests_properties(${name}_${n}of${A_SHARDS} PROPERTIES
                           ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}" TIMEOUT 600
                           COST 100)
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  endif()
  string(REPLACE ";" "," deps "${A_DEPS}")
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY ZV_TEST_GRAPH "${name} ${folder} ${deps}")
endfunction()

function(zv_write_test_graph file)
  get_property(lines GLOBAL PROPERTY ZV_TEST_GRAPH)
  string(REPLACE ";" "\n" text "${lines}")
  file(WRITE ${file} "${text}\n")
endfunction()
