#pragma once

#include "UserData.h"

namespace MediaPlatform {

// One stream of a movie, with the user data found for it.
class MovieTrack
{
public:
    UserData &userData() { return m_userData; }

private:
    UserData m_userData;
};

} // namespace MediaPlatform
