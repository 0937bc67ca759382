// Records put into a stretch of the P21 reader's store, field by field, as the SFC index holds
// an instance's values and strings; for the mapper's files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sxf/chunk_indexer.h"
#include "sxf/keywords.h"
#include "sxf/p21_map.h"
#include "sxf/record_fields.h"

namespace plovik::sxf {

namespace p21_detail {

// Puts a record's fields into a stretch of the store, as the SFC index holds an instance's.
class StoreFields : public PlainFields<StoreFields> {
 public:
  explicit StoreFields(IndexChunk& c) : c_(c) {}
  void intField(const std::int32_t& x) { c_.values().push_back(x); }
  void countField(const std::int32_t& n) { intField(n); }
  void patternCountField(const std::int32_t& k) { intField(k); }
  void curveField(const std::int32_t& code) { intField(code); }
  void realField(const double& x) { c_.values().push_back(x); }
  void stringField(const std::string& s) {
    StringSpan span;
    span.offset = static_cast<std::uint32_t>(c_.copied().size());
    span.length = static_cast<std::uint32_t>(s.size());
    span.source = IndexChunk::kCopied;
    c_.copied() += s;
    c_.strings().push_back(span);
  }
  template <typename L>
  void realsField(const L& list, std::int32_t n) {
    for (std::int32_t k = 0; k < n; ++k) c_.values().push_back(list[static_cast<std::size_t>(k)]);
  }
  void curvesField(const std::vector<std::int32_t>& list, std::int32_t n) {
    for (std::int32_t k = 0; k < n; ++k) c_.values().push_back(list[static_cast<std::size_t>(k)]);
  }
  void patternField(const std::int32_t& colour, const std::int32_t& lineType,
                    const std::int32_t& width, const double& x, const double& y,
                    const double& spacing, const double& angle) {
    for (double v : {static_cast<double>(colour), static_cast<double>(lineType),
                     static_cast<double>(width), x, y, spacing, angle}) {
      c_.values().push_back(v);
    }
  }

 private:
  IndexChunk& c_;
};

}  // namespace p21_detail

template <typename R>
void P21Mapper::emit(const R& record) {
  IndexedFeature f;
  f.valueStart = static_cast<std::uint32_t>(out_->values().size());
  f.stringStart = static_cast<std::uint32_t>(out_->strings().size());
  f.chunk = chunk_;
  f.keyword = static_cast<std::uint8_t>(keywordOfFeature(kFeatureIndex<R>, {}));
  p21_detail::StoreFields store(*out_);
  fields(store, record);
  out_->features().push_back(f);
  ++(*counts_)[f.keyword];
}

}  // namespace plovik::sxf
