// The settings files read from outside: "PLOVIK.CFG", ".st1" and ".st2". Every input goes to all
// three readers; whatever one accepts must write back to bytes that it reads the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/config.h"
#include "convert/jwc2sfc/st1.h"
#include "convert/sfc2jwc/st2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plovik;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  app::ProgramConfig config;
  config.setDefaults();
  if (app::decodeConfig(bytes, config)) {
    const std::string written = app::encodeConfig(config);
    app::ProgramConfig again;
    if (!app::decodeConfig(written, again) || app::encodeConfig(again) != written) std::abort();
  }

  jwc2sfc::ManualRunValues values;
  if (jwc2sfc::decodeSt1(bytes, values)) {
    jwc2sfc::ManualRunValues again;
    if (!jwc2sfc::decodeSt1(jwc2sfc::encodeSt1(values), again) || !(again == values)) std::abort();
  }

  sfc2jwc::SfcToJwcSettings settings;
  sfc2jwc::ColourRowPens rows{};
  if (sfc2jwc::decodeSt2(bytes, settings, rows)) {
    const std::string written = sfc2jwc::encodeSt2(settings, rows);
    sfc2jwc::SfcToJwcSettings settingsAgain;
    sfc2jwc::ColourRowPens rowsAgain{};
    if (!sfc2jwc::decodeSt2(written, settingsAgain, rowsAgain) ||
        sfc2jwc::encodeSt2(settingsAgain, rowsAgain) != written) {
      std::abort();
    }
  }
  return 0;
}
