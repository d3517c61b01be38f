# Reading a 10,000-station Radio Browser answer, beside python3's json.loads
# and QJsonDocument on the same bytes. Prints figures, asserts nothing.
add_executable(bench_radiobrowser_read ${CMAKE_CURRENT_SOURCE_DIR}/radiobrowser_read.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/RadioBrowserSampleJson.cpp)
target_link_libraries(bench_radiobrowser_read PRIVATE tunora_radiobrowser)
