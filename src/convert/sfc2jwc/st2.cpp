// The ".st2" settings file.
#include "convert/sfc2jwc/st2.h"

#include <array>
#include <cstdint>
#include <system_error>

#include "common/atomic_file.h"
#include "common/file_reader.h"

namespace plovik::sfc2jwc {
namespace {

// Text kind choices 0..9 (kinds 1 to 10), -1 for a list left without a selection.
constexpr SettingsRange kTextKindChoice{-1, kJwcTextKindCount - 1};
// The pen of a JWC text kind: the dialogs propose 1..6, a ".jwf" file gives one digit.
constexpr SettingsRange kTextKindPen{0, 9};
// Pen choices 0..5 (pens 1 to 6), -1 for an empty row.
constexpr SettingsRange kColourRowChoice{-1, 5};
// Line type list positions 0..8, and 9, which the "補助線" rule stores and a file written after
// a conversion keeps.
constexpr SettingsRange kLineTypePosition{0, 9};

// One value of the file: where it lives in the tables and the values it may hold.
template <typename Int>
struct Field {
  Int* value = nullptr;
  SettingsRange range;
};

// The fields of the file, in file order: one list serves both directions, so reading and
// writing cannot drift apart.
template <typename Settings, typename Rows, typename Int>
std::array<Field<Int>, kSt2ValueCount> fieldsOf(Settings& settings, Rows& rows) {
  std::array<Field<Int>, kSt2ValueCount> fields{};
  std::size_t n = 0;
  for (auto& kind : settings.textStyleKind) fields[n++] = {&kind, kTextKindChoice};
  fields[n++] = {&settings.otherTextKind, kTextKindChoice};
  for (auto& kind : settings.jwcTextKinds) {
    fields[n++] = {&kind.width, kTextSizeRange};
    fields[n++] = {&kind.height, kTextSizeRange};
    fields[n++] = {&kind.spacing, kTextSizeRange};
    fields[n++] = {&kind.pen, kTextKindPen};
  }
  for (auto& pen : rows) fields[n++] = {&pen, kColourRowChoice};
  for (auto& type : settings.lineTypeMap) fields[n++] = {&type, kLineTypePosition};
  return fields;
}

}  // namespace

std::string encodeSt2(const SfcToJwcSettings& settings, const ColourRowPens& colourRowPens) {
  const auto fields = fieldsOf<const SfcToJwcSettings, const ColourRowPens, const std::int32_t>(
      settings, colourRowPens);
  std::string out;
  out.reserve(kSt2FileSize);
  for (const Field<const std::int32_t>& field : fields) {
    const auto v = static_cast<std::uint32_t>(*field.value);
    for (int shift = 0; shift < 32; shift += 8)
      out.push_back(static_cast<char>((v >> shift) & 0xFF));
  }
  return out;
}

bool decodeSt2(std::string_view bytes, SfcToJwcSettings& settings, ColourRowPens& colourRowPens) {
  if (bytes.size() < kSt2FileSize) return false;
  // Read into copies, so a refused file changes nothing.
  SfcToJwcSettings read = settings;
  ColourRowPens readRows = colourRowPens;
  const auto fields = fieldsOf<SfcToJwcSettings, ColourRowPens, std::int32_t>(read, readRows);
  for (std::size_t i = 0; i < kSt2ValueCount; ++i) {
    std::uint32_t v = 0;
    for (std::size_t b = 0; b < 4; ++b) {
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i * 4 + b])) << (8 * b);
    }
    const auto value = static_cast<std::int32_t>(v);
    if (!fields[i].range.holds(value)) return false;
    *fields[i].value = value;
  }
  settings = read;
  colourRowPens = readRows;
  return true;
}

SettingsReadStatus readSt2File(const std::filesystem::path& path, SfcToJwcSettings& settings,
                               ColourRowPens& colourRowPens) {
  std::string bytes;
  std::error_code ec;
  // The values are all there is to read, also of a pipe or a device that never ends.
  if (!readFileStart(path, kSt2FileSize, bytes, ec)) return SettingsReadStatus::kCannotOpen;
  return decodeSt2(bytes, settings, colourRowPens) ? SettingsReadStatus::kRead
                                                   : SettingsReadStatus::kDamaged;
}

bool writeSt2File(const std::filesystem::path& path, const SfcToJwcSettings& settings,
                  const ColourRowPens& colourRowPens) {
  return !writeFileAtomically(path, encodeSt2(settings, colourRowPens));
}

}  // namespace plovik::sfc2jwc
