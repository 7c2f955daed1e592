#pragma once

#include <QString>
#include <QStringList>

// Whether names lead to one file: the same device and inode, so that a symbolic link, a hard link
// and another spelling of the path all count.
namespace platform {

// Whether the entry at path is followed through a symbolic link (stat) or taken as it is (lstat).
enum class Links { Follow, Keep };

// Whether both paths lead to one existing file, through any links.
bool sameFile(const QString& a, const QString& b);

// Whether path leads to one of files (sameFile).
bool isOneOfFiles(const QString& path, const QStringList& files);

// Whether path names the open file fd now: false where the name has gone or leads elsewhere (the
// file was renamed over or removed since it was opened).
bool namesOpenFile(const QString& path, int fd, Links links = Links::Follow);

}  // namespace platform
