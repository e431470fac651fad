# Ostrel's tests: the GoogleTest cases, a plain C program that binds the library by dlopen, and
# copies of the library, the program and the reader tests built with AddressSanitizer in
# build/lib/asan (leaks checked at exit).
set(_tdir ${CMAKE_CURRENT_SOURCE_DIR}/tests)
file(GLOB _cases CONFIGURE_DEPENDS ${_tdir}/*.cpp)
set(_fixture ${_tdir}/fixtures/Product.infx)

qen_test(NAME ostrel_tests LABEL ostrel
  SOURCES ${_cases} ${CMAKE_CURRENT_SOURCE_DIR}/src/NormalizeGroupedInteger.cpp
  LIBS ostrel halcore qenmfc qenwin ${CMAKE_DL_LIBS})
target_include_directories(ostrel_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
qen_run_paths(ostrel_tests OSTREL_LIBRARY "$<TARGET_FILE:ostrel>" QEN_ARGDUMP "${QEN_ARGDUMP}")
add_dependencies(ostrel_tests qenwin_argdump)

add_executable(ostrel_probe ${_tdir}/probe/OstrelProbe.c)
target_include_directories(ostrel_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(ostrel_probe PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(ostrel_probe ostrel)
add_test(NAME OstrelProbe.BindsByDlopen COMMAND ostrel_probe $<TARGET_FILE:ostrel> ${_fixture})
set_tests_properties(OstrelProbe.BindsByDlopen PROPERTIES LABELS ostrel TIMEOUT 60
  ENVIRONMENT "QEN_TEST_DIR=${CMAKE_BINARY_DIR}/ostrel-probe;TMPDIR=${CMAKE_BINARY_DIR}/ostrel-probe")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/ostrel-probe)

# AddressSanitizer copies.
set(_asan_dir ${CMAKE_BINARY_DIR}/lib/asan)
set(_asan -fsanitize=address -fno-omit-frame-pointer)
qen_version_source(_asan_version ostrel_asan 2.0.1.5 Ostrel_140x64.dll)
add_library(ostrel_asan SHARED ${OSTREL_SOURCES} ${_asan_version} ${QEN_DLLMAIN_SHIM})
target_include_directories(ostrel_asan PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
  ${CMAKE_SOURCE_DIR})
target_link_libraries(ostrel_asan PRIVATE halcore qenmfc qenwin)
target_compile_options(ostrel_asan PRIVATE ${_asan})
target_link_options(ostrel_asan PRIVATE -fsanitize=address -Wl,--version-script=${OSTREL_MAP})
set_target_properties(ostrel_asan PROPERTIES PREFIX "" OUTPUT_NAME Ostrel_140x64 SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${_asan_dir} BUILD_RPATH "$ORIGIN;$ORIGIN/.." LINK_DEPENDS ${OSTREL_MAP})

add_executable(ostrel_probe_asan ${_tdir}/probe/OstrelProbe.c)
target_include_directories(ostrel_probe_asan PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_compile_options(ostrel_probe_asan PRIVATE ${_asan})
target_link_options(ostrel_probe_asan PRIVATE -fsanitize=address)
target_link_libraries(ostrel_probe_asan PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(ostrel_probe_asan ostrel_asan)
if(QEN_SANITIZE)
  # The libraries they load need the sanitizers' C++ runtime, which only a C++ link brings.
  set_target_properties(ostrel_probe ostrel_probe_asan PROPERTIES LINKER_LANGUAGE CXX)
endif()
add_test(NAME OstrelProbe.AddressSanitizer COMMAND ostrel_probe_asan $<TARGET_FILE:ostrel_asan> ${_fixture})
set_tests_properties(OstrelProbe.AddressSanitizer PROPERTIES LABELS ostrel TIMEOUT 120
  ENVIRONMENT "QEN_TEST_DIR=${CMAKE_BINARY_DIR}/ostrel-probe;TMPDIR=${CMAKE_BINARY_DIR}/ostrel-probe;ASAN_OPTIONS=detect_leaks=1")

qen_test(NAME ostrel_asan_tests LABEL ostrel TIMEOUT 300 PREFIX "asan."
  SOURCES ${_tdir}/DescriptionTest.cpp ${_tdir}/DamagedDescriptionTest.cpp ${_tdir}/AttributeTest.cpp
          ${_tdir}/AccessRightsTest.cpp ${_tdir}/ProjectLinkTest.cpp ${_tdir}/RegRollbackTest.cpp
  LIBS ostrel_asan halcore qenmfc qenwin)
target_compile_options(ostrel_asan_tests PRIVATE ${_asan})
target_link_options(ostrel_asan_tests PRIVATE -fsanitize=address)
set_target_properties(ostrel_asan_tests PROPERTIES BUILD_RPATH "$ORIGIN/../lib/asan;$ORIGIN/../lib")
