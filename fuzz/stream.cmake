# libFuzzer harnesses for the stream library's readers: playlists of every
# kind, the markup scanner under them and the stream signature; and the
# stream tap's ICY metadata reader and deframer, and its Ogg page reader.
# The reader sources are built into the harnesses with coverage and the
# sanitizers; Qt itself is not instrumented.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz harnesses need clang: configure with CC=clang CXX=clang++")
endif()

set(tunora_stream_src ${PROJECT_SOURCE_DIR}/src/stream)
set(tunora_tap_src ${PROJECT_SOURCE_DIR}/src/stream/tap)
set(tunora_fuzz_stream_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

add_executable(fuzz_playlist
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_playlist.cpp
  ${tunora_stream_src}/PlaylistReader.cpp
  ${tunora_stream_src}/MarkupScanner.cpp
  ${tunora_stream_src}/StreamSignature.cpp
  ${tunora_stream_src}/Windows1252.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/WebAddress.cpp
)
set_target_properties(fuzz_playlist PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_include_directories(fuzz_playlist PRIVATE ${tunora_stream_src} ${PROJECT_SOURCE_DIR}/src/platform)
target_compile_options(fuzz_playlist PRIVATE ${tunora_fuzz_stream_flags})
target_link_options(fuzz_playlist PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_playlist PRIVATE tunora_flags Qt6::Core)

add_executable(fuzz_icymetadata ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_icymetadata.cpp
  ${tunora_tap_src}/IcyMetadata.cpp ${tunora_tap_src}/IcyDeframer.cpp ${tunora_stream_src}/Windows1252.cpp)
set_target_properties(fuzz_icymetadata PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_include_directories(fuzz_icymetadata PRIVATE ${tunora_tap_src} ${tunora_stream_src})
target_compile_options(fuzz_icymetadata PRIVATE ${tunora_fuzz_stream_flags})
target_link_options(fuzz_icymetadata PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_icymetadata PRIVATE tunora_flags Qt6::Core)

add_executable(fuzz_oggpage ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_oggpage.cpp
  ${tunora_tap_src}/OggPageReader.cpp ${tunora_tap_src}/OggTitleReader.cpp
  ${tunora_tap_src}/VorbisCommentReader.cpp ${tunora_tap_src}/OggCrc.cpp)
set_target_properties(fuzz_oggpage PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_include_directories(fuzz_oggpage PRIVATE ${tunora_tap_src})
target_compile_options(fuzz_oggpage PRIVATE ${tunora_fuzz_stream_flags})
target_link_options(fuzz_oggpage PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_oggpage PRIVATE tunora_flags Qt6::Core)
