#pragma once

#include <QByteArray>
#include <QList>

// The Exif block of JPEG files, read and rewritten as bytes, free of widgets. A resized photo is
// written with upright pixels; its Exif block must then say so, or every viewer turns it again.

// The TIFF body of the first Exif segment of a JPEG (what follows "Exif\0\0"); empty when there is none.
QByteArray JpegExifBody(const QByteArray &jpeg);

// The payloads of a JPEG's APP2 "ICC_PROFILE" segments, in file order (a profile may span several).
QList<QByteArray> JpegIccSegments(const QByteArray &jpeg);

// An Exif body fit for upright pixels of width × height: Orientation 1, the pixel dimensions of the
// Exif directory updated, the thumbnail directory unlinked and its data cleared or cut off. The
// original layout is kept otherwise (maker notes hold offsets of their own). Empty when the body
// cannot be read safely: then no Exif block is better than a wrong one.
QByteArray UprightExifBody(const QByteArray &body, int width, int height);

// The JPEG with its Exif segments replaced by one holding `body` (none when empty), placed after
// the JFIF segment when the file starts with one, else right after the start marker. When `icc`
// is not empty, the JPEG's ICC segments are replaced by these payloads too. The JPEG unchanged when
// it is not a JPEG or a segment would exceed the format's 64 KB.
QByteArray JpegWithSegments(const QByteArray &jpeg, const QByteArray &body, const QList<QByteArray> &icc = {});
