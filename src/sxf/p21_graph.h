// Walking the entity graph of a P21 file: an instance's attributes read by position and type,
// references followed to the instances they name, and the first fault met (a reference to no
// instance, an attribute of the wrong count or type, an entity of the wrong kind) kept with the
// id of the instance it lies in. One object per thread; the index is only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sxf/p21_entities.h"
#include "sxf/p21_index.h"
#include "sxf/p21_values.h"

namespace plovik::sxf {

/// The first fault of a walk: the library's code and text of its line, and the instance.
struct P21Fault {
  int code = 0;  ///< 0: none
  std::string_view text;
  std::uint64_t id = 0;
  std::size_t offset = 0;
  std::uint64_t target = 0;  ///< a reference to no instance: the id it names
};

class P21Graph;

/// One instance parsed, held while it is used and given back to the graph at the end of its
/// scope.
class P21Instance {
 public:
  P21Instance(P21Graph& graph, P21Record* record, std::uint64_t id, std::uint32_t position);
  ~P21Instance();
  P21Instance(const P21Instance&) = delete;
  P21Instance& operator=(const P21Instance&) = delete;

  /// Whether it was found and parsed; when not, the graph holds the fault.
  explicit operator bool() const { return record_ != nullptr; }
  const P21Record& record() const { return *record_; }
  std::uint64_t id() const { return id_; }
  std::uint32_t position() const { return position_; }
  P21Entity entity() const { return record_->entity; }
  /// The attribute list of the instance (a simple instance) or of its partial record `name`
  /// (a complex one); npos when it has none.
  std::uint32_t attributes(P21Entity name) const { return record_->partial(name); }
  bool has(P21Entity name) const { return record_->partial(name) != P21Record::npos; }

 private:
  P21Graph& graph_;
  P21Record* record_;
  std::uint64_t id_;
  std::uint32_t position_;
};

class P21Graph {
 public:
  explicit P21Graph(const P21Index& index) : index_(index) {}
  P21Graph(const P21Graph&) = delete;
  P21Graph& operator=(const P21Graph&) = delete;

  const P21Index& index() const { return index_; }

  /// The instance of id `id`, parsed; empty (with the fault kept) when there is none or it
  /// cannot be read. Deeper than any AP202 graph goes, it stands for a cycle of references.
  P21Instance get(std::uint64_t id);
  /// The instance at position `position` of the index.
  P21Instance at(std::uint32_t position);

  // Attributes of list `list` of `in`, by position: false, with the fault kept, when there is no
  // such attribute or it is of another type. Integers are taken where reals are due.
  bool count(const P21Instance& in, std::uint32_t list, std::uint32_t n);
  bool real(const P21Instance& in, std::uint32_t list, std::uint32_t k, double& out);
  bool integer(const P21Instance& in, std::uint32_t list, std::uint32_t k, std::int64_t& out);
  bool ref(const P21Instance& in, std::uint32_t list, std::uint32_t k, std::uint64_t& out);
  /// A reference, or $ (then `out` is 0).
  bool refOrUnset(const P21Instance& in, std::uint32_t list, std::uint32_t k, std::uint64_t& out);
  /// A string decoded into Shift_JIS and cut to 256 bytes between characters.
  bool string(const P21Instance& in, std::uint32_t list, std::uint32_t k, std::string& out);
  bool enumeration(const P21Instance& in, std::uint32_t list, std::uint32_t k,
                   std::string_view& out);
  /// .T. or .F. (.U. is taken as false).
  bool logical(const P21Instance& in, std::uint32_t list, std::uint32_t k, bool& out);
  /// A list attribute: the index of its value, and its items.
  bool list(const P21Instance& in, std::uint32_t list, std::uint32_t k, std::uint32_t& at,
            std::uint32_t& items);
  /// A typed value NAME(v) whose name is `type`: the index of v.
  bool typed(const P21Instance& in, std::uint32_t list, std::uint32_t k, P21Entity type,
             std::uint32_t& at);
  /// The kind of attribute k of list `list`, or kUnset when there is none.
  P21Kind kindOf(const P21Instance& in, std::uint32_t list, std::uint32_t k) const;
  /// Value `at` of `in` as a real (an integer too), a reference or a decoded string.
  bool realValue(const P21Instance& in, std::uint32_t at, double& out);
  bool refValue(const P21Instance& in, std::uint32_t at, std::uint64_t& out);
  bool stringValue(const P21Instance& in, std::uint32_t at, std::string& out);

  /// Keeps a fault of instance `id` (the first only); returns false.
  bool fail(int code, std::string_view text, std::uint64_t id);
  /// A wrong attribute count or type in `in`.
  bool wrong(const P21Instance& in);
  /// `in` is of no kind that may stand here.
  bool unexpected(const P21Instance& in);
  bool failed() const { return fault_.code != 0; }
  const P21Fault& fault() const { return fault_; }
  /// The string quirks met (P21StringQuirk bits) and strings cut to 256 bytes, since the start.
  std::uint8_t stringQuirks() const { return stringQuirks_; }
  std::size_t longStrings() const { return longStrings_; }

 private:
  friend class P21Instance;
  P21Record* lease();
  void giveBack(P21Record* r);
  P21Instance parse(std::uint32_t position, std::uint64_t id);
  const P21Value* attribute(const P21Instance& in, std::uint32_t list, std::uint32_t k);

  const P21Index& index_;
  std::vector<std::unique_ptr<P21Record>> pool_;
  std::vector<P21Record*> free_;
  std::vector<std::uint64_t> open_;  // the instances held, the latest last: the walk's path
  P21Fault fault_;
  std::uint8_t stringQuirks_ = 0;
  std::size_t longStrings_ = 0;
};

}  // namespace plovik::sxf
