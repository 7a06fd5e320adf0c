// The time to write the relation window's picture file of a 500 x 1400 capture (2,100,000 bytes of rows,
// so with its progress bar): the headers, every row with the background turned white, the bar moved once
// a row. Prints "ms relation_bitmap_file <median>". Runs on the data root its wrapper makes
// (pelgra_bench_relation_bitmap). (A .cc file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui_display/application.h"
#include "relation/capture_bitmap.h"

namespace {

constexpr int kRuns = 15;
using Clock = std::chrono::steady_clock;

}  // namespace

int main() {
  const char* root = std::getenv("QUILLAR_BENCH_ROOT");
  if (!root) {
    std::fprintf(stderr, "run pelgra_bench_relation_bitmap, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  PixelSnapshot snapshot;
  snapshot.width = 520;
  snapshot.height = 1420;
  snapshot.pixels.assign(static_cast<std::size_t>(snapshot.width) * static_cast<std::size_t>(snapshot.height),
                         RGB(192, 192, 192));
  // A circle's colours in half of the rows, the background in the rest.
  for (int y = 0; y < snapshot.height; y += 2)
    for (int x = 0; x < snapshot.width; ++x)
      snapshot.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(snapshot.width) +
                      static_cast<std::size_t>(x)] = RGB(x % 256, y % 256, 0);
  const std::string path = std::string(root) + "/relation_bitmap.bmp";
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const Clock::time_point begin = Clock::now();
    if (WriteCaptureBitmap(0, snapshot, RECT{10, 10, 510, 1410}, RECT{300, 100, 400, 200}, path.c_str(), true) != 1) {
      std::fprintf(stderr, "the file was not written\n");
      return 1;
    }
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("ms relation_bitmap_file %.1f\n", times[times.size() / 2]);
  return 0;
}
