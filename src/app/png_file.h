// A picture saved as a PNG file: 8-bit RGB rows, stored without
// compression (the screenshot of a window is small and written once).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::app {

// The PNG file's bytes of a width x height picture given as rows of RGB
// bytes, top row first.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace vantrel::app
