# The grid's benchmarks: built with the grid, never run as tests. grid_bench measures the geometry,
# grid_paint_bench the frames of a grid window (its own timing, so it needs no benchmark library). The
# grid prints through the texts library.
add_executable(grid_paint_bench ${CMAKE_CURRENT_LIST_DIR}/grid_paint_bench.cc)
target_link_libraries(grid_paint_bench PRIVATE quillar_grid $<TARGET_NAME_IF_EXISTS:tamsil_objects>)
target_compile_options(grid_paint_bench PRIVATE ${QUILLAR_WARNINGS})
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(grid_bench ${CMAKE_CURRENT_LIST_DIR}/grid_bench.cc)
  target_link_libraries(grid_bench PRIVATE quillar_grid $<TARGET_NAME_IF_EXISTS:tamsil_objects> benchmark::benchmark)
  target_compile_options(grid_bench PRIVATE ${QUILLAR_WARNINGS})
endif()
