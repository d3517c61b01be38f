# libFuzzer harness for the stream library's readers: playlists of every
# kind, the markup scanner under them and the stream signature. The reader
# sources are built into the harness with coverage and the sanitizers; Qt
# itself is not instrumented.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz harnesses need clang: configure with CC=clang CXX=clang++")
endif()

set(tunora_stream_src ${PROJECT_SOURCE_DIR}/src/stream)
set(tunora_fuzz_stream_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

add_executable(fuzz_playlist
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_playlist.cpp
  ${tunora_stream_src}/PlaylistReader.cpp
  ${tunora_stream_src}/MarkupScanner.cpp
  ${tunora_stream_src}/StreamSignature.cpp
)
set_target_properties(fuzz_playlist PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_include_directories(fuzz_playlist PRIVATE ${tunora_stream_src})
target_compile_options(fuzz_playlist PRIVATE ${tunora_fuzz_stream_flags})
target_link_options(fuzz_playlist PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_playlist PRIVATE tunora_flags Qt6::Core)
