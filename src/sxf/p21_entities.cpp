// Entity names to codes through a small open-addressing table, built once.
#include "sxf/p21_entities.h"

#include <array>
#include <cstddef>

namespace plovik::sxf {

namespace {

#define PLOVIK_P21_NAME_ROW(name, text) text,
constexpr std::string_view kNames[] = {"?", PLOVIK_P21_ENTITY_NAMES(PLOVIK_P21_NAME_ROW)};
#undef PLOVIK_P21_NAME_ROW

constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];
static_assert(kNameCount == static_cast<std::size_t>(P21Entity::kComplex));

constexpr bool sorted() {
  for (std::size_t i = 2; i < kNameCount; ++i) {
    if (!(kNames[i - 1] < kNames[i])) return false;
  }
  return true;
}
static_assert(sorted(), "entity names in alphabetical order");

constexpr std::size_t kSlots = 512;

constexpr std::uint32_t hashOf(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

struct Table {
  std::array<std::uint16_t, kSlots> slot{};  // 0 empty, else the code
};

constexpr Table buildTable() {
  Table t;
  for (std::size_t i = 1; i < kNameCount; ++i) {
    std::size_t s = hashOf(kNames[i]) % kSlots;
    while (t.slot[s] != 0) s = (s + 1) % kSlots;
    t.slot[s] = static_cast<std::uint16_t>(i);
  }
  return t;
}

constexpr Table kTable = buildTable();

}  // namespace

P21Entity p21EntityOf(std::string_view name) {
  for (std::size_t s = hashOf(name) % kSlots;; s = (s + 1) % kSlots) {
    const std::uint16_t code = kTable.slot[s];
    if (code == 0) return P21Entity::kUnknown;
    if (kNames[code] == name) return static_cast<P21Entity>(code);
  }
}

std::string_view p21EntityName(P21Entity entity) {
  const auto i = static_cast<std::size_t>(entity);
  return i < kNameCount ? kNames[i] : kNames[0];
}

}  // namespace plovik::sxf
