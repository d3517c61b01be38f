#pragma once

#include <QByteArrayView>
#include <QString>

#include <simdjson.h>

#include <optional>

// Reads Radio Browser's values leniently: its documentation and its older
// servers give counts and flags as strings ("3", "true"), so a value counts
// for what it says, whatever its JSON type. A value of an unusable kind
// reads as absent; only broken JSON sets `broken`, and then the whole
// answer is refused. Used by the readers only (simdjson stays out of the
// library's public headers).
namespace RadioBrowserJson {

using Value = simdjson::ondemand::value;

// The parser's input: the bytes copied with the padding it reads past the end.
simdjson::padded_string padded(QByteArrayView bytes);

// A whole number: a JSON number (fractions cut off) or a string holding one.
std::optional<qint64> number(Value &value, bool &broken);
// true/false, 1/0, or those as strings.
std::optional<bool> flag(Value &value, bool &broken);
// A string as it stands; empty for anything else.
QString text(Value &value, bool &broken);

// Whether the whole document has been read: nothing follows the value.
inline bool atEnd(simdjson::ondemand::document &document)
{
    return document.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

// Whether an error only says that a value is of another kind.
inline bool isBroken(simdjson::error_code error)
{
    return error != simdjson::SUCCESS && error != simdjson::INCORRECT_TYPE;
}

}
