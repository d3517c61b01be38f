#pragma once

// What the desktop may ask of the player. The app implements it; the media
// player interface on the bus forwards its calls here and never plays itself.
class PlaybackControl
{
public:
    virtual ~PlaybackControl() = default;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playPause() = 0;
    virtual void stop() = 0;
    // 0 (silent) to 1 (full); the caller has already bounded it.
    virtual void setVolume(double volume) = 0;
    // Brings the main window to the front.
    virtual void raise() = 0;
    virtual void quit() = 0;
};
