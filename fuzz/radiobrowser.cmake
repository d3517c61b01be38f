# libFuzzer harness for Radio Browser's readers (stations, tags, figures,
# the click answer). The reader sources are built into the harness with
# coverage and the sanitizers; Qt and simdjson are not instrumented.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz harnesses need clang: configure with CC=clang CXX=clang++")
endif()
find_package(simdjson REQUIRED)

set(tunora_rb_src ${PROJECT_SOURCE_DIR}/src/directory/radiobrowser)
set(tunora_fuzz_rb_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

add_executable(fuzz_radiobrowser
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_radiobrowser.cpp
  ${tunora_rb_src}/RadioBrowserJson.cpp
  ${tunora_rb_src}/RadioBrowserStations.cpp
  ${tunora_rb_src}/RadioBrowserTags.cpp
  ${tunora_rb_src}/RadioBrowserStats.cpp
  ${tunora_rb_src}/RadioBrowserClick.cpp
)
set_target_properties(fuzz_radiobrowser PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_include_directories(fuzz_radiobrowser PRIVATE ${tunora_rb_src} ${PROJECT_SOURCE_DIR}/src/directory)
target_compile_options(fuzz_radiobrowser PRIVATE ${tunora_fuzz_rb_flags})
target_link_options(fuzz_radiobrowser PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_radiobrowser PRIVATE tunora_flags Qt6::Core simdjson::simdjson)
