#pragma once

#include <QByteArray>

class QImage;

// Pictures as GIF files, which Qt reads but does not write. The picture is reduced to its 256 most
// frequent colours, each pixel taking the nearest; the LZW code stream starts again with a clear
// code before its table would need codes wider than 9 bits, so every pixel is one 9-bit code. That
// gives up the compression but keeps the encoder to a few lines, and any reader takes it.
namespace images {

// The picture as a GIF89a file; empty for a null picture.
QByteArray GifBytes(const QImage& pPicture);

}  // namespace images
