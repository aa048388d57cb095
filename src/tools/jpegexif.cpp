/*
 * Reads and rewrites the metadata segments at the head of a JPEG byte stream. HeaderSegments
 * splits the header into marker segments up to the scan. JpegExifBody and JpegIccSegments pick out
 * the Exif body and the ICC payloads. UprightExifBody rewrites an Exif body for a new size and
 * orientation. JpegWithSegments splices such a body and such payloads into a JPEG. The returned
 * body lacks the Exif identifier, which JpegWithSegments adds back, while the ICC payloads keep
 * theirs and are written unchanged.
 */
#include "tools/jpegexif.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace {

const QByteArray kExifId("Exif\0\0", 6);
const QByteArray kIccId("ICC_PROFILE\0", 12);
// The length field is 16 bits and counts its own two bytes, so a payload holds at most 65535 − 2
// bytes.
constexpr int kMaxSegmentPayload = 65533; // a segment's length field counts itself

struct TSegment {
    int Start = 0; // the 0xFF of the marker
    int End = 0;   // one past the segment
    quint8 Marker = 0;
    QByteArray Payload;
};

// The header segments of a JPEG, up to the start of the scan. Empty when it is not a JPEG.
QList<TSegment> HeaderSegments(const QByteArray &jpeg)
{
    QList<TSegment> out;
    if (jpeg.size() < 4 || quint8(jpeg[0]) != 0xFF || quint8(jpeg[1]) != 0xD8)
        return out;
    int pos = 2;
    // The walk stops at the first byte that does not start a marker, or when fewer than four bytes
    // remain for a marker and its length.
    while (pos + 4 <= jpeg.size() && quint8(jpeg[pos]) == 0xFF) {
        const quint8 marker = quint8(jpeg[pos + 1]);
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            break;
        // The length is big-endian and counts itself. At pos 2, a length of 16 gives a segment
        // that ends at 20, with 14 payload bytes starting at 6.
        const int length = (quint8(jpeg[pos + 2]) << 8) | quint8(jpeg[pos + 3]);
        if (length < 2 || pos + 2 + length > jpeg.size())
            break;
        out.append({pos, pos + 2 + length, marker, jpeg.mid(pos + 4, length - 2)});
        pos += 2 + length;
    }
    return out;
}

QByteArray Segment(quint8 marker, const QByteArray &payload)
{
    QByteArray out;
    const int length = int(payload.size()) + 2;
    // Writes the marker, then the length as two big-endian bytes that include themselves: a
    // 100-byte payload writes a length of 102.
    out.append(char(0xFF)).append(char(marker)).append(char(length >> 8)).append(char(length & 0xFF));
    return out + payload;
}

// A TIFF body with its byte order; every read and write is bounds-checked by the caller first.
class TTiff
{
public:
    // Holds a reference, so Put16 and Put32 change the caller's array. Any start other than "II"
    // is read as big-endian.
    explicit TTiff(QByteArray &data) : m_d(data) { m_little = data.startsWith("II"); }
    bool Has(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= m_d.size() && length <= m_d.size() - offset;
    }
    quint32 U16(qint64 at) const
    {
        const quint32 a = quint8(m_d[at]), b = quint8(m_d[at + 1]);
        // In "II" order the bytes 2A 00 read as 42, and in "MM" order the bytes 00 2A do.
        return m_little ? a | b << 8 : a << 8 | b;
    }
    quint32 U32(qint64 at) const
    {
        const quint32 lo = U16(at), hi = U16(at + 2);
        return m_little ? lo | hi << 16 : lo << 16 | hi;
    }
    void Put16(qint64 at, quint32 v)
    {
        m_d[at] = char(m_little ? v & 0xFF : v >> 8 & 0xFF);
        m_d[at + 1] = char(m_little ? v >> 8 & 0xFF : v & 0xFF);
    }
    void Put32(qint64 at, quint32 v)
    {
        Put16(at + (m_little ? 0 : 2), v & 0xFFFF);
        Put16(at + (m_little ? 2 : 0), v >> 16);
    }

private:
    QByteArray &m_d;
    bool m_little = false;
};

// Bytes taken by one value of a TIFF type; 0 for a type this code does not know.
int TypeSize(quint32 type)
{
    // A field's count is multiplied by this size to get its value's byte length. A result of 0
    // marks a type whose length can't be known here.
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
    case 11:
    case 13:
        return 4;
    case 5:
    case 10:
    case 12:
        return 8;
    default:
        return 0;
    }
}

constexpr quint32 kTagOrientation = 0x0112;
constexpr quint32 kTagExifIfd = 0x8769;
constexpr quint32 kTagGpsIfd = 0x8825;
constexpr quint32 kTagInteropIfd = 0xA005;
constexpr quint32 kTagPixelX = 0xA002;
constexpr quint32 kTagPixelY = 0xA003;
constexpr quint32 kTagThumbOffset = 0x0201;
constexpr quint32 kTagThumbLength = 0x0202;

struct TRange {
    qint64 Start, End;
    // The ranges are half-open: {0, 8} and {8, 20} touch but do not overlap.
    bool Overlaps(const TRange &o) const { return Start < o.End && o.Start < End; }
};

} // namespace

QByteArray JpegExifBody(const QByteArray &jpeg)
{
    for (const TSegment &s : HeaderSegments(jpeg))
        if (s.Marker == 0xE1 && s.Payload.startsWith(kExifId))
            return s.Payload.mid(kExifId.size());
    return {};
}

QList<QByteArray> JpegIccSegments(const QByteArray &jpeg)
{
    QList<QByteArray> out;
    for (const TSegment &s : HeaderSegments(jpeg))
        if (s.Marker == 0xE2 && s.Payload.startsWith(kIccId))
            out << s.Payload;
    return out;
}

QByteArray UprightExifBody(const QByteArray &body, int width, int height)
{
    // Needs the 8-byte TIFF header with a byte-order mark and a positive target size. Anything
    // else gives an empty result.
    if (body.size() < 8 || !(body.startsWith("II") || body.startsWith("MM")) || width <= 0 || height <= 0)
        return {};
    QByteArray d = body;
    TTiff t(d);
    if (t.U16(2) != 42)
        return {};

    // Holds every byte range the rewritten body still needs, starting with the header. The largest
    // end among them decides where the body is cut, and they protect bytes from the clearing
    // below.
    QList<TRange> kept{{0, 8}};
    // The header and the directories, which the rewrite writes into: none may overlap another, or
    // a write into one would change the other.
    QList<TRange> directories{{0, 8}};
    bool unbounded = false; // some value of unknown size: nothing may be cut off the end
    QSet<quint32> seen;

    // Walks one directory and the directories it points to; false when the body is malformed.
    std::function<bool(quint32, int)> walk = [&](quint32 ifd, int depth) -> bool {
        // A depth beyond 3, a directory already visited, or one too short to hold its count makes
        // the whole rewrite fail. The visited check also ends pointer loops.
        if (depth > 3 || seen.contains(ifd) || !t.Has(ifd, 2))
            return false;
        seen.insert(ifd);
        const quint32 n = t.U16(ifd);
        // A directory is a 2-byte count, 12 bytes per entry, then a 4-byte link to the next
        // directory: 5 entries take 2 + 60 + 4 = 66 bytes.
        if (!t.Has(ifd, 2 + 12 * qint64(n) + 4))
            return false;
        const TRange range{ifd, ifd + 2 + 12 * qint64(n) + 4};
        if (std::any_of(directories.begin(), directories.end(),
                        [&range](const TRange &r) { return r.Overlaps(range); }))
            return false;
        directories << range;
        kept << range;
        for (quint32 i = 0; i < n; ++i) {
            const qint64 e = ifd + 2 + 12 * qint64(i);
            const quint32 tag = t.U16(e), type = t.U16(e + 2), count = t.U32(e + 4);
            const int size = TypeSize(type);
            if (size == 0) {
                unbounded = true;
                continue;
            }
            const qint64 bytes = qint64(size) * count;
            // Values of up to 4 bytes sit in the entry itself. Larger ones sit at the offset
            // stored in the entry, which must be in bounds and is then kept. Three 2-byte values
            // make 6 bytes, so they are stored at an offset.
            if (bytes > 4) {
                const quint32 at = t.U32(e + 8);
                if (!t.Has(at, bytes))
                    return false;
                kept << TRange{at, at + bytes};
            }
            if (depth == 0 && tag == kTagOrientation) {
                // Orientation is rewritten, to 1, only when it is a single 16-bit value in the
                // first directory. Any other form of it makes the function return empty.
                if (type == 3 && count == 1)
                    t.Put16(e + 8, 1);
                else
                    return false;
            } else if (tag == kTagExifIfd || tag == kTagGpsIfd || tag == kTagInteropIfd) {
                // Each sub-directory pointer must be one 32-bit offset whose directory walks
                // cleanly, or the whole body is refused.
                if (count != 1 || (type != 4 && type != 13) || !walk(t.U32(e + 8), depth + 1))
                    return false;
            } else if (depth == 1 && (tag == kTagPixelX || tag == kTagPixelY) && count == 1) {
                // Pixel-size fields one level down take the new width and height. A 16-bit field
                // too small for the value makes the rewrite fail.
                const quint32 value = quint32(tag == kTagPixelX ? width : height);
                if (type == 4)
                    t.Put32(e + 8, value);
                else if (type == 3 && value <= 0xFFFF)
                    t.Put16(e + 8, value);
                else
                    return false;
            }
        }
        return true;
    };
    const quint32 ifd0 = t.U32(4);
    if (!walk(ifd0, 0))
        return {};

    // The thumbnail directory: unlinked, then its bytes cleared where nothing else uses them.
    const qint64 link = ifd0 + 2 + 12 * qint64(t.U16(ifd0));
    const quint32 ifd1 = t.U32(link);
    t.Put32(link, 0);
    QList<TRange> dropped;
    if (ifd1 != 0 && t.Has(ifd1, 2) && t.Has(ifd1, 2 + 12 * qint64(t.U16(ifd1)) + 4)) {
        const quint32 n = t.U16(ifd1);
        dropped << TRange{ifd1, ifd1 + 2 + 12 * qint64(n) + 4};
        qint64 thumb = -1, thumbLength = -1;
        for (quint32 i = 0; i < n; ++i) {
            const qint64 e = ifd1 + 2 + 12 * qint64(i);
            const quint32 tag = t.U16(e);
            if (tag == kTagThumbOffset)
                thumb = t.U32(e + 8);
            else if (tag == kTagThumbLength)
                thumbLength = t.U32(e + 8);
        }
        if (thumb >= 0 && thumbLength > 0 && t.Has(thumb, thumbLength))
            dropped << TRange{thumb, thumb + thumbLength};
    }
    // A dropped range is zeroed only when no kept range touches it. Any overlap, even a partial
    // one, leaves the whole range unchanged.
    for (const TRange &r : dropped)
        if (std::none_of(kept.begin(), kept.end(), [&r](const TRange &k) { return k.Overlaps(r); }))
            std::fill(d.begin() + r.Start, d.begin() + r.End, '\0');
    // When every value length is known, the body ends at the largest kept end. With kept ranges
    // ending at 8, 400 and 900 and a thumbnail from 1000 to 5000, the body is cut to 900.
    if (!unbounded) {
        qint64 end = 0;
        for (const TRange &k : kept)
            end = std::max(end, k.End);
        d.truncate(end);
    }
    return d;
}

QByteArray JpegWithSegments(const QByteArray &jpeg, const QByteArray &body, const QList<QByteArray> &icc)
{
    const QList<TSegment> segments = HeaderSegments(jpeg);
    // Returns the input unchanged when it is not a JPEG, or when a new segment would exceed the
    // length field's limit.
    if (segments.isEmpty() && !jpeg.startsWith("\xFF\xD8"))
        return jpeg;
    if (kExifId.size() + body.size() > kMaxSegmentPayload)
        return jpeg;
    for (const QByteArray &payload : icc)
        if (payload.size() > kMaxSegmentPayload)
            return jpeg;

    QByteArray inserted;
    if (!body.isEmpty())
        inserted += Segment(0xE1, kExifId + body);
    for (const QByteArray &payload : icc)
        inserted += Segment(0xE2, payload);

    QByteArray out = jpeg.left(2);
    int pos = 2;
    bool placed = false;
    for (const TSegment &s : segments) {
        out += jpeg.mid(pos, s.Start - pos); // fill bytes between segments, if any
        pos = s.End;
        const bool exif = s.Marker == 0xE1 && s.Payload.startsWith(kExifId);
        const bool profile = !icc.isEmpty() && s.Marker == 0xE2 && s.Payload.startsWith(kIccId);
        const bool jfif = s.Marker == 0xE0 && s.Start == 2 && s.Payload.startsWith("JFIF");
        // The new segments go before the first segment that is not a JFIF header right after the
        // start marker, so a leading JFIF segment stays first.
        if (!placed && !jfif) {
            out += inserted;
            placed = true;
        }
        // Every old Exif segment is dropped, even when no new body is given. Old ICC segments are
        // dropped only when new ones are supplied.
        if (!exif && !profile)
            out += jpeg.mid(s.Start, s.End - s.Start);
    }
    if (!placed)
        out += inserted;
    // Everything from the end of the last header segment on, including the scan and the image
    // data, is copied unchanged.
    out += jpeg.mid(pos);
    return out;
}
