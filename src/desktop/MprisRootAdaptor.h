/*
 * Declares the D-Bus object's application-level half, next to MprisPlayerAdaptor's playback half;
 * both are children of one MprisService.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

class PlaybackControl;

// The media player's root interface: who we are, Raise and Quit.
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    // Has to equal the "D-Bus Interface" class info above, which takes a literal and so cannot use
    // this constant.
    static const QString kInterface;

    MprisRootAdaptor(QObject *host, PlaybackControl *control);

    QString identity() const;
    // The desktop file's name without ".desktop".
    QString desktopEntry() const;
    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QStringList supportedUriSchemes() const;
    QStringList supportedMimeTypes() const;

public Q_SLOTS:
    // Qt exports public slots under their C++ names, so renaming one changes the method that bus
    // clients call.
    void Raise();
    void Quit();

private:
    PlaybackControl *m_control;
};
