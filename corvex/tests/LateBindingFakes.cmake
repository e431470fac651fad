# Fakes of the late-binding tests (2025 only), each in a folder of its own under build/tests/corvex:
#   - DliProbe, a CAD module that binds functions through its delayed imports (and so carries the
#     DLL locator and delay-load hooks of every module), and DliTarget, a plain extern "C" library
#     it binds, which the tests copy into folder trees under the names they need;
#   - the user-interface module CorvexUi and its fallback HalvikUi (".arx" files);
#   - the maker's main module FakeHm, found by its export "hmInformationen";
#   - the host's associative-dimension module, which the tests copy under the name "AcDimX25.dll".
# The user-interface module and the main module also load through the host's module loader.
# Included by corvex/CMakeLists.txt once corvex_tests exists.
set(_lb_dir ${CMAKE_BINARY_DIR}/tests/corvex)
set(_lb_src ${CMAKE_CURRENT_LIST_DIR})

qen_cad_module(NAME DliProbe RELEASES 2k25 OUTPUT_DIR ${_lb_dir}/dli
  SOURCES ${_lb_src}/dlifakes/DliProbe.cpp)

# No soname, and nowhere on a search path: found only where a test puts a copy.
add_library(corvex_dlitarget SHARED ${_lb_src}/dlifakes/DliTarget.cpp)
set_target_properties(corvex_dlitarget PROPERTIES NO_SONAME ON
                      LIBRARY_OUTPUT_DIRECTORY ${_lb_dir}/dlitarget)

file(RELATIVE_PATH _lb_tolib ${_lb_dir}/ui ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
foreach(_ui CorvexUi HalvikUi)
  add_library(corvex_fake_${_ui} SHARED ${_lb_src}/uifakes/Fake${_ui}.cpp)
  target_link_libraries(corvex_fake_${_ui} PRIVATE acad_2k25)
  set_target_properties(corvex_fake_${_ui} PROPERTIES PREFIX "" OUTPUT_NAME ${_ui}_2k25x64 SUFFIX ".arx"
                        LIBRARY_OUTPUT_DIRECTORY ${_lb_dir}/ui BUILD_RPATH "$ORIGIN/${_lb_tolib}")
  target_link_options(corvex_fake_${_ui} PRIVATE -Wl,-Bsymbolic-functions)
endforeach()

add_library(corvex_fake_Hm SHARED ${_lb_src}/uifakes/FakeHm.cpp)
file(RELATIVE_PATH _lb_hmtolib ${_lb_dir}/hm ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
target_link_libraries(corvex_fake_Hm PRIVATE acad_2k25)
set_target_properties(corvex_fake_Hm PROPERTIES NO_SONAME ON LIBRARY_OUTPUT_DIRECTORY ${_lb_dir}/hm
                      BUILD_RPATH "$ORIGIN/${_lb_hmtolib}")
target_link_options(corvex_fake_Hm PRIVATE -Wl,-Bsymbolic-functions)

add_library(corvex_fake_dimassoc SHARED ${_lb_src}/dimfake/FakeAcDimX25.cpp)
set_target_properties(corvex_fake_dimassoc PROPERTIES NO_SONAME ON LIBRARY_OUTPUT_DIRECTORY ${_lb_dir}/dimassoc)

add_dependencies(corvex_tests DliProbe_2k25 corvex_dlitarget corvex_fake_CorvexUi corvex_fake_HalvikUi
                 corvex_fake_Hm corvex_fake_dimassoc)
target_include_directories(corvex_tests PRIVATE ${_lb_src}/uifakes)
qen_run_paths(corvex_tests
  QEN_DLI_PROBE_MODULE "$<TARGET_FILE:DliProbe_2k25>"
  QEN_DLI_TARGET_LIBRARY "$<TARGET_FILE:corvex_dlitarget>"
  QEN_FAKE_CORVEXUI_MODULE "$<TARGET_FILE:corvex_fake_CorvexUi>"
  QEN_FAKE_HALVIKUI_MODULE "$<TARGET_FILE:corvex_fake_HalvikUi>"
  QEN_FAKE_HM_MODULE "$<TARGET_FILE:corvex_fake_Hm>"
  QEN_FAKE_DIMASSOC_LIBRARY "$<TARGET_FILE:corvex_fake_dimassoc>")

# The locator's path rules are also tested on their own.
target_sources(corvex_tests PRIVATE ${CMAKE_SOURCE_DIR}/shared/DllLocator.cpp)
target_include_directories(corvex_tests PRIVATE ${CMAKE_SOURCE_DIR})
