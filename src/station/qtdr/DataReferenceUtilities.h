#pragma once

#include "DataHandlerComponents.h"
#include "FileManager.h"
#include "MediaTypes.h"
#include "MovieToolbox.h"

// Data references to a file, a block of memory or a URL; movies opened from
// each; track names; a pre-roll completion that starts a movie; and the copy
// of a remote file into a local one through two data handlers, one chunk at a
// time, driven by completion routines run from the Qt event loop.
//
// One copy at a time. After QTDR_CopyRemoteFileToLocalFile has answered 0,
// run the event loop until gDoneTransferring is true or gTransferError is not
// 0, then call QTDR_CloseDownHandlers.

extern MediaPlatform::MemPtr gDataBuffer;
extern MediaPlatform::DataHandlerInstance gDataReader;
extern MediaPlatform::DataHandlerInstance gDataWriter;
extern MediaPlatform::DataHandlerCompletion gReadDataHCompletionUPP;
extern MediaPlatform::DataHandlerCompletion gWriteDataHCompletionUPP;
extern std::int32_t gBytesToTransfer;
extern std::int32_t gBytesTransferred;
extern bool gDoneTransferring;
extern MediaPlatform::MoviePrePrerollComplete gMoviePPRollCompleteProc;
// The first error a read or write of the running copy completed with (or
// could not be started with); the copy stops there. 0 while all is well.
extern MediaPlatform::ComponentError gTransferError;

MediaPlatform::MemHandle QTDR_MakeFileDataRef(const MediaPlatform::FileSpec *file);
MediaPlatform::MemHandle QTDR_MakeHandleDataRef(MediaPlatform::MemHandle handle);
MediaPlatform::MemHandle QTDR_MakeURLDataRef(const char *url);

MediaPlatform::MovieRef QTDR_GetMovieFromFile(const MediaPlatform::FileSpec *file);
MediaPlatform::MovieRef QTDR_GetMovieFromHandle(MediaPlatform::MemHandle handle);
MediaPlatform::MovieRef QTDR_GetMovieFromURL(const char *url);

// A copy of the track's name made with malloc (the caller frees it), or null.
char *QTDR_GetTrackName(MediaPlatform::TrackRef track);

void MyMoviePrePrerollCompleteProc(MediaPlatform::MovieRef movie, MediaPlatform::OsError prerollError,
                                   void *refCon);

MediaPlatform::OsError QTDR_CopyRemoteFileToLocalFile(const char *url, const MediaPlatform::FileSpec *file);
void QTDR_ReadDataCompletionProc(MediaPlatform::MemPtr request, MediaPlatform::CallerData refCon,
                                 MediaPlatform::ComponentError error);
void QTDR_WriteDataCompletionProc(MediaPlatform::MemPtr request, MediaPlatform::CallerData refCon,
                                  MediaPlatform::ComponentError error);
void QTDR_CloseDownHandlers();
