/*
 * Holds the one pointer to the dialogs in use; install() must come before current().
 */
#include "Dialogs.h"

#include <QtGlobal>

namespace {
Dialogs *g_current = nullptr;
}

Dialogs &Dialogs::current()
{
    Q_ASSERT_X(g_current, "Dialogs::current", "no dialogs installed");
    return *g_current;
}

void Dialogs::install(Dialogs *dialogs)
{
    g_current = dialogs;
}
