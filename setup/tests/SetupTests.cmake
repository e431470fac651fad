# The installer's tests: its library's objects linked in, the program started as a process, and
# fake libraries with the nine Ostrel exports at chosen file versions.
set(_tdir ${CMAKE_CURRENT_SOURCE_DIR}/tests)
file(GLOB _cases CONFIGURE_DEPENDS ${_tdir}/*.cpp)
qen_test(NAME setup_tests LABEL setup
  SOURCES ${_cases} $<TARGET_OBJECTS:qensetup_objs> ${CMAKE_SOURCE_DIR}/setup/program/MakerDll.cpp
  LIBS halcore qenmfc qenwin ${CMAKE_DL_LIBS})
target_include_directories(setup_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/include
  ${CMAKE_CURRENT_SOURCE_DIR}/program ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/ostrel/include)
add_dependencies(setup_tests qenSetup qensetup ostrel tasklist qenwin_argdump)

set(_fakes "")
foreach(v 2.0.0.6 2.0.0.7 2.0.1.5 2.0.256.6 2.0.0.263)
  string(REPLACE "." "_" _id ${v})
  qen_version_source(_ver fake_ostrel_${_id} ${v} Ostrel_140x64.dll)
  add_library(fake_ostrel_${_id} SHARED ${_tdir}/fake/FakeOstrel.cpp ${_ver})
  target_link_libraries(fake_ostrel_${_id} PRIVATE qenwin)
  target_include_directories(fake_ostrel_${_id} PRIVATE ${CMAKE_SOURCE_DIR}/ostrel/include)
  set_target_properties(fake_ostrel_${_id} PROPERTIES PREFIX "" OUTPUT_NAME Ostrel_140x64 SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/setup-fakes/${_id} BUILD_RPATH "$ORIGIN/../../lib")
  add_dependencies(setup_tests fake_ostrel_${_id})
endforeach()
# Passes the version test, lacks IUSetAttribute.
add_library(fake_ostrel_partial SHARED ${_tdir}/fake/FakeOstrel.cpp)
target_compile_definitions(fake_ostrel_partial PRIVATE FAKE_OSTREL_PARTIAL=1)
target_link_libraries(fake_ostrel_partial PRIVATE qenwin)
target_include_directories(fake_ostrel_partial PRIVATE ${CMAKE_SOURCE_DIR}/ostrel/include)
set_target_properties(fake_ostrel_partial PROPERTIES PREFIX "" OUTPUT_NAME Ostrel_140x64 SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/setup-fakes/partial BUILD_RPATH "$ORIGIN/../../lib")
add_dependencies(setup_tests fake_ostrel_partial)

qen_run_paths(setup_tests
  QEN_SETUP_PROGRAM "$<TARGET_FILE:qenSetup>"
  QEN_LIB_DIR "${CMAKE_BINARY_DIR}/lib"
  QEN_SETUP_FAKES "${CMAKE_BINARY_DIR}/setup-fakes"
  QEN_OSTREL "$<TARGET_FILE:ostrel>"
  QEN_ARGDUMP "${QEN_ARGDUMP}"
  QEN_SETUP_TESTS "${_tdir}")

add_dependencies(setup_tests fake_product_setup)
qen_run_paths(setup_tests QEN_FAKE_PRODUCT_SETUP "$<TARGET_FILE:fake_product_setup>")
add_dependencies(setup_tests sample_medium)
qen_run_paths(setup_tests QEN_SAMPLE_MEDIUM "${CMAKE_BINARY_DIR}/setup-medium")
