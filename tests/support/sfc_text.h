// SFC text written by hand in tests.
#pragma once

#include <string>
#include <string_view>

namespace plovik::test {

/// A header and the DATA section around `blocks`, with LF line ends.
inline std::string sfcWith(std::string_view blocks) {
  std::string out =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\n"
      "FILE_NAME('T.SFC','2024-5-7T9:3:0',(''),(''),'X$$3.0','Y','');\n"
      "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n";
  out += blocks;
  out += "ENDSEC;\nEND-ISO-10303-21;\n";
  return out;
}

}  // namespace plovik::test
