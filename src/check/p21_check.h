// The parts of the P21 check (checkP21): its findings kept in file order, and the drawing the
// entities make checked as SFC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "check/check.h"
#include "sxf/p21_index.h"

namespace plovik::check {

/// The findings of a P21 file, each with the byte it stands at, handed out in file order.
class P21Findings {
 public:
  void add(Finding f, std::size_t offset) { list_.emplace_back(offset, std::move(f)); }
  /// A finding at instance `i` of `index`: "(detail)" follows `text` when given.
  void add(const sxf::P21Index& index, std::uint32_t i, std::string_view keyword,
           std::string_view text, std::string_view detail = {});
  std::size_t size() const { return list_.size(); }
  std::vector<Finding> take();

 private:
  std::vector<std::pair<std::size_t, Finding>> list_;
};

/// The drawing the instances of `bytes` (indexed in `index`, each of them sound) make: read as
/// our reader maps them, with the instance each record comes from; what cannot be mapped is a
/// finding at its instance; the records are then written as SFC and held to checkSfc's rules,
/// each finding taken back to the instance of its record.
void checkP21Drawing(std::string_view bytes, const sxf::P21Index& index, P21Findings& out);

}  // namespace plovik::check
