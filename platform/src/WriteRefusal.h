#pragma once

#include <QString>

namespace platform {

// Why the file system refuses to make the existing file at path longer, as the system answers a
// write of one block past its end and the sync of it: ENOSPC, EDQUOT, EIO and the like; EFBIG
// without a write where the block would pass the largest file this process may write. 0 where the
// block was taken, or the file does not open. The file is cut back to its former length.
int writeRefusal(const QString& path);

// Why the file system refuses to make a new file at path, as the system answers the creation of
// one: ENOSPC where it has no free inode, EDQUOT past an inode quota, and the like. 0 where the
// file was made (and is removed again) or one is there already.
int creationRefusal(const QString& path);

}  // namespace platform
