# libFuzzer harness for the Icecast directory's yp.xml reader: the byte
# filter, the plain-shape scanner and expat under it, and the field readings. The reader sources are built
# into the harness with coverage and the sanitizers; Qt and expat are not
# instrumented.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz harnesses need clang: configure with CC=clang CXX=clang++")
endif()

set(tunora_icecast_src ${PROJECT_SOURCE_DIR}/src/directory/icecast)
set(tunora_fuzz_icecast_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)

add_executable(fuzz_ypxml
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_ypxml.cpp
  ${tunora_icecast_src}/YpByteFilter.cpp
  ${tunora_icecast_src}/YpFields.cpp
  ${tunora_icecast_src}/YpPlainScanner.cpp
  ${tunora_icecast_src}/YpXmlReader.cpp
  ${PROJECT_SOURCE_DIR}/src/directory/HtmlText.cpp
)
set_target_properties(fuzz_ypxml PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_include_directories(fuzz_ypxml PRIVATE ${tunora_icecast_src} ${PROJECT_SOURCE_DIR}/src/directory)
target_compile_options(fuzz_ypxml PRIVATE ${tunora_fuzz_icecast_flags})
target_link_options(fuzz_ypxml PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_ypxml PRIVATE tunora_flags Qt6::Core PkgConfig::EXPAT)
