// Layer names for SFC: the drawing's own, made unique by a counter.
#include "convert/jwc2sfc/layer_names.h"

#include <string_view>
#include <utility>

#include "common/number_text.h"
#include "common/sjis.h"

namespace plovik::jwc2sfc {

namespace {

constexpr std::string_view kDummyLayerName = "Dummy_layer";

// A lead byte without its trail byte at the end would swallow the string's closing marker.
std::string_view dropDanglingLead(std::string_view s) {
  std::size_t pos = 0, last = 0;
  while (pos < s.size()) {
    last = pos;
    pos += sjis::charLength(s, pos);
  }
  if (!s.empty() && last == s.size() - 1 && sjis::isLeadByte(static_cast<unsigned char>(s[last]))) {
    return s.substr(0, last);
  }
  return s;
}

}  // namespace

std::array<std::string, jwc::kLayerCount> layerNamesFor(
    const jwc::JwcDrawing& drawing, const std::array<bool, jwc::kLayerCount>& used) {
  std::array<std::string, jwc::kLayerCount> names;
  std::array<std::string_view, jwc::kLayerCount> own;
  for (std::size_t i = 0; i < jwc::kLayerCount; ++i) own[i] = drawing.layerName(i);
  const auto same8 = [](std::string_view a, std::string_view b) {
    return a.substr(0, jwc::kLayerNameSize) == b.substr(0, jwc::kLayerNameSize);
  };
  const auto taken = [&](std::string_view name, std::size_t before) {
    for (std::size_t j = 0; j < before; ++j) {
      if (used[j] && names[j] == name) return true;
    }
    return false;
  };
  int counter = 1;
  for (std::size_t i = 0; i < jwc::kLayerCount; ++i) {
    if (!used[i]) continue;
    std::string name(dropDanglingLead(own[i]));
    for (std::size_t j = 0; j < i; ++j) {
      if (same8(name, own[j])) numtext::appendInteger(name, counter++);
    }
    if (name.empty()) {
      ++counter;
      name = kDummyLayerName;
      numtext::appendInteger(name, counter);
    }
    while (taken(name, i)) numtext::appendInteger(name, counter++);
    names[i] = std::move(name);
  }
  return names;
}

}  // namespace plovik::jwc2sfc
