# Benchmark of the stream tap: a 320 kbit/s station relayed to two programs,
# with the CPU time it costs and the delay it adds. Prints figures; asserts
# nothing.
add_executable(bench_stream_tap_relay ${CMAKE_CURRENT_SOURCE_DIR}/stream_tap_relay.cpp)
target_link_libraries(bench_stream_tap_relay PRIVATE tunora_tap)

# The Ogg page reader on clean and on hostile bytes: megabytes a second.
add_executable(bench_ogg_page_reader ${CMAKE_CURRENT_SOURCE_DIR}/ogg_page_reader.cpp)
target_link_libraries(bench_ogg_page_reader PRIVATE tunora_tap)
