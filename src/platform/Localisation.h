#pragma once

#include <QString>

// The application's translation of an English text; the text itself where
// there is none. One context for the whole program, the English text as key.
QString L(const char *english);
// The same for a text with a count ("%n" stands for it): the English forms
// are given here; a translation holds the forms of its own language under
// the plural text.
QString Ln(const char *singular, const char *plural, int count);

namespace Localisation {
inline constexpr char kContext[] = "Tunora";
// Loads the translations for the system's locale: ours, embedded, and Qt's
// own for its standard dialogs.
void installTranslator();
}
