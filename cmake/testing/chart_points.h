#pragma once
// Whether a chart on a page of a PDF (a workbook the office suite converted) drew a curve through given
// points: the value axis's labels (numbers left of the points) give each value its height, the labels of the
// points give each point its place across, and the curve's colour must be on the page's picture there.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pdf_text.h"

namespace quillar_test {

struct PagePicture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool Near(int x, int y, unsigned colour, int reach) const {
    const int red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        const unsigned char* p = &rgb[(static_cast<std::size_t>(py) * width + px) * 3];
        if (std::abs(p[0] - red) < 48 && std::abs(p[1] - green) < 48 && std::abs(p[2] - blue) < 48) return true;
      }
    return false;
  }
};

// The page as pdftoppm draws it at one pixel a point (a binary PPM read back); empty when it failed.
inline PagePicture PictureOfPage(const std::string& pdf, int page, const std::string& folder) {
  const std::string stem = folder + "/chart-page", number = std::to_string(page);
  PdfToolOutput({"pdftoppm", "-r", "72", "-f", number, "-l", number, "-singlefile", pdf, stem});
  std::ifstream in(stem + ".ppm", std::ios::binary);
  PagePicture picture;
  std::string magic;
  int depth = 0;
  if (!(in >> magic >> picture.width >> picture.height >> depth) || magic != "P6" || depth != 255) return {};
  in.get();
  picture.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (picture.rgb.size() < static_cast<std::size_t>(picture.width) * picture.height * 3) return {};
  return picture;
}

inline bool GermanNumber(std::string text, double& value) {
  std::replace(text.begin(), text.end(), ',', '.');
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0';
}

// Empty when the curve of that colour passes through each point (a label shown under the chart and its
// value); else what is amiss. The points' labels must stand on the page once.
inline std::string CurveMisses(const std::string& pdf, int page, unsigned colour,
                               const std::vector<std::pair<std::string, double>>& points, const std::string& folder) {
  std::vector<PdfWord> words;
  for (const PdfWord& word : PdfWords(pdf))
    if (word.page == page) words.push_back(word);
  std::vector<double> across;
  for (const auto& [label, value] : points) {
    const auto found = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == label; });
    if (found == words.end()) return "no label " + label + " on page " + std::to_string(page);
    across.push_back((found->left + found->right) / 2);
  }
  // The value axis: the numbers left of the first point, from the lowest on the page to the highest.
  std::vector<std::pair<double, double>> ticks;  // value, height
  for (const PdfWord& word : words) {
    double value = 0;
    if (word.right < *std::min_element(across.begin(), across.end()) && GermanNumber(word.text, value))
      ticks.emplace_back(value, (word.top + word.bottom) / 2);
  }
  if (ticks.size() < 2) return "no value axis";
  std::sort(ticks.begin(), ticks.end());
  const auto [low, low_y] = ticks.front();
  const auto [high, high_y] = ticks.back();
  if (high <= low) return "a value axis of one value";
  const PagePicture picture = PictureOfPage(pdf, page, folder);
  if (picture.rgb.empty()) return "no picture of page " + std::to_string(page);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double y = low_y + (points[i].second - low) / (high - low) * (high_y - low_y);
    if (!picture.Near(static_cast<int>(std::lround(across[i])), static_cast<int>(std::lround(y)), colour, 3)) {
      char why[160];
      std::snprintf(why, sizeof why, "no curve of colour %06X at %s (%g), at %.0f,%.0f", colour,
                    points[i].first.c_str(), points[i].second, across[i], y);
      return why;
    }
  }
  return {};
}

}  // namespace quillar_test
