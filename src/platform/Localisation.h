#pragma once

#include <QString>

// The application's translation of an English text; the text itself where
// there is none. One context for the whole program, the English text as key.
QString L(const char *english);

namespace Localisation {
inline constexpr char kContext[] = "Tunora";
// Loads the translation for the system's locale from the embedded resources.
void installTranslator();
}
