#pragma once

#include <QStringList>

class DirectorySource;
struct DirectoryChoice;

// The subcommands of tunora-cli. Each takes the arguments after its name and
// returns the exit status: 0 success, 1 the directory or stream could not be
// reached (or a recording failed), 2 a usage error.
namespace CliCommands {
inline constexpr int kOk = 0;
inline constexpr int kUnreachable = 1;
inline constexpr int kUsage = 2;

// Directory commands, on the directory chosen.
int genres(DirectorySource &source, const QStringList &args);
int quickGenres(DirectorySource &source, const QStringList &args);
int audience(DirectorySource &source, const QStringList &args);
int list(DirectorySource &source, const QStringList &args);
int search(DirectorySource &source, const QStringList &args);
// Who plays this now: the stations whose song holds the text, in the
// Icecast directory, My stations and the directory's first list.
int playingNow(DirectorySource &source, const DirectoryChoice &choice, const QStringList &args);
// Stream commands.
int playlist(const QStringList &args);
int resolve(const QStringList &args);
int record(const QStringList &args);
int play(const QStringList &args);
int song(const QStringList &args);
}
