// The Exif rewriter walks offsets and counts read from photos of any origin.
#include "fuzzinput.h"
#include "tools/jpegexif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzInput::Bytes(data, size);
    // The input as a whole JPEG file...
    const QByteArray body = JpegExifBody(input);
    const QList<QByteArray> icc = JpegIccSegments(input);
    const QByteArray upright = UprightExifBody(body, 4032, 3024);
    const QByteArray rewritten = JpegWithSegments(input, upright, icc);
    // A block the rewriter placed is the block read back.
    if (rewritten != input && !upright.isEmpty() && JpegExifBody(rewritten) != upright)
        FuzzInput::Fail("the Exif block written is not the one read back");
    // ...and as a bare TIFF body, the part with the offsets.
    const QByteArray direct = UprightExifBody(input, int(size % 9000), 17);
    if (!direct.isEmpty() && UprightExifBody(direct, int(size % 9000), 17).isEmpty())
        FuzzInput::Fail("an upright Exif body the rewriter made cannot be read again");
    return 0;
}
