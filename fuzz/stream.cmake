# libFuzzer harness for the stream tap's ICY metadata reader and deframer, built like
# the directory's (see directory.cmake): the reader instrumented, Qt not.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz harnesses need clang: configure with CC=clang CXX=clang++")
endif()

set(tunora_tap_src ${PROJECT_SOURCE_DIR}/src/stream/tap)
set(tunora_stream_fuzz_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

add_executable(fuzz_icymetadata ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_icymetadata.cpp
  ${tunora_tap_src}/IcyMetadata.cpp ${tunora_tap_src}/IcyDeframer.cpp)
set_target_properties(fuzz_icymetadata PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_include_directories(fuzz_icymetadata PRIVATE ${tunora_tap_src})
target_compile_options(fuzz_icymetadata PRIVATE ${tunora_stream_fuzz_flags})
target_link_options(fuzz_icymetadata PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_icymetadata PRIVATE tunora_flags Qt6::Core)
