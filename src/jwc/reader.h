// Reading a JWC drawing file into a JwcDrawing.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/reporter.h"
#include "jwc/drawing.h"

namespace plovik::jwc {

/// Reads the JWC file at `path` into `drawing`: the header first, then only the bytes its counts
/// and pool declare (checked against the file's size), so bytes past the drawing's end are never
/// read. A pipe or device is read whole. Returns 1 when the drawing has been read, 0 after
/// a failure, which has then been reported once: "ファイルが開けません。" with the system's reason
/// as its detail when the file cannot be read, otherwise as `readJwcBytes`.
[[nodiscard]] int readJwcFile(JwcDrawing& drawing, const std::filesystem::path& path,
                              Reporter& reporter);

/// Reads a JWC drawing held in memory. Returns 1 on success; on failure reports the reason (not a
/// JWC drawing, old version, a header block with too many items, or a damaged file: an element
/// count that is negative or not a finite number, pool pointers in two segments, or counts, pool
/// or layer names that run past its end) and returns 0. A failed read changes no list and no table;
/// header values parsed before the failure keep their new values.
///
/// On success the header members, `oldLayout`, the tables, the read lists (back = last record of
/// the file) and the text pool are set. Every read starts from the new-drawing header values, so
/// a header block holding fewer items than its maximum leaves the others at those values.
/// `paperCode` and, in the old layout, `groupScales` are not touched.
[[nodiscard]] int readJwcBytes(JwcDrawing& drawing, std::string_view bytes, Reporter& reporter);

/// The segment part of a text pool pointer ("ssss:oooo", or the shorter "s:oooo"): up to four
/// hexadecimal digits from its start, read up to the first character that is not one. No digits
/// give 0.
int parsePoolSegment(std::string_view pointer);

/// The offset part of a text pool pointer ("ssss:oooo", or the shorter "s:oooo" some files hold):
/// up to four hexadecimal digits after the colon, read up to the first character that
/// is not one. A pointer without a colon is read from its sixth character, where the colon-less
/// nine-character form has its offset. No digits give 0.
int parsePoolOffset(std::string_view pointer);

}  // namespace plovik::jwc
