#pragma once

#include <QObject>
#include <QPointer>

class QPushButton;
class TunoraController;

// Behind the Play, Rip and Stop buttons. Play and Rip are usable while a
// station is selected, Stop while something plays (or is on its way).
class playerController : public QObject
{
    Q_OBJECT
public:
    playerController(QPushButton *play, QPushButton *rip, QPushButton *stop,
                     QObject *parent = nullptr);

    void awakeFromNib();
    void doPlay();
    void doRip();
    void doStop();
    void setStationSelected(bool selected);

private:
    QPointer<QPushButton> playButton;
    QPointer<QPushButton> ripButton;
    QPointer<QPushButton> stopButton;
    TunoraController *appController = nullptr;
};
