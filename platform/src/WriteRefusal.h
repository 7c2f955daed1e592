#pragma once

#include <QString>

namespace platform {

// Why the file system refuses to make the existing file at path longer, as the system answers a
// write of one block past its end and the sync of it: ENOSPC, EDQUOT, EIO and the like; EFBIG
// without a write where the block would pass the largest file this process may write. 0 where the
// block was taken, or the file does not open. The file is cut back to its former length.
int writeRefusal(const QString& path);

}  // namespace platform
