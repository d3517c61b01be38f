# libFuzzer harnesses for the directory's page parsers: the front-page parse,
# the station walk and the page-count reader. The parse sources are built into
# each harness with coverage and the sanitizers; Qt itself is not instrumented.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz harnesses need clang: configure with CC=clang CXX=clang++")
endif()

set(tunora_directory_src ${PROJECT_SOURCE_DIR}/src/directory)
set(tunora_fuzz_parse_sources
  ${tunora_directory_src}/NSStringEx.cpp
  ${tunora_directory_src}/PatternExtraction.cpp
  ${tunora_directory_src}/FrontPageParse.cpp
  ${tunora_directory_src}/PageCount.cpp
  ${tunora_directory_src}/StationWalk.cpp
)

set(tunora_fuzz_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

# The parse code, instrumented once for all harnesses.
add_library(tunora_fuzz_parse OBJECT ${tunora_fuzz_parse_sources})
set_target_properties(tunora_fuzz_parse PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_include_directories(tunora_fuzz_parse PUBLIC ${tunora_directory_src})
target_compile_options(tunora_fuzz_parse PRIVATE ${tunora_fuzz_flags})
target_link_libraries(tunora_fuzz_parse PUBLIC tunora_flags Qt6::Core PkgConfig::PCRE2)

foreach(harness frontpage stationwalk pagecount)
  add_executable(fuzz_${harness} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_${harness}.cpp)
  set_target_properties(fuzz_${harness} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_compile_options(fuzz_${harness} PRIVATE ${tunora_fuzz_flags})
  target_link_options(fuzz_${harness} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_${harness} PRIVATE tunora_fuzz_parse)
endforeach()
