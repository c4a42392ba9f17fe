# prt_library(<name> [DEPS <targets>...])
# A static library made of every .cpp/.h in the calling folder (not recursive).
function(prt_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _src)
    set(_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# prt_test(<name> SOURCES <files>... [LIBS <targets>...] [SHARDS <shard>=<gtest filter>...])
# A GoogleTest executable registered with ctest; runs headless. Each shard runs the tests of
# its filter as a ctest entry of its own, named <name>@<shard>, beside the entry <name> that
# runs the rest: long tables then run side by side, none for minutes under the sanitizers.
function(prt_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SHARDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} prt_testmain GTest::gtest)
  set(_rest "")
  set(_entries ${name})
  foreach(_shard ${ARG_SHARDS})
    string(REPLACE "=" ";" _pair "${_shard}")
    list(GET _pair 0 _shard_name)
    list(GET _pair 1 _shard_filter)
    add_test(NAME ${name}@${_shard_name} COMMAND ${name} --gtest_filter=${_shard_filter})
    list(APPEND _entries ${name}@${_shard_name})
    string(APPEND _rest ":${_shard_filter}")
  endforeach()
  if(_rest STREQUAL "")
    add_test(NAME ${name} COMMAND ${name})
  else()
    string(SUBSTRING "${_rest}" 1 -1 _rest)
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=-${_rest})
  endif()
  set_tests_properties(${_entries} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PRT_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 300)
endfunction()
