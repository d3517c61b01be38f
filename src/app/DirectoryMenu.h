#pragma once

#include "DirectoryChoice.h"

#include <QObject>

class QAction;
class QActionGroup;
class QMenu;

// The window's Directory menu: Radio Browser, the Icecast directory, the
// bundled sample, or a classic directory at an address (asked for).
class DirectoryMenu : public QObject
{
    Q_OBJECT
public:
    explicit DirectoryMenu(QMenu *menu, QObject *parent = nullptr);

    // Ticks the entry of the directory in use.
    void setCurrent(const DirectoryChoice &choice);

Q_SIGNALS:
    // The user chose a directory (not sent by setCurrent).
    void chosen(const DirectoryChoice &choice);

private:
    void chooseClassic();

    QActionGroup *m_group = nullptr;
    QAction *m_radioBrowser = nullptr;
    QAction *m_icecast = nullptr;
    QAction *m_sample = nullptr;
    QAction *m_classic = nullptr;
    DirectoryChoice m_current;
};
