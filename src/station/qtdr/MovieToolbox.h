#pragma once

#include "MediaTypes.h"
#include "Movie.h"
#include "MovieTrack.h"
#include "UserData.h"

// Movies opened from data references, their tracks and user data, and
// their clocks.
namespace MediaPlatform {

using MovieRef = Movie *;
using TrackRef = MovieTrack *;
using UserDataRef = UserData *;

// What a movie calls back when a pre-roll started ahead of time is done.
using MoviePrePrerollCompleteProc = void (*)(MovieRef movie, OsError prerollError, void *refCon);
struct MoviePrePrerollCompleteRoutine
{
    MoviePrePrerollCompleteProc proc = nullptr;
};
using MoviePrePrerollComplete = MoviePrePrerollCompleteRoutine *;

// Reads the movie a data reference names: "alis" a local file, "hndl" a
// handle holding the file's bytes, "url " a resource fetched through the URL
// data handler (waiting, with the event loop running, until it is in).
// *movie stays null on error.
OsError NewMovieFromDataRef(MovieRef *movie, std::int16_t flags, MemHandle dataRef, TypeCode dataRefType);
void DisposeMovie(MovieRef movie);
std::int32_t GetMovieTrackCount(MovieRef movie);
// Tracks count from 1.
TrackRef GetMovieIndTrack(MovieRef movie, std::int32_t index);

UserDataRef GetTrackUserData(TrackRef track);
// Puts a copy of the index-th item (from 1) of the type into data, resized to fit.
OsError GetUserData(UserDataRef userData, MemHandle data, TypeCode type, std::int32_t index);

// The current time; also into *currentTime when given.
MovieTimeValue GetMovieTime(MovieRef movie, MovieTimeRecord *currentTime);
FixedRate GetMoviePreferredRate(MovieRef movie);
// Readies the movie to play from time at rate.
OsError PrerollMovie(MovieRef movie, MovieTimeValue time, FixedRate rate);
// A rate other than 0 starts the movie's clock.
void SetMovieRate(MovieRef movie, FixedRate rate);

} // namespace MediaPlatform
