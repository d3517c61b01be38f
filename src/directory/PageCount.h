#pragma once

#include <QString>

// Reads how many pages a listing has from the text of its first result page,
// from the line that reads "Page 1 of N". Pure: a function of the text.
namespace PageCount {

inline constexpr char kPattern[] = "Page (.+) of .{1,2}";

// The count N of the first line that holds "Page ... of N"; 0 when no line
// does. The count is read whole, however many digits it has.
int read(const QString &text);

}
