// P21 files written by hand for the tests: the header the SXF library writes around a data
// section, and a small drawing of one line on an A3 sheet to vary.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace plovik::sxf::testing {

/// A whole P21 file around `data` (instances, one or more lines each, CR LF or LF alike).
inline std::string p21With(std::string_view data, std::string_view mode = "AP202_mode") {
  std::string s = "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 ";
  s += mode;
  s += "'),\r\n\t\t'2;1');\r\nFILE_NAME('T.P21',\r\n\t\t   '2024-5-7T9:3:0',\r\n\t\t   (''),"
       "\r\n\t\t   (''),\r\n\t\t   'SCADEC_API_Ver3.10$$3.0',\r\n\t\t   'TEST',\r\n\t\t'');\r\n"
       "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\nDATA;\r\n";
  s += data;
  s += "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
  return s;
}

/// The tables, a line from (0, 0) to (100, 50) on layer L1 and an A3 landscape sheet.
inline constexpr std::string_view kLineDrawing =
    "#10=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
    "#20=DRAUGHTING_PRE_DEFINED_COLOUR('red');\n"
    "#30=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n"
    "#40=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.250000),#10);\n"
    "#50=CARTESIAN_POINT(' ',(100.000000,50.000000));\n"
    "#60=CARTESIAN_POINT(' ',(0.000000,0.000000));\n"
    "#70=DIRECTION(' ',(100.000000,50.000000));\n"
    "#80=VECTOR(' ',#70,1.000000);\n"
    "#90=LINE(' ',#60,#80);\n"
    "#100=TRIMMED_CURVE(' ',#90,(#60),(#50),.T.,.CARTESIAN.);\n"
    "#110=CURVE_STYLE(' ',#30,#40,#20);\n"
    "#120=PRESENTATION_STYLE_ASSIGNMENT((#110));\n"
    "#130=(\nANNOTATION_CURVE_OCCURRENCE()\nANNOTATION_OCCURRENCE()\n"
    "DRAUGHTING_ANNOTATION_OCCURRENCE()\nGEOMETRIC_REPRESENTATION_ITEM()\nREPRESENTATION_ITEM(' "
    "')\n"
    "STYLED_ITEM((#120),#100)\n);\n"
    "#140=DIRECTION(' ',(1.000000,0.000000));\n"
    "#150=CARTESIAN_POINT(' ',(0.000000,0.000000));\n"
    "#160=AXIS2_PLACEMENT_2D(' ',#150,#140);\n"
    "#170=PLANAR_BOX(' ',420.000000,297.000000,#160);\n"
    "#180=(GEOMETRIC_REPRESENTATION_CONTEXT(2)GLOBAL_UNIT_ASSIGNED_CONTEXT((#10))"
    "REPRESENTATION_CONTEXT('ID1','2D'));\n"
    "#190=DRAWING_SHEET_REVISION('A3_horizontal',(#130,#170),#180,'01');\n"
    "#200=PRESENTATION_LAYER_ASSIGNMENT('L1',' ',(#130));\n";

/// `text` with its first `from` replaced by `to`.
inline std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string s(text);
  const std::size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

/// Empty when `a` and `b` are the same bytes, else where they first part, with the line of each
/// there: a short message for files too long to print whole.
inline std::string firstDifference(std::string_view a, std::string_view b) {
  if (a == b) return {};
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  auto lineAt = [at](std::string_view s) {
    const std::size_t start = s.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t first = start == std::string_view::npos ? 0 : start + 1;
    return std::string(s.substr(first, std::min<std::size_t>(s.find('\n', at), s.size()) - first));
  };
  return "at byte " + std::to_string(at) + ": " + lineAt(a) + " | " + lineAt(b);
}

}  // namespace plovik::sxf::testing
