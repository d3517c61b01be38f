# Benchmark of the stream tap: a 320 kbit/s station relayed to two programs,
# with the CPU time it costs and the delay it adds. Prints figures; asserts
# nothing.
add_executable(bench_stream_tap_relay ${CMAKE_CURRENT_SOURCE_DIR}/stream_tap_relay.cpp)
target_link_libraries(bench_stream_tap_relay PRIVATE tunora_tap)
