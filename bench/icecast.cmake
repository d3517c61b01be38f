# Benchmark of the Icecast directory's yp.xml reader against QXmlStreamReader
# and python3's xml.etree.ElementTree on the same generated file. Prints its
# figures and asserts nothing.
add_executable(bench_icecast_ypxml ${CMAKE_CURRENT_SOURCE_DIR}/icecast_ypxml.cpp)
target_link_libraries(bench_icecast_ypxml PRIVATE tunora_icecast)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
target_link_libraries(bench_icecast_ypxml PRIVATE PkgConfig::EXPAT)
