// The graph walk's instances, attributes and faults.
#include "sxf/p21_graph.h"

#include "common/messages.h"
#include "common/sjis.h"
#include "sxf/message_log.h"
#include "sxf/p21_strings.h"
#include "sxf/records.h"

namespace plovik::sxf {

namespace {

// No AP202 graph of the SXF entities is nested deeper than this; a walk that goes deeper is
// going round a cycle of references.
constexpr std::size_t kMaxDepth = 48;

}  // namespace

P21Instance::P21Instance(P21Graph& graph, P21Record* record, std::uint64_t id,
                         std::uint32_t position)
    : graph_(graph), record_(record), id_(id), position_(position) {
  if (record_ != nullptr) graph_.open_.push_back(id);
}

P21Instance::~P21Instance() {
  if (record_ != nullptr) {
    graph_.open_.pop_back();
    graph_.giveBack(record_);
  }
}

P21Record* P21Graph::lease() {
  if (free_.empty()) {
    pool_.push_back(std::make_unique<P21Record>());
    return pool_.back().get();
  }
  P21Record* r = free_.back();
  free_.pop_back();
  return r;
}

void P21Graph::giveBack(P21Record* r) {
  free_.push_back(r);
}

P21Instance P21Graph::parse(std::uint32_t position, std::uint64_t id) {
  if (open_.size() >= kMaxDepth) {
    fail(kCodeP21Cycle, msg::kSxfP21Cycle, id);
    return P21Instance(*this, nullptr, id, position);
  }
  P21Record* r = lease();
  std::size_t errorPos = 0;
  if (parseP21Instance(index_.bytes(), index_.offset(position), *r, errorPos) !=
      P21ParseStatus::kOk) {
    giveBack(r);
    fail(kCodeP21Syntax, msg::kSxfP21Syntax, id);
    fault_.offset = errorPos;
    return P21Instance(*this, nullptr, id, position);
  }
  return P21Instance(*this, r, id, position);
}

P21Instance P21Graph::get(std::uint64_t id) {
  const std::uint32_t position = index_.find(id);
  if (position == P21Index::npos) {
    // The fault is the instance that holds the reference, the walk's latest.
    const bool first = !failed();
    fail(kCodeP21NoInstance, msg::kSxfP21NoInstance, open_.empty() ? 0 : open_.back());
    if (first) fault_.target = id;
    return P21Instance(*this, nullptr, id, position);
  }
  return parse(position, id);
}

P21Instance P21Graph::at(std::uint32_t position) {
  return parse(position, index_.id(position));
}

bool P21Graph::fail(int code, std::string_view text, std::uint64_t id) {
  if (fault_.code == 0) {
    fault_.code = code;
    fault_.text = text;
    fault_.id = id;
    const std::uint32_t position = id == 0 ? P21Index::npos : index_.find(id);
    fault_.offset = position == P21Index::npos ? 0 : index_.offset(position);
  }
  return false;
}

bool P21Graph::wrong(const P21Instance& in) {
  return fail(kCodeP21Attributes, msg::kSxfP21Attributes, in.id());
}

bool P21Graph::unexpected(const P21Instance& in) {
  if (in.entity() == P21Entity::kUnknown) {
    return fail(kCodeP21UnknownEntity, msg::kSxfP21UnknownEntity, in.id());
  }
  return wrong(in);
}

const P21Value* P21Graph::attribute(const P21Instance& in, std::uint32_t list, std::uint32_t k) {
  const std::uint32_t i = in.record().item(list, k);
  if (i == P21Record::npos) {
    wrong(in);
    return nullptr;
  }
  return &in.record()[i];
}

bool P21Graph::count(const P21Instance& in, std::uint32_t list, std::uint32_t n) {
  if (list == P21Record::npos || in.record()[list].kind != P21Kind::kList ||
      in.record()[list].count != n) {
    return wrong(in);
  }
  return true;
}

P21Kind P21Graph::kindOf(const P21Instance& in, std::uint32_t list, std::uint32_t k) const {
  const std::uint32_t i = in.record().item(list, k);
  return i == P21Record::npos ? P21Kind::kUnset : in.record()[i].kind;
}

bool P21Graph::realValue(const P21Instance& in, std::uint32_t at, double& out) {
  const P21Value& v = in.record()[at];
  if (v.kind != P21Kind::kReal && v.kind != P21Kind::kInteger) return wrong(in);
  out = v.real;
  return true;
}

bool P21Graph::refValue(const P21Instance& in, std::uint32_t at, std::uint64_t& out) {
  const P21Value& v = in.record()[at];
  if (v.kind != P21Kind::kRef) return wrong(in);
  out = v.number;
  return true;
}

bool P21Graph::stringValue(const P21Instance& in, std::uint32_t at, std::string& out) {
  const P21Value& v = in.record()[at];
  if (v.kind != P21Kind::kString) return wrong(in);
  out.clear();
  stringQuirks_ |= decodeP21String(in.record().text(at), out);
  if (out.size() > kMaxStringBytes) {
    out.resize(sjis::cutToBytes(out, kMaxStringBytes).size());
    ++longStrings_;
  }
  return true;
}

bool P21Graph::real(const P21Instance& in, std::uint32_t list, std::uint32_t k, double& out) {
  const P21Value* v = attribute(in, list, k);
  if (v == nullptr) return false;
  return realValue(in, static_cast<std::uint32_t>(v - in.record().values.data()), out);
}

bool P21Graph::integer(const P21Instance& in, std::uint32_t list, std::uint32_t k,
                       std::int64_t& out) {
  const P21Value* v = attribute(in, list, k);
  if (v == nullptr) return false;
  if (v->kind != P21Kind::kInteger) return wrong(in);
  out = v->integer();
  return true;
}

bool P21Graph::ref(const P21Instance& in, std::uint32_t list, std::uint32_t k, std::uint64_t& out) {
  const P21Value* v = attribute(in, list, k);
  if (v == nullptr) return false;
  if (v->kind != P21Kind::kRef) return wrong(in);
  out = v->number;
  return true;
}

bool P21Graph::refOrUnset(const P21Instance& in, std::uint32_t list, std::uint32_t k,
                          std::uint64_t& out) {
  const P21Value* v = attribute(in, list, k);
  if (v == nullptr) return false;
  if (v->kind == P21Kind::kUnset) {
    out = 0;
    return true;
  }
  if (v->kind != P21Kind::kRef) return wrong(in);
  out = v->number;
  return true;
}

bool P21Graph::string(const P21Instance& in, std::uint32_t list, std::uint32_t k,
                      std::string& out) {
  const P21Value* v = attribute(in, list, k);
  if (v == nullptr) return false;
  return stringValue(in, static_cast<std::uint32_t>(v - in.record().values.data()), out);
}

bool P21Graph::enumeration(const P21Instance& in, std::uint32_t list, std::uint32_t k,
                           std::string_view& out) {
  const P21Value* v = attribute(in, list, k);
  if (v == nullptr) return false;
  if (v->kind != P21Kind::kEnum) return wrong(in);
  out = in.record().text(static_cast<std::uint32_t>(v - in.record().values.data()));
  return true;
}

bool P21Graph::logical(const P21Instance& in, std::uint32_t list, std::uint32_t k, bool& out) {
  std::string_view e;
  if (!enumeration(in, list, k, e)) return false;
  if (e != "T" && e != "F" && e != "U") return wrong(in);
  out = e == "T";
  return true;
}

bool P21Graph::list(const P21Instance& in, std::uint32_t list, std::uint32_t k, std::uint32_t& at,
                    std::uint32_t& items) {
  const P21Value* v = attribute(in, list, k);
  if (v == nullptr) return false;
  if (v->kind != P21Kind::kList) return wrong(in);
  at = static_cast<std::uint32_t>(v - in.record().values.data());
  items = v->count;
  return true;
}

bool P21Graph::typed(const P21Instance& in, std::uint32_t list, std::uint32_t k, P21Entity type,
                     std::uint32_t& at) {
  const P21Value* v = attribute(in, list, k);
  if (v == nullptr) return false;
  if (v->kind != P21Kind::kTyped || v->type != type) return wrong(in);
  // The typed value holds a list of one value.
  const auto self = static_cast<std::uint32_t>(v - in.record().values.data());
  at = in.record().item(self + 1, 0);
  if (at == P21Record::npos) return wrong(in);
  return true;
}

}  // namespace plovik::sxf
