// Genre browser operations of TunoraController.
#include "TunoraController.h"

#include "InterfaceParser.h"
#include "MainWindow.h"
#include "ShoutParser.h"

// Scaffolding: filled in with the browser window work.
void TunoraController::setupQuickGenrePopUp() {}
void TunoraController::setupShoutCastInfo() {}
void TunoraController::setupAllGenres() {}

void TunoraController::interfaceParserDidFinish(InterfaceParser *parser)
{
    (void)parser;
    setupQuickGenrePopUp();
    setupShoutCastInfo();
    setupAllGenres();
    m_interfaceBuilder.reset();
    if (window) {
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
    Q_EMIT interfaceReady();
}

void TunoraController::shoutParserDidFinish(ShoutParser *parser) { (void)parser; }
void TunoraController::shoutParserDidFail(ShoutParser *parser, const QString &reason)
{
    (void)parser;
    (void)reason;
}
void TunoraController::jumpToGenre(const QString &text) { (void)text; }
void TunoraController::searchStream(const QString &text) { (void)text; }
