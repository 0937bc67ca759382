// The ".st2" settings file.
#include "convert/sfc2jwc/st2.h"

#include <array>
#include <cstdint>
#include <system_error>

#include "common/atomic_file.h"

namespace plovik::sfc2jwc {
namespace {

// The fields of the file, in file order, as pointers into the tables: one list serves both
// directions, so reading and writing cannot drift apart.
template <typename Settings, typename Rows, typename Int>
std::array<Int*, kSt2ValueCount> fieldsOf(Settings& settings, Rows& rows) {
  std::array<Int*, kSt2ValueCount> fields{};
  std::size_t n = 0;
  for (auto& kind : settings.textStyleKind) fields[n++] = &kind;
  fields[n++] = &settings.otherTextKind;
  for (auto& kind : settings.jwcTextKinds) {
    fields[n++] = &kind.width;
    fields[n++] = &kind.height;
    fields[n++] = &kind.spacing;
    fields[n++] = &kind.pen;
  }
  for (auto& pen : rows) fields[n++] = &pen;
  for (auto& type : settings.lineTypeMap) fields[n++] = &type;
  return fields;
}

}  // namespace

std::string encodeSt2(const SfcToJwcSettings& settings, const ColourRowPens& colourRowPens) {
  const auto fields = fieldsOf<const SfcToJwcSettings, const ColourRowPens, const std::int32_t>(
      settings, colourRowPens);
  std::string out;
  out.reserve(kSt2FileSize);
  for (const std::int32_t* field : fields) {
    const auto v = static_cast<std::uint32_t>(*field);
    for (int shift = 0; shift < 32; shift += 8)
      out.push_back(static_cast<char>((v >> shift) & 0xFF));
  }
  return out;
}

bool decodeSt2(std::string_view bytes, SfcToJwcSettings& settings, ColourRowPens& colourRowPens) {
  const auto fields =
      fieldsOf<SfcToJwcSettings, ColourRowPens, std::int32_t>(settings, colourRowPens);
  const std::size_t whole = std::min(bytes.size() / 4, kSt2ValueCount);
  for (std::size_t i = 0; i < whole; ++i) {
    std::uint32_t v = 0;
    for (std::size_t b = 0; b < 4; ++b) {
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i * 4 + b])) << (8 * b);
    }
    *fields[i] = static_cast<std::int32_t>(v);
  }
  return whole == kSt2ValueCount;
}

SettingsReadStatus readSt2File(const std::filesystem::path& path, SfcToJwcSettings& settings,
                               ColourRowPens& colourRowPens) {
  std::string bytes;
  std::error_code ec;
  if (!readWholeFile(path, bytes, ec)) return SettingsReadStatus::kCannotOpen;
  return decodeSt2(bytes, settings, colourRowPens) ? SettingsReadStatus::kRead
                                                   : SettingsReadStatus::kDamaged;
}

bool writeSt2File(const std::filesystem::path& path, const SfcToJwcSettings& settings,
                  const ColourRowPens& colourRowPens) {
  return !writeFileAtomically(path, encodeSt2(settings, colourRowPens));
}

}  // namespace plovik::sfc2jwc
