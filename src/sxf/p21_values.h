// The attribute values of one P21 instance, parsed when they are asked for: a flat list of the
// values in the order they stand (lists and typed values followed by what they hold), with
// strings left as the bytes of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sxf/p21_entities.h"

namespace plovik::sxf {

enum class P21Kind : std::uint8_t {
  kInteger,
  kReal,
  kString,   ///< text between the apostrophes, escapes undone only when decoded
  kEnum,     ///< the name between the dots, e.g. "T", "CARTESIAN"
  kBinary,   ///< the hex digits between the quotes
  kRef,      ///< an instance name, #id
  kUnset,    ///< $
  kDerived,  ///< *
  kList,     ///< followed by its items
  kTyped,    ///< a typed value NAME(v), or a partial record of a complex instance; followed by
             ///< the list of its values
};

struct P21Value {
  P21Kind kind = P21Kind::kUnset;
  P21Entity type = P21Entity::kUnknown;         ///< kTyped: its name
  std::uint32_t end = 0;                        ///< the index after this value and what it holds
  std::uint32_t count = 0;                      ///< kList: its items
  std::uint32_t textBegin = 0, textLength = 0;  ///< kString, kEnum, kBinary, kTyped's name
  double real = 0;                              ///< kReal, and kInteger as a real
  std::uint64_t number = 0;  ///< kRef: the id; kInteger: the value's bits (see integer())
  std::int64_t integer() const { return static_cast<std::int64_t>(number); }
};

/// Why an instance's values cannot be read.
enum class P21ParseStatus : std::uint8_t {
  kOk,
  kSyntax,    ///< no value, list or typed value where one must stand
  kCutShort,  ///< the file ends inside the instance
  kTooDeep,   ///< lists nested deeper than any entity nests them
};

/// The values of one instance: for a simple instance the list of its attributes at index 0; for
/// a complex one a list at index 0 of its partial records, each a kTyped value naming the
/// partial with the list of its attributes after it.
class P21Record {
 public:
  P21Entity entity = P21Entity::kUnknown;  ///< kComplex for a complex instance
  std::string_view bytes;                  ///< the file, which the texts lie in
  std::vector<P21Value> values;

  const P21Value& operator[](std::uint32_t i) const { return values[i]; }
  /// The text of a string, enumeration, binary or typed value's name.
  std::string_view text(std::uint32_t i) const {
    return bytes.substr(values[i].textBegin, values[i].textLength);
  }
  /// Index of item `k` of list `list`, or npos when it has fewer.
  std::uint32_t item(std::uint32_t list, std::uint32_t k) const;
  /// The attribute list of partial record `name` of a complex instance (or, for a simple
  /// instance of that name, its own list); npos when it has none.
  std::uint32_t partial(P21Entity name) const;

  static constexpr std::uint32_t npos = 0xFFFFFFFFu;
};

/// Skips blanks, line ends and /* */ comments from `pos`; false when a comment runs to the end.
bool skipP21Space(std::string_view bytes, std::size_t& pos);

/// Parses the instance whose entity name (or, complex, opening parenthesis) stands at `pos` of
/// `bytes`, up to its closing parenthesis. On failure `errorPos` says where.
[[nodiscard]] P21ParseStatus parseP21Instance(std::string_view bytes, std::size_t pos,
                                              P21Record& out, std::size_t& errorPos);

/// Parses a list of values standing at `pos` ("(…)"), as the attributes of a header entry;
/// `pos` is moved past it.
[[nodiscard]] P21ParseStatus parseP21List(std::string_view bytes, std::size_t& pos, P21Record& out,
                                          std::size_t& errorPos);

}  // namespace plovik::sxf
