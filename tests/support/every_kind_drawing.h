// A drawing that holds every kind of table entry, assembly and feature of SXF, in SFC, written
// through our writer: the round trips between the two forms of SXF start from it.
#pragma once

#include <string>

namespace plovik::test {

/// The SFC bytes of the drawing: the sixteen predefined and two user colours, every predefined
/// line type and a user one, predefined and user widths, two fonts, four layers (one hidden, one
/// empty); composite curves of every member kind, shown and not; figures of the four kinds, placed
/// turned and scaled; every feature kind with its variants (arcs both ways, splines of four,
/// seven and five points, a clothoid, texts of every base point and both directions, dimensions
/// with and without their parts, terminators out and in, labels and balloons, every fill with
/// islands) and the drawing attribute.
std::string everyKindSfc();

}  // namespace plovik::test
