# Target helpers: one function per kind of target.
#
#   qen_plain_library   a shared library that never links the host (class library, Windows, Halcore, ...)
#   qen_host_library    the host stand-in: sources compiled once, linked once per release
#   qen_cad_module      a CAD module (.dbx): compiled once, linked against each release of the host
#   qen_program         a program in build/bin
#   qen_test            a GoogleTest program, its cases registered with CTest under a label
#
# Every library gets an export macro <UPPER_NAME>_API through <UPPER_NAME>_BUILDING.

set(QEN_RELEASES 2k25 2k21)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_SKIP_BUILD_RPATH OFF)

add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# CI turns every warning of our own code into an error (outside headers are system headers).
option(QEN_WERROR "Warnings are errors" "$ENV{QEN_WERROR}")
if(QEN_WERROR)
  add_compile_options(-Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-gnu-unique)
  # GCC 12 reports std::string concatenations of inlined short strings as out of bounds
  # (-Warray-bounds, -Wrestrict, -Wstringop-overflow) depending on what it inlines; the sanitizer
  # build checks bounds for real.
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-array-bounds -Wno-restrict -Wno-stringop-overflow)
  endif()
endif()
# Line tables are what test runs and sanitizer reports need; the debugger's full information
# (variables and types) costs about a third of the compile time of a test source.
option(QEN_FULL_DEBUG_INFO "Full debug information (-g) instead of line tables (-g1) in RelWithDebInfo" OFF)
if(NOT QEN_FULL_DEBUG_INFO)
  add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()
# RUNPATH, not RPATH: a module finds its neighbours beside itself.
add_link_options(-Wl,--enable-new-dtags)
# lld links the modules and test programs in a fraction of the BFD linker's time.
find_program(QEN_LLD ld.lld)
if(QEN_LLD)
  add_link_options(-fuse-ld=lld)
endif()
if(QEN_SANITIZE)
  # AddressSanitizer and UndefinedBehaviorSanitizer; libraries take the runtime from the program.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
else()
  add_link_options(-Wl,--no-undefined)
endif()
if(QEN_FUZZ)
  # Coverage for libFuzzer in every library; the harness programs add the fuzzer itself.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_program(QEN_CCACHE ccache)
if(QEN_CCACHE)
  # The cache is shared between the session's tree and CI's fresh clone; the sloppiness lets it
  # cache the precompiled headers and the sources that use them.
  set(_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${QEN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

# Precompiled headers (GCC; the sanitizer build's clang goes without): one per layer and kind of
# object, each built once by a target of its own and reused by every target of its kind, so that
# the standard library's, the host stand-in's and GoogleTest's headers are parsed once per kind
# instead of once per source. The layers' headers:
#   std     the standard library: plain libraries and the host stand-in itself
#   module  std and the host stand-in's common headers: the CAD modules' objects
#   test    std and GoogleTest: tests of the plain libraries
#   hosttest  test and the host stand-in's: tests of the host and of the modules
#   bench   std, the host stand-in's and Google Benchmark's: benchmarks of the host and the modules
# Only headers whose content no macro of a target changes belong here. Like outside headers,
# what they hold is treated as a system header by its users (the host's own sources parse its
# headers themselves: they take only std). Targets are assigned at the end of the configuration
# (qen_precompiled_headers), when their options are known.
set(QEN_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstring> <cwchar> <filesystem> <functional> <map>
    <memory> <set> <string> <string_view> <utility> <vector>)
set(QEN_PCH_HOST <mfc/CString.h> <acad/AcDbDatabase.h> <acad/AcDbObjectPointer.h> <acad/AcDbBlockTableRecord.h>
    <acad/AcDbBlockReference.h> <acad/AcDbDictionary.h> <acad/AcDbDwgFiler.h> <acad/AcDbDxfFiler.h>
    <acad/AcDbHostApplicationServices.h> <acad/AcDbLine.h> <acad/AcDbSymbolTable.h> <acad/AcGeMatrix3d.h>
    <acad/AcGePlane.h>)
set(QEN_PCH_TEST <gtest/gtest.h>)
set(QEN_PCH_BENCH <benchmark/benchmark.h>)
option(QEN_PRECOMPILED_HEADERS "Precompiled headers per layer (GCC builds without sanitizers)" ON)
if(QEN_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT QEN_SANITIZE AND NOT QEN_FUZZ)
  set(QEN_PCH ON)
endif()

# Records that target uses the precompiled headers of kind.
function(_qen_pch target kind)
  if(QEN_PCH)
    set_property(GLOBAL APPEND PROPERTY QEN_PCH_${kind} ${target})
  endif()
endfunction()

# A target of its own that builds the precompiled header of kind from headers; pie: compiled as
# the objects of programs are.
function(_qen_pch_holder kind pie libs headers)
  set(_src ${CMAKE_BINARY_DIR}/pch/${kind}.cpp)
  file(CONFIGURE OUTPUT ${_src} CONTENT "// Builds the precompiled header \"${kind}\".\n")
  add_library(qen_pch_${kind} OBJECT ${_src})
  target_link_libraries(qen_pch_${kind} PRIVATE ${libs})
  if(pie)
    set_target_properties(qen_pch_${kind} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(qen_pch_${kind} PRIVATE -fPIE)
  endif()
  set(_h)
  foreach(h ${headers})
    list(APPEND _h "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
  endforeach()
  target_precompile_headers(qen_pch_${kind} PRIVATE ${_h})
endfunction()

# Called once at the end of the top-level list file: builds the holders and lets every recorded
# target reuse its kind's header. A target with options of its own (sanitizers) goes without.
function(qen_precompiled_headers)
  if(NOT QEN_PCH)
    return()
  endif()
  _qen_pch_holder(std OFF "" "${QEN_PCH_STD}")
  _qen_pch_holder(module OFF acad_2k25 "${QEN_PCH_STD};${QEN_PCH_HOST}")
  _qen_pch_holder(test ON GTest::gtest "${QEN_PCH_STD};${QEN_PCH_TEST}")
  _qen_pch_holder(hosttest ON "acad_2k25;GTest::gtest" "${QEN_PCH_STD};${QEN_PCH_HOST};${QEN_PCH_TEST}")
  _qen_pch_holder(bench ON "acad_2k25;benchmark::benchmark" "${QEN_PCH_STD};${QEN_PCH_HOST};${QEN_PCH_BENCH}")
  foreach(kind std module test hosttest bench)
    get_property(_targets GLOBAL PROPERTY QEN_PCH_${kind})
    foreach(t ${_targets})
      get_target_property(_opts ${t} COMPILE_OPTIONS)
      if(NOT "${_opts}" MATCHES "-fsanitize")
        target_precompile_headers(${t} REUSE_FROM qen_pch_${kind})
      endif()
    endforeach()
  endforeach()
endfunction()

# Paths of the source and build trees that tests, benchmarks and tools need are given at run
# time, never compiled in, so that an object is the same in every clone and the compiler cache
# finds it whatever folder a clone is in. Each name becomes a macro that reads the path through
# <qentest/RunPath.h>; every test gets them all in its environment, and build/run-paths.env holds
# them for programs started by hand (benchmarks, the demo, a test program run on its own).
set(QEN_RUN_PATH_INCLUDE ${CMAKE_SOURCE_DIR}/platform/testing/include)
add_custom_target(qen_run_paths)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/run-paths.env
     CONTENT "$<JOIN:$<GENEX_EVAL:$<TARGET_PROPERTY:qen_run_paths,QEN_RUN_ENV>>,\n>\n")

# qen_run_paths(target [NARROW|WIDE] NAME value ...)
# Defines NAME in target's sources as the path value (generator expressions allowed), a
# const char* (NARROW, the default) or a const wchar_t* (WIDE, after the keyword). One name means
# one path wherever it is used.
function(qen_run_paths target)
  set(_fn runPath)
  set(_name)
  foreach(a IN LISTS ARGN)
    if(NOT _name AND a STREQUAL "NARROW")
      set(_fn runPath)
    elseif(NOT _name AND a STREQUAL "WIDE")
      set(_fn runPathW)
    elseif(NOT _name)
      set(_name ${a})
    else()
      get_property(_known GLOBAL PROPERTY QEN_RUN_PATH_${_name} SET)
      get_property(_was GLOBAL PROPERTY QEN_RUN_PATH_${_name})
      if(NOT _known)
        set_property(GLOBAL PROPERTY QEN_RUN_PATH_${_name} "${a}")
        set_property(TARGET qen_run_paths APPEND PROPERTY QEN_RUN_ENV "${_name}=${a}")
      elseif(NOT _was STREQUAL a)
        message(FATAL_ERROR "qen_run_paths: ${_name} is ${_was} already, not ${a}")
      endif()
      target_compile_definitions(${target} PRIVATE "${_name}=::qentest::${_fn}(\"${_name}\")")
      target_include_directories(${target} PRIVATE ${QEN_RUN_PATH_INCLUDE})
      set(_name)
    endif()
  endforeach()
  if(_name)
    message(FATAL_ERROR "qen_run_paths: ${_name} has no value")
  endif()
endfunction()

# Unity builds: the sources of a test program, module or library are compiled in batches of QEN_UNITY_BATCH, each
# batch one translation unit, so that the inline code of the headers they share is compiled and
# optimised once per batch instead of once per source. cmake/unity_batches.py writes the batches
# (build/unity/), keeping sources whose file-local names clash in different batches; they include
# their sources by paths relative to themselves, so that a batch reads the same in every clone and
# the compiler cache finds it. A source that cannot share a unit at all is listed in
# QEN_UNITY_ALONE (paths below the source root; one ending in / names a folder) and compiled on
# its own.
option(QEN_UNITY "Compile the tests, modules and libraries in batches of sources (unity build)" ON)
set(QEN_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
set(QEN_UNITY_ALONE
  cadhost/demo/                    # (a folder: all its sources) includes every trade module's headers
  corvex/display/qenVpDispCfg.cpp  # its kTwoPi meets qenDrawSupport's through a using-directive
  corvex/tests/VdiProductEntityTest.cpp
  dravik/catalog/qenDbStutzenDataDict.cpp
  pelmor/tests/TConnectionFactoriesTest.cpp
)
find_package(Python3 COMPONENTS Interpreter)

# The sanitizer and fuzz builds (clang) compile each source on its own.
function(_qen_unity target)
  if(QEN_UNITY AND Python3_Interpreter_FOUND AND NOT QEN_SANITIZE AND NOT QEN_FUZZ)
    set_property(GLOBAL APPEND PROPERTY QEN_UNITY_TARGETS ${target})
  endif()
endfunction()

# Called once at the end of the top-level list file, when every target has its sources. Sources
# with options of their own (OpenCASCADE's include folders) are batched with those that have the
# same options.
function(qen_unity_builds)
  get_property(_targets GLOBAL PROPERTY QEN_UNITY_TARGETS)
  foreach(t ${_targets})
    get_target_property(_srcs ${t} SOURCES)
    get_target_property(_tdir ${t} SOURCE_DIR)
    # Sources that a target of the same folder compiles as they are stay sources of their own.
    get_property(_peers DIRECTORY ${_tdir} PROPERTY BUILDSYSTEM_TARGETS)
    set(_shared)
    foreach(p ${_peers})
      get_target_property(_type ${p} TYPE)
      if(NOT p IN_LIST _targets AND NOT _type STREQUAL "INTERFACE_LIBRARY" AND NOT _type STREQUAL "UTILITY")
        get_target_property(_psrcs ${p} SOURCES)
        foreach(f ${_psrcs})
          if(NOT f MATCHES "\\$<")
            get_filename_component(f ${f} ABSOLUTE BASE_DIR ${_tdir})
            list(APPEND _shared ${f})
          endif()
        endforeach()
      endif()
    endforeach()
    set(_all)
    foreach(_g RANGE 16)
      unset(_in_${_g})
      unset(_opts_${_g})
    endforeach()
    set(_groups)
    foreach(f ${_srcs})
      if(f MATCHES "\\$<" OR NOT f MATCHES "\\.cpp$")
        continue()
      endif()
      get_filename_component(f ${f} ABSOLUTE BASE_DIR ${_tdir})
      # Only the target's own sources: one shared with a target of another folder stays apart.
      file(RELATIVE_PATH _own ${_tdir} ${f})
      file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${f})
      if(_own MATCHES "^\\.\\./" OR _rel IN_LIST QEN_UNITY_ALONE OR f IN_LIST _shared)
        continue()
      endif()
      set(_alone OFF)
      foreach(a ${QEN_UNITY_ALONE})
        string(LENGTH "${a}" _n)
        string(SUBSTRING "${_rel}" 0 ${_n} _head)
        if(a MATCHES "/$" AND _head STREQUAL a)
          set(_alone ON)
        endif()
      endforeach()
      if(_alone)
        continue()
      endif()
      get_source_file_property(_opts ${f} TARGET_DIRECTORY ${t} COMPILE_OPTIONS)
      get_source_file_property(_defs ${f} TARGET_DIRECTORY ${t} COMPILE_DEFINITIONS)
      get_source_file_property(_incs ${f} TARGET_DIRECTORY ${t} INCLUDE_DIRECTORIES)
      if(_defs OR _incs)
        continue()
      endif()
      if(NOT _opts)
        set(_opts "")
      endif()
      string(REPLACE ";" "|" _key "=${_opts}")
      list(FIND _groups "${_key}" _g)
      if(_g EQUAL -1)
        list(LENGTH _groups _g)
        list(APPEND _groups "${_key}")
        set(_opts_${_g} "${_opts}")
      endif()
      list(APPEND _in_${_g} ${f})
      list(APPEND _all ${f})
    endforeach()
    list(LENGTH _all _count)
    if(_count LESS 2)
      continue()
    endif()
    set(_batches)
    list(LENGTH _groups _ng)
    math(EXPR _last "${_ng} - 1")
    foreach(_g RANGE ${_last})
      set(_name ${t})
      if(_g GREATER 0)
        set(_name ${t}_o${_g})
      endif()
      execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/unity_batches.py ${_name}
                        ${QEN_UNITY_BATCH} ${CMAKE_BINARY_DIR}/unity ${_in_${_g}}
                      OUTPUT_VARIABLE _these RESULT_VARIABLE _rc)
      if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "unity batches of ${t} failed")
      endif()
      string(STRIP "${_these}" _these)
      string(REPLACE "\n" ";" _these "${_these}")
      set(_o ${_opts_${_g}})
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC takes an included source for a header and warns of every test fixture in an
        # anonymous namespace; in a source of its own that is no warning.
        list(APPEND _o -Wno-subobject-linkage)
      endif()
      if(_o)
        set_source_files_properties(${_these} TARGET_DIRECTORY ${t} PROPERTIES COMPILE_OPTIONS "${_o}")
      endif()
      list(APPEND _batches ${_these})
    endforeach()
    set_source_files_properties(${_all} TARGET_DIRECTORY ${t} PROPERTIES HEADER_FILE_ONLY ON)
    # The batches take the place of their first source: objects keep their order (a module's
    # DllMain shim stays last).
    list(GET _all 0 _first)
    set(_order)
    foreach(f ${_srcs})
      if(NOT f MATCHES "\\$<")
        get_filename_component(_abs ${f} ABSOLUTE BASE_DIR ${_tdir})
        if(_abs STREQUAL _first)
          list(APPEND _order ${_batches})
        endif()
      endif()
      list(APPEND _order ${f})
    endforeach()
    set_property(TARGET ${t} PROPERTY SOURCES ${_order})
  endforeach()
endfunction()

function(_qen_collect out dir)
  file(GLOB_RECURSE _rel RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  # Tests and their fixture modules are built by their own targets.
  list(FILTER _rel EXCLUDE REGEX "(^|/)tests/")
  list(TRANSFORM _rel PREPEND ${dir}/)
  set(${out} ${_rel} PARENT_SCOPE)
endfunction()

function(_qen_api_macro target name)
  string(TOUPPER ${name} _up)
  string(MAKE_C_IDENTIFIER ${_up} _up)
  target_compile_definitions(${target} PRIVATE ${_up}_BUILDING)
endfunction()

# The source of a version resource (<win/Version.h>): four numbers "a.b.c.d", German block.
function(qen_version_source out target version filename)
  string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$" _ok "${version}")
  if(NOT _ok)
    message(FATAL_ERROR "${target}: VERSION must be four numbers a.b.c.d, not '${version}'")
  endif()
  set(_a ${CMAKE_MATCH_1})
  set(_b ${CMAKE_MATCH_2})
  set(_c ${CMAKE_MATCH_3})
  set(_d ${CMAKE_MATCH_4})
  set(_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp)
  file(CONFIGURE OUTPUT ${_file} @ONLY CONTENT [=[
// Generated from the VERSION of @target@.
#include <win/Version.h>

#define QEN_VERSION_STRINGS L"FileVersion\0" L"@_a@, @_b@, @_c@, @_d@\0" L"ProductVersion\0" L"@_a@, @_b@, @_c@, @_d@\0" \
    L"OriginalFilename\0" L"@filename@\0" L"\0"

namespace {

using Resource = qenwin::VersionResource<sizeof(QEN_VERSION_STRINGS) / sizeof(wchar_t)>;

__attribute__((used, section(".qenversion"))) const Resource qenVersionResource = {
    qenwin::makeVersionHeader(sizeof(Resource), @_a@, @_b@, @_c@, @_d@, 0x0407, 1200, VFT_DLL), QEN_VERSION_STRINGS};

__attribute__((constructor)) void registerVersion() { qenwin::registerVersionResource(&qenVersionResource.header); }
__attribute__((destructor)) void unregisterVersion() { qenwin::unregisterVersionResource(&qenVersionResource.header); }

}  // namespace
]=])
  set(${out} ${_file} PARENT_SCOPE)
endfunction()

# qen_plain_library(NAME n [OUTPUT file-base] [VERSION a.b.c.d] SOURCES ... | SOURCE_DIR d
#                   INCLUDE dirs PUBLIC_LIBS ... PRIVATE_LIBS ...)
# VERSION gives the library a version resource (FindResourceW .. VerQueryValueW).
function(qen_plain_library)
  cmake_parse_arguments(A "" "NAME;OUTPUT;SOURCE_DIR;VERSION" "SOURCES;INCLUDE;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(_src ${A_SOURCES})
  if(A_SOURCE_DIR)
    _qen_collect(_more ${A_SOURCE_DIR})
    list(APPEND _src ${_more})
  endif()
  if(A_VERSION)
    set(_fname ${A_NAME}.dll)
    if(A_OUTPUT)
      set(_fname ${A_OUTPUT}.dll)
    endif()
    qen_version_source(_ver ${A_NAME} ${A_VERSION} ${_fname})
    list(APPEND _src ${_ver})
  endif()
  add_library(${A_NAME} SHARED ${_src})
  _qen_api_macro(${A_NAME} ${A_NAME})
  _qen_pch(${A_NAME} std)
  _qen_unity(${A_NAME})
  target_include_directories(${A_NAME} PUBLIC ${A_INCLUDE})
  target_link_libraries(${A_NAME} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  set_target_properties(${A_NAME} PROPERTIES BUILD_RPATH "$ORIGIN")
  if(A_OUTPUT)
    # Maker's libraries keep their base name: Halcore_140x64.so
    set_target_properties(${A_NAME} PROPERTIES PREFIX "" OUTPUT_NAME ${A_OUTPUT} SUFFIX ".so"
                          NO_SONAME OFF)
  endif()
endfunction()

# qen_host_library(NAME acad SOURCE_DIR d RELEASE_DIR r INCLUDE dirs PUBLIC_LIBS ... PRIVATE_LIBS ...)
# Builds ${NAME}_objs once, then ${NAME}_<release> from it and <r>/Release<release>.cpp.
function(qen_host_library)
  cmake_parse_arguments(A "" "NAME;SOURCE_DIR;RELEASE_DIR" "INCLUDE;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  _qen_collect(_src ${A_SOURCE_DIR})
  add_library(${A_NAME}_objs OBJECT ${_src})
  _qen_api_macro(${A_NAME}_objs ${A_NAME})
  _qen_pch(${A_NAME}_objs std)
  _qen_unity(${A_NAME}_objs)
  target_include_directories(${A_NAME}_objs PUBLIC ${A_INCLUDE})
  target_link_libraries(${A_NAME}_objs PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  foreach(rel ${QEN_RELEASES})
    add_library(${A_NAME}_${rel} SHARED $<TARGET_OBJECTS:${A_NAME}_objs> ${A_RELEASE_DIR}/Release${rel}.cpp)
    _qen_api_macro(${A_NAME}_${rel} ${A_NAME})
    target_include_directories(${A_NAME}_${rel} PUBLIC ${A_INCLUDE})
    target_link_libraries(${A_NAME}_${rel} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
    set_target_properties(${A_NAME}_${rel} PROPERTIES BUILD_RPATH "$ORIGIN")
  endforeach()
endfunction()

# Objects that every CAD module links, each compiled once for all modules and releases (their
# symbols are hidden: every module has its own copy).
function(_qen_module_common_objects)
  if(TARGET qen_module_shared)
    return()
  endif()
  # Every module carries its own DLL locator and delay-load hooks (shared/): they find and bind
  # what the module imports by name at run time, relative to the module's file, and report what
  # cannot be bound through Halcore, which every module therefore links.
  file(GLOB _shared CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/shared/*.cpp)
  add_library(qen_module_shared OBJECT ${_shared})
  target_include_directories(qen_module_shared PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(qen_module_shared PRIVATE halcore qenmfc qenwin)
  add_library(qen_dllmain_shim OBJECT ${QEN_DLLMAIN_SHIM})
  target_link_libraries(qen_dllmain_shim PRIVATE qenwin)
endfunction()

# qen_cad_module(NAME Halvik SOURCE_DIR d [SOURCES ...] INCLUDE dirs
#                MODULES Corvex Halvik   (other CAD modules, linked in the same release)
#                PUBLIC_LIBS ... PRIVATE_LIBS ...  (plain libraries)
#                [RELEASES 2k25]
#                [OUTPUT_DIR d])  (test modules: a folder of their own instead of build/lib)
# Gives ${NAME}_objs and, per release, target ${NAME}_<release> with file ${NAME}_<release>x64.dbx.
function(qen_cad_module)
  cmake_parse_arguments(A "" "NAME;SOURCE_DIR;OUTPUT_DIR" "SOURCES;INCLUDE;MODULES;PUBLIC_LIBS;PRIVATE_LIBS;RELEASES" ${ARGN})
  if(NOT A_RELEASES)
    set(A_RELEASES ${QEN_RELEASES})
  endif()
  set(_src ${A_SOURCES})
  if(A_SOURCE_DIR)
    _qen_collect(_more ${A_SOURCE_DIR})
    list(APPEND _src ${_more})
  endif()
  _qen_module_common_objects()
  add_library(${A_NAME}_objs OBJECT ${_src})
  _qen_api_macro(${A_NAME}_objs ${A_NAME})
  _qen_pch(${A_NAME}_objs module)
  _qen_unity(${A_NAME}_objs)
  target_include_directories(${A_NAME}_objs PUBLIC ${A_INCLUDE})
  target_include_directories(${A_NAME}_objs PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${A_NAME}_objs PRIVATE halcore)
  # Headers of the host are release-neutral: compile against the 2025 interface.
  target_link_libraries(${A_NAME}_objs PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  target_include_directories(${A_NAME}_objs PUBLIC $<TARGET_PROPERTY:acad_objs,INTERFACE_INCLUDE_DIRECTORIES>)
  # ... and the host's own usage requirements (class library and Windows headers); nothing is linked.
  target_link_libraries(${A_NAME}_objs PRIVATE acad_2k25)
  foreach(m ${A_MODULES})
    target_include_directories(${A_NAME}_objs PUBLIC $<TARGET_PROPERTY:${m}_objs,INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  foreach(rel ${A_RELEASES})
    set(t ${A_NAME}_${rel})
    # The DllMain shim goes last, so that its constructor runs after the module's static objects.
    add_library(${t} SHARED $<TARGET_OBJECTS:${A_NAME}_objs> $<TARGET_OBJECTS:qen_module_shared>
                $<TARGET_OBJECTS:qen_dllmain_shim>)
    target_include_directories(${t} PUBLIC ${A_INCLUDE})
    target_link_libraries(${t} PUBLIC acad_${rel} ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS} halcore)
    foreach(m ${A_MODULES})
      target_link_libraries(${t} PUBLIC ${m}_${rel})
    endforeach()
    set_target_properties(${t} PROPERTIES PREFIX "" OUTPUT_NAME ${A_NAME}_${rel}x64 SUFFIX ".dbx"
                          BUILD_RPATH "$ORIGIN")
    if(A_OUTPUT_DIR)
      # Beside its own neighbours, and the host's libraries in build/lib.
      file(RELATIVE_PATH _tolib ${A_OUTPUT_DIR} ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
      set_target_properties(${t} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${A_OUTPUT_DIR}
                            BUILD_RPATH "$ORIGIN;$ORIGIN/${_tolib}")
    endif()
    target_link_options(${t} PRIVATE -Wl,-Bsymbolic-functions)
  endforeach()
endfunction()

# qen_program(NAME n SOURCES ... LIBS ...)
function(qen_program)
  cmake_parse_arguments(A "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS})
  set_target_properties(${A_NAME} PROPERTIES BUILD_RPATH "$ORIGIN/../lib")
endfunction()

# qen_test(NAME n LABEL module SOURCES ... | SOURCE_DIR d LIBS ... [TIMEOUT s] [PREFIX p])
# Each case runs as its own process with its own temporary folder (see qentest/TestEnv.h).
# PREFIX goes before every case name (a second build of the same cases).
function(qen_test)
  cmake_parse_arguments(A "" "NAME;LABEL;SOURCE_DIR;TIMEOUT;PREFIX" "SOURCES;LIBS" ${ARGN})
  set(_src ${A_SOURCES})
  if(A_SOURCE_DIR)
    _qen_collect(_more ${A_SOURCE_DIR})
    list(APPEND _src ${_more})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${A_NAME} ${_src})
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} qentest GTest::gtest GTest::gmock)
  # Tests of the host and of what stands on it see its headers.
  if("${A_LIBS}" MATCHES "(^|;)[A-Za-z]+_2k25(;|$)")
    _qen_pch(${A_NAME} hosttest)
  else()
    _qen_pch(${A_NAME} test)
  endif()
  _qen_unity(${A_NAME})
  set_target_properties(${A_NAME} PROPERTIES BUILD_RPATH "$ORIGIN/../lib")
  gtest_discover_tests(${A_NAME}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${A_PREFIX}"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS ${A_LABEL} TIMEOUT ${A_TIMEOUT})
  # Every case gets the run paths (qen_run_paths) in its environment, once its list is known.
  set(_env ${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}_run_paths.cmake)
  file(GENERATE OUTPUT ${_env} CONTENT "if(${A_NAME}_TESTS)
  set_tests_properties(\${${A_NAME}_TESTS} PROPERTIES ENVIRONMENT [==[$<GENEX_EVAL:$<TARGET_PROPERTY:qen_run_paths,QEN_RUN_ENV>>]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_env})
endfunction()

# qen_bench(NAME n SOURCES ... LIBS ...)
function(qen_bench)
  cmake_parse_arguments(A "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  if("${A_LIBS}" MATCHES "(^|;)[A-Za-z]+_2k25(;|$)")
    _qen_pch(${A_NAME} bench)
  endif()
  set_target_properties(${A_NAME} PROPERTIES BUILD_RPATH "$ORIGIN/../lib")
endfunction()
