/*
 * Maps the error code that opens a ripper message to a localised sentence, by comparing it with
 * groups of code names. Text without the code prefix comes back as it was given, and a code found
 * in no group gets the general sentence at the end.
 */
#include "RipperErrorText.h"

#include "Localisation.h"

#include <initializer_list>

using namespace Qt::StringLiterals;

QString RipperErrorText::sentence(const QString &ripperMessage)
{
    const QString message = ripperMessage.trimmed();
    // The trimmed copy serves the test only; other text is returned with its blanks, and an empty
    // message stays empty.
    if (!message.startsWith(u"SR_ERROR_"_s))
        return ripperMessage;
    // The code is the first word; some carry a few words of their own after ":".
    const QString code = message.section(u':', 0, 0).section(u' ', 0, 0);
    // Matches the whole code, case included, so a longer code that merely begins with a listed
    // name does not count.
    const auto is = [&code](std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (code == QLatin1StringView(name))
                return true;
        }
        return false;
    };
    if (is({"SR_ERROR_CANT_CONNECT", "SR_ERROR_HOST_NOT_CONNECTED", "SR_ERROR_CANT_CREATE_SOCKET"}))
        return L("The station could not be reached.");
    if (is({"SR_ERROR_CANT_RESOLVE_HOSTNAME"}))
        return L("The station's server name could not be found.");
    if (is({"SR_ERROR_RECV_FAILED", "SR_ERROR_SEND_FAILED", "SR_ERROR_SOCKET_CLOSED", "SR_ERROR_SELECT_FAILED"}))
        return L("The connection to the station was lost.");
    if (is({"SR_ERROR_TIMEOUT"}))
        return L("The station stopped sending its stream.");
    if (is({"SR_ERROR_NO_RESPONSE_HEADER", "SR_ERROR_NO_HTTP_HEADER", "SR_ERROR_NOT_SHOUTCAST_STREAM", "SR_ERROR_PARSE_FAILURE", "SR_ERROR_NO_META_INTERVAL"}))
        return L("The address serves no stream the ripper can record.");
    if (is({"SR_ERROR_INVALID_URL"}))
        return L("This is not a stream address.");
    if (is({"SR_ERROR_CANT_PARSE_PLS", "SR_ERROR_CANT_PARSE_M3U"}))
        return L("The playlist could not be read.");
    if (is({"SR_ERROR_CANT_CREATE_FILE", "SR_ERROR_CANT_WRITE_TO_FILE", "SR_ERROR_CANT_CREATE_DIR", "SR_ERROR_INVALID_DIRECTORY", "SR_ERROR_FAILED_TO_MOVE_FILE"}))
        return L("The recording could not be written to its folder.");
    if (is({"SR_ERROR_CANT_DECODE_MP3", "SR_ERROR_DECODE_FAILURE"}))
        return L("The station's audio could not be read.");
    // Reached by codes that are in none of the groups, so the user is not shown a bare code.
    return L("The ripper stopped with an error.");
}
