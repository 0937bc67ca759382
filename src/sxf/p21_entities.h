// The entity names a P21 file of AP202 draughting entities holds, as codes: those of the SXF
// entity graphs, the partial records of their complex instances and the typed values inside
// their attributes.
#pragma once

#include <cstdint>
#include <string_view>

namespace plovik::sxf {

// One row per name, in alphabetical order.
#define PLOVIK_P21_ENTITY_NAMES(X)                                               \
  X(kAngularDimension, "ANGULAR_DIMENSION")                                      \
  X(kAnnotationCurveOccurrence, "ANNOTATION_CURVE_OCCURRENCE")                   \
  X(kAnnotationFillArea, "ANNOTATION_FILL_AREA")                                 \
  X(kAnnotationFillAreaOccurrence, "ANNOTATION_FILL_AREA_OCCURRENCE")            \
  X(kAnnotationOccurrence, "ANNOTATION_OCCURRENCE")                              \
  X(kAnnotationSubfigureOccurrence, "ANNOTATION_SUBFIGURE_OCCURRENCE")           \
  X(kAnnotationSymbol, "ANNOTATION_SYMBOL")                                      \
  X(kAnnotationSymbolOccurrence, "ANNOTATION_SYMBOL_OCCURRENCE")                 \
  X(kAnnotationTextOccurrence, "ANNOTATION_TEXT_OCCURRENCE")                     \
  X(kApproval, "APPROVAL")                                                       \
  X(kApprovalDateTime, "APPROVAL_DATE_TIME")                                     \
  X(kApprovalStatus, "APPROVAL_STATUS")                                          \
  X(kAxis2Placement2d, "AXIS2_PLACEMENT_2D")                                     \
  X(kBezierCurve, "BEZIER_CURVE")                                                \
  X(kBoundedCurve, "BOUNDED_CURVE")                                              \
  X(kBoxHeight, "BOX_HEIGHT")                                                    \
  X(kBoxRotateAngle, "BOX_ROTATE_ANGLE")                                         \
  X(kBoxSlantAngle, "BOX_SLANT_ANGLE")                                           \
  X(kBoxWidth, "BOX_WIDTH")                                                      \
  X(kBSplineCurve, "B_SPLINE_CURVE")                                             \
  X(kBSplineCurveWithKnots, "B_SPLINE_CURVE_WITH_KNOTS")                         \
  X(kCalendarDate, "CALENDAR_DATE")                                              \
  X(kCartesianPoint, "CARTESIAN_POINT")                                          \
  X(kCircle, "CIRCLE")                                                           \
  X(kColourRgb, "COLOUR_RGB")                                                    \
  X(kCompositeCurve, "COMPOSITE_CURVE")                                          \
  X(kCompositeCurveSegment, "COMPOSITE_CURVE_SEGMENT")                           \
  X(kContract, "CONTRACT")                                                       \
  X(kContractType, "CONTRACT_TYPE")                                              \
  X(kCurve, "CURVE")                                                             \
  X(kCurveDimension, "CURVE_DIMENSION")                                          \
  X(kCurveStyle, "CURVE_STYLE")                                                  \
  X(kCurveStyleFont, "CURVE_STYLE_FONT")                                         \
  X(kCurveStyleFontPattern, "CURVE_STYLE_FONT_PATTERN")                          \
  X(kDefinedSymbol, "DEFINED_SYMBOL")                                            \
  X(kDiameterDimension, "DIAMETER_DIMENSION")                                    \
  X(kDimensionCalloutRelationship, "DIMENSION_CALLOUT_RELATIONSHIP")             \
  X(kDimensionCurve, "DIMENSION_CURVE")                                          \
  X(kDimensionCurveDirectedCallout, "DIMENSION_CURVE_DIRECTED_CALLOUT")          \
  X(kDimensionCurveTerminator, "DIMENSION_CURVE_TERMINATOR")                     \
  X(kDirection, "DIRECTION")                                                     \
  X(kDraughtingAnnotationOccurrence, "DRAUGHTING_ANNOTATION_OCCURRENCE")         \
  X(kDraughtingApprovalAssignment, "DRAUGHTING_APPROVAL_ASSIGNMENT")             \
  X(kDraughtingCallout, "DRAUGHTING_CALLOUT")                                    \
  X(kDraughtingContractAssignment, "DRAUGHTING_CONTRACT_ASSIGNMENT")             \
  X(kDraughtingDrawingRevision, "DRAUGHTING_DRAWING_REVISION")                   \
  X(kDraughtingElements, "DRAUGHTING_ELEMENTS")                                  \
  X(kDraughtingOrganizationAssignment, "DRAUGHTING_ORGANIZATION_ASSIGNMENT")     \
  X(kDraughtingPreDefinedColour, "DRAUGHTING_PRE_DEFINED_COLOUR")                \
  X(kDraughtingPreDefinedCurveFont, "DRAUGHTING_PRE_DEFINED_CURVE_FONT")         \
  X(kDraughtingSubfigureRepresentation, "DRAUGHTING_SUBFIGURE_REPRESENTATION")   \
  X(kDraughtingTitle, "DRAUGHTING_TITLE")                                        \
  X(kDrawingDefinition, "DRAWING_DEFINITION")                                    \
  X(kDrawingSheetRevision, "DRAWING_SHEET_REVISION")                             \
  X(kDrawingSheetRevisionUsage, "DRAWING_SHEET_REVISION_USAGE")                  \
  X(kEllipse, "ELLIPSE")                                                         \
  X(kExternallyDefinedHatchStyle, "EXTERNALLY_DEFINED_HATCH_STYLE")              \
  X(kExternallyDefinedSymbol, "EXTERNALLY_DEFINED_SYMBOL")                       \
  X(kExternallyDefinedTextFont, "EXTERNALLY_DEFINED_TEXT_FONT")                  \
  X(kExternalSource, "EXTERNAL_SOURCE")                                          \
  X(kFillAreaStyle, "FILL_AREA_STYLE")                                           \
  X(kFillAreaStyleColour, "FILL_AREA_STYLE_COLOUR")                              \
  X(kFillAreaStyleHatching, "FILL_AREA_STYLE_HATCHING")                          \
  X(kFillAreaStyleTiles, "FILL_AREA_STYLE_TILES")                                \
  X(kFillAreaStyleTileSymbolWithStyle, "FILL_AREA_STYLE_TILE_SYMBOL_WITH_STYLE") \
  X(kGeometricRepresentationContext, "GEOMETRIC_REPRESENTATION_CONTEXT")         \
  X(kGeometricRepresentationItem, "GEOMETRIC_REPRESENTATION_ITEM")               \
  X(kGlobalUnitAssignedContext, "GLOBAL_UNIT_ASSIGNED_CONTEXT")                  \
  X(kIdentifier, "IDENTIFIER")                                                   \
  X(kInvisibility, "INVISIBILITY")                                               \
  X(kLeaderCurve, "LEADER_CURVE")                                                \
  X(kLeaderDirectedCallout, "LEADER_DIRECTED_CALLOUT")                           \
  X(kLeaderTerminator, "LEADER_TERMINATOR")                                      \
  X(kLengthMeasure, "LENGTH_MEASURE")                                            \
  X(kLengthMeasureWithUnit, "LENGTH_MEASURE_WITH_UNIT")                          \
  X(kLengthUnit, "LENGTH_UNIT")                                                  \
  X(kLine, "LINE")                                                               \
  X(kLinearDimension, "LINEAR_DIMENSION")                                        \
  X(kMappedItem, "MAPPED_ITEM")                                                  \
  X(kNamedUnit, "NAMED_UNIT")                                                    \
  X(kNullStyle, "NULL_STYLE")                                                    \
  X(kOneDirectionRepeatFactor, "ONE_DIRECTION_REPEAT_FACTOR")                    \
  X(kOrganization, "ORGANIZATION")                                               \
  X(kOrganizationRole, "ORGANIZATION_ROLE")                                      \
  X(kParameterValue, "PARAMETER_VALUE")                                          \
  X(kPlanarBox, "PLANAR_BOX")                                                    \
  X(kPlanarExtent, "PLANAR_EXTENT")                                              \
  X(kPlaneAngleMeasure, "PLANE_ANGLE_MEASURE")                                   \
  X(kPlaneAngleUnit, "PLANE_ANGLE_UNIT")                                         \
  X(kPolyline, "POLYLINE")                                                       \
  X(kPositiveLengthMeasure, "POSITIVE_LENGTH_MEASURE")                           \
  X(kPresentationLayerAssignment, "PRESENTATION_LAYER_ASSIGNMENT")               \
  X(kPresentationLayerUsage, "PRESENTATION_LAYER_USAGE")                         \
  X(kPresentationSize, "PRESENTATION_SIZE")                                      \
  X(kPresentationStyleAssignment, "PRESENTATION_STYLE_ASSIGNMENT")               \
  X(kPreDefinedPointMarkerSymbol, "PRE_DEFINED_POINT_MARKER_SYMBOL")             \
  X(kPreDefinedTerminatorSymbol, "PRE_DEFINED_TERMINATOR_SYMBOL")                \
  X(kProjectionCurve, "PROJECTION_CURVE")                                        \
  X(kRadiusDimension, "RADIUS_DIMENSION")                                        \
  X(kRepresentationContext, "REPRESENTATION_CONTEXT")                            \
  X(kRepresentationItem, "REPRESENTATION_ITEM")                                  \
  X(kSiUnit, "SI_UNIT")                                                          \
  X(kStructuredDimensionCallout, "STRUCTURED_DIMENSION_CALLOUT")                 \
  X(kStyledItem, "STYLED_ITEM")                                                  \
  X(kSymbolColour, "SYMBOL_COLOUR")                                              \
  X(kSymbolRepresentationMap, "SYMBOL_REPRESENTATION_MAP")                       \
  X(kSymbolStyle, "SYMBOL_STYLE")                                                \
  X(kSymbolTarget, "SYMBOL_TARGET")                                              \
  X(kTerminatorSymbol, "TERMINATOR_SYMBOL")                                      \
  X(kTextLiteral, "TEXT_LITERAL")                                                \
  X(kTextLiteralWithExtent, "TEXT_LITERAL_WITH_EXTENT")                          \
  X(kTextStyle, "TEXT_STYLE")                                                    \
  X(kTextStyleForDefinedFont, "TEXT_STYLE_FOR_DEFINED_FONT")                     \
  X(kTextStyleWithBoxCharacteristics, "TEXT_STYLE_WITH_BOX_CHARACTERISTICS")     \
  X(kTextStyleWithSpacing, "TEXT_STYLE_WITH_SPACING")                            \
  X(kTrimmedCurve, "TRIMMED_CURVE")                                              \
  X(kTwoDirectionRepeatFactor, "TWO_DIRECTION_REPEAT_FACTOR")                    \
  X(kVector, "VECTOR")

#define PLOVIK_P21_ENUM_ROW(name, text) name,
/// An entity name of a P21 file. kUnknown is a name of no row; kComplex stands for a complex
/// instance (its partial records carry the names).
enum class P21Entity : std::uint16_t {
  kUnknown = 0,
  PLOVIK_P21_ENTITY_NAMES(PLOVIK_P21_ENUM_ROW) kComplex
};
#undef PLOVIK_P21_ENUM_ROW

/// The code of an entity name as the file spells it (upper case); kUnknown for names of no row.
[[nodiscard]] P21Entity p21EntityOf(std::string_view name);

/// The name of a code; "?" for kUnknown and kComplex.
[[nodiscard]] std::string_view p21EntityName(P21Entity entity);

}  // namespace plovik::sxf
