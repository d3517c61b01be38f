# Benchmarks of the directory scraping: pattern cache, station walk, listing fetch.
# Each prints its figures and asserts nothing.
foreach(bench parse_pattern_cache parse_station_walk directory_listing_fetch)
  add_executable(bench_${bench} ${CMAKE_CURRENT_SOURCE_DIR}/${bench}.cpp)
  target_include_directories(bench_${bench} PRIVATE ${PROJECT_SOURCE_DIR}/tests/directory)
  target_link_libraries(bench_${bench} PRIVATE tunora_directory)
endforeach()
target_link_libraries(bench_directory_listing_fetch PRIVATE tunora_sampledir)
