/*
 * Tests the photo tools: the size a picture is reduced to, in-place resizing of a photo file,
 * reading under an allocation limit, stored photo names, importing a chosen picture, and the photo
 * viewer. Resizing must keep the file's name, mode, format and colour profile, and its Exif must
 * be kept and made upright. The viewer checks cover fitting, real size and panning, stepping
 * through a series, and loading in the background. Picture files are built by hand where Qt cannot
 * produce them: PNGs with a huge header or long runs of zeros, and JPEGs with a hand-made Exif
 * block whose offsets are kept for later checks. Background reads are held part-way by TGate
 * through a TPictureFile subclass, so a test can close the viewer or end the process while a
 * decoder is stuck. main runs a child case instead of the tests when an environment variable names
 * one.
 */
#include "core/photopath.h"
#include "filemode.h"
#include "filesizelimit.h"
#include "scriptedprompts.h"
#include "testlogbook.h"
#include "tools/formphoto.h"
#include "tools/formresizepicture.h"
#include "tools/photoresize.h"
#include "tools/pictureload.h"

#include "tools/jpegexif.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QColorSpace>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>

using K = TScriptedPrompts::Kind;

namespace {

// The texts the tests expect from prompts, compared exactly, so a change to any of them fails
// here.
const QString kMissing = QStringLiteral("La photo n'existe pas ou a été déplacée !");
const QString kResizeFailed = QStringLiteral("Le redimensionnement de l'image a échoué !\r\n\r\n- La taille de l'image "
                                             "est plus petite que la sélection\r\nou\r\n- Le format de l'image n'est "
                                             "pas supporté.");
// Only the start is fixed; the rest of a load failure carries the picture reader's own
// explanation.
const QString kLoadFailedStart = QStringLiteral("Impossible de charger l'image sélectionnée.\r\n");

// A picture with some detail, so that JPEG has something to encode.
QImage Picture(int w, int h)
{
    // Colour ramps across and down plus an xor pattern, so JPEG has detail to encode. x * 255 / w
    // stays within 0 to 254 for x below w; for example, w = 4 gives 0, 63, 127 and 191.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(x * 255 / w, y * 255 / h, (x ^ y) & 0xFF);
    }
    return image;
}

void WritePicture(const QString &path, int w, int h, const char *format)
{
    // The path goes into the failure message, so a failing row shows which file was involved.
    QVERIFY2(Picture(w, h).save(path, format), qPrintable(path));
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate, so a shorter content leaves no tail of an earlier file.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    // A missing or unopenable file reads as an empty array, which tests compare like any other
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Digest(const QString &path)
{
    // A SHA-256 of the whole file, to show that a refused operation left every byte as it was.
    return QCryptographicHash::hash(Bytes(path), QCryptographicHash::Sha256);
}

quint32 Crc32(const QByteArray &data)
{
    // The reflected CRC-32 that PNG chunks carry. 0u - (crc & 1) is all ones when the low bit is
    // set and zero otherwise, so the polynomial is xored in without a branch.
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray Chunk(const char *type, const QByteArray &data)
{
    // A PNG chunk is the big-endian length of the data alone, then the type and the data, then the
    // CRC over type and data. An IEND chunk with no data is length 0, the four type letters and
    // their CRC.
    QByteArray out;
    const auto be32 = [&out](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((v >> shift) & 0xFF));
    };
    be32(quint32(data.size()));
    const QByteArray body = QByteArray(type) + data;
    out += body;
    be32(Crc32(body));
    return out;
}

// A well-formed PNG header announcing 20000 × 20000 RGBA pixels (1.6 GB once decoded).
QByteArray HugePng()
{
    QByteArray ihdr;
    // Width, then height, each big-endian on four bytes.
    for (quint32 v : {20000u, 20000u})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.append(char((v >> shift) & 0xFF));
    // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace, all 0.
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
           Chunk("IDAT", QByteArray::fromHex("789c030000000001")) + Chunk("IEND", {});
}

// A zlib stream of `count` zero bytes, written by hand with deflate's fixed codes: a zero, then
// copies of 258 bytes at distance 1 (13 bits each), then single zeros for the rest. Qt's
// compression would need the whole input in memory.
QByteArray ZlibZeros(qint64 count)
{
    QByteArray out("\x78\x01", 2); // deflate, 32 KB window, no dictionary
    // Bits wait here until eight are collected; used counts them.
    quint32 bits = 0;
    int used = 0;
    const auto put = [&](quint32 value, int n) { // least significant bit first
        for (int i = 0; i < n; ++i) {
            // Each bit goes to the next free position from the low end; a full byte is appended
            // and the buffer starts again.
            bits |= ((value >> i) & 1u) << used;
            if (++used == 8) {
                out.append(char(bits));
                bits = 0;
                used = 0;
            }
        }
    };
    const auto code = [&](quint32 value, int n) { // Huffman codes go most significant bit first
        for (int i = n - 1; i >= 0; --i)
            put((value >> i) & 1u, 1);
    };
    // The block header is BFINAL 1, then BTYPE 01 for fixed codes, written as the value 1 on two
    // bits, low bit first.
    put(1, 1);     // last block
    put(1, 2);     // fixed codes
    code(0x30, 8); // literal 0
    // For count 600: copies = 599 / 258 = 2, covering bytes 1 to 516; the loop below then writes
    // 83 single zeros for bytes 517 to 599, which makes 600.
    const qint64 copies = (count - 1) / 258;
    // Length symbol 285 stands for 258 with no extra bits, and distance symbol 0 stands for
    // distance 1 with none either, so each copy is exactly the 8 + 5 bits below.
    for (qint64 i = 0; i < copies; ++i) {
        code(0xC5, 8); // length 258
        code(0, 5);    // distance 1
    }
    for (qint64 i = 1 + copies * 258; i < count; ++i)
        code(0x30, 8);
    code(0, 7); // end of block
    // The last partial byte is written with its unused high bits at zero.
    if (used)
        out.append(char(bits));
    const quint32 adler = (quint32(count % 65521) << 16) | 1u; // zeros leave the low sum at 1
    // Adler-32 follows the deflate data, big-endian. Its high half, the sum of the running low
    // sums, is count modulo 65521; for example, 70000 gives 4479.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((adler >> shift) & 0xFF));
    return out;
}

// A black RGB PNG: small on disk and, read scaled down, in memory, but every one of its
// w × h pixels is unpacked to read it.
QByteArray BlackPng(quint32 w, quint32 h)
{
    QByteArray ihdr;
    for (quint32 v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.append(char((v >> shift) & 0xFF));
    // Colour type 2: 8-bit RGB, three bytes a pixel and no alpha.
    ihdr.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    // Each row is a filter byte 0 (none) and 3 bytes per pixel, all zero, hence black. 8000 × 8000
    // takes 8000 × 24001 = 192,008,000 zero bytes, while the stream spends about 13 bits on every
    // 258 of them.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
           Chunk("IDAT", ZlibZeros(qint64(h) * (1 + 3 * qint64(w)))) + Chunk("IEND", {});
}

// A 1 × 1 GIF (the viewer shows GIF files; Qt cannot write them).
QByteArray TinyGif()
{
    return QByteArray::fromHex(
        "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
}

// ---- Phone photos: a picture with four coloured quarters, stored turned, with an Exif block ----

// Stored pixels: red, green on top; blue, white below.
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255);

QImage Quarters(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, kRed);
    // w - w / 2 covers an odd column too: a width of 5 gives quarters 2 and 3 pixels wide.
    p.fillRect(w / 2, 0, w - w / 2, h / 2, kGreen);
    p.fillRect(0, h / 2, w / 2, h - h / 2, kBlue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, kWhite);
    return image;
}

// The colours of the four quarters as seen: top-left, top-right, bottom-left, bottom-right.
QList<QColor> Corners(const QImage &image)
{
    const int w = image.width(), h = image.height();
    QList<QColor> out;
    for (const QPoint &p :
         {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4), QPoint(w / 4, 3 * h / 4), QPoint(3 * w / 4, 3 * h / 4)}) {
        // Points at the middle of each quarter, far from the edges where JPEG mixes neighbouring
        // colours.
        const QColor c = image.pixelColor(p);
        // JPEG blurs colours a little: snap each channel.
        out << QColor(c.red() > 127 ? 255 : 0, c.green() > 127 ? 255 : 0, c.blue() > 127 ? 255 : 0);
    }
    return out;
}

// JPEG start and end markers around a readable word, so a test can search the bytes and see that
// the thumbnail is gone. It is 2 + 16 + 2 = 20 bytes long.
const QByteArray kThumbSentinel("\xFF\xD8VIGNETTE-PERIMEE\xFF\xD9", 20);
// Nineteen characters; its entry counts 20 with the terminating NUL.
const QByteArray kDateTaken("2024:03:09 14:05:00");

// A hand-made TIFF body as cameras write it: IFD0 (make, model, orientation, Exif pointer), the
// Exif directory (date taken, pixel sizes), IFD1 (a JPEG thumbnail). Offsets of interest are kept.
struct TExifSample {
    // The offsets below count from the start of Body, at the byte-order mark, as TIFF offsets do.
    QByteArray Body;
    int OrientationAt = 0; // offset of the orientation value
    int Ifd1LinkAt = 0;    // offset of IFD0's link to IFD1
    // Value offsets of the Exif pixel width (a LONG) and pixel height (a SHORT).
    int PixelXAt = 0, PixelYAt = 0;
    // Where the thumbnail bytes start; with no extra entries the layout puts them at 184.
    int ThumbAt = 0;
    // Offset and bytes of each value the rewrite must leave alone (camera, date, the extra entries).
    QList<std::pair<int, QByteArray>> Unchanged;
};

// One directory entry; `value` already in the body's byte order.
struct TExifEntry {
    // A TIFF field: a tag, a type code and a count of values of that type.
    quint16 tag, type;
    quint32 count;
    QByteArray value;
};

// `extra` entries end the Exif directory, so the last one's long value is the last byte the
// rewrite must keep: a value whose size is miscounted is then cut off.
TExifSample ExifSample(int orientation, bool bigEndian, int pixelW = 64, int pixelH = 32,
                       const QList<TExifEntry> &extra = {})
{
    // Two bytes in the body's order; big-endian puts the high byte first.
    const auto u16 = [bigEndian](quint32 v) {
        QByteArray b(2, '\0');
        b[bigEndian ? 0 : 1] = char(v >> 8);
        b[bigEndian ? 1 : 0] = char(v & 0xFF);
        return b;
    };
    // Four bytes as two halves in the same order, so 0x00010002 big-endian is 00 01 00 02.
    const auto u32 = [&u16, bigEndian](quint32 v) {
        return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16);
    };
    using E = TExifEntry;
    const auto dirSize = [](const QList<E> &es) {
        // A count (2), twelve bytes per entry, the next-directory link (4), then every value over
        // four bytes padded to even. IFD0 gives 2 + 48 + 4 + 8 + 10 = 72, with the make's seven
        // bytes padded to eight.
        int size = 2 + 12 * int(es.size()) + 4;
        for (const E &e : es)
            if (e.value.size() > 4)
                size += int(e.value.size() + e.value.size() % 2);
        return size;
    };
    // The directory at `at`, followed by its long values; `valueAt` gets each value's offset.
    const auto dir = [&](const QList<E> &es, int at, quint32 next, QList<int> &valueAt) {
        // Long values start right after the link, at an absolute offset from the body's start.
        int data = at + 2 + 12 * int(es.size()) + 4;
        QByteArray head = u16(quint32(es.size())), tail;
        for (const E &e : es) {
            head += u16(e.tag) + u16(e.type) + u32(e.count);
            // A value of four bytes or less sits in the entry itself, left-aligned and padded with
            // zeros.
            if (e.value.size() <= 4) {
                valueAt << at + int(head.size());
                head += e.value + QByteArray(4 - int(e.value.size()), '\0');
            } else {
                // A longer value goes to the tail and the entry holds its offset; the tail stays
                // even, so later offsets stay word-aligned.
                valueAt << data + int(tail.size());
                head += u32(quint32(data + tail.size()));
                tail += e.value;
                if (tail.size() % 2)
                    tail += '\0';
            }
        }
        return head + u32(next) + tail;
    };
    // Make and model (ASCII), orientation (SHORT), and the Exif directory pointer (LONG), whose
    // value is set once the offsets are known.
    QList<E> ifd0{{0x010F, 2, 7, QByteArray("Marque", 7)},
                  {0x0110, 2, 10, QByteArray("Modele X1", 10)},
                  {0x0112, 3, 1, u16(quint32(orientation))},
                  {0x8769, 4, 1, u32(0)}};
    // Date taken, then pixel width as a LONG and height as a SHORT; exifMadeUpright relies on the
    // SHORT for a height that is too big.
    QList<E> exif{{0x9003, 2, 20, kDateTaken + '\0'}, {0xA002, 4, 1, u32(pixelW)}, {0xA003, 3, 1, u16(pixelH)}};
    exif += extra;
    // Compression 6 (a JPEG thumbnail), the thumbnail's offset (set below) and its length.
    QList<E> ifd1{{0x0103, 3, 1, u16(6)}, {0x0201, 4, 1, u32(0)}, {0x0202, 4, 1, u32(quint32(kThumbSentinel.size()))}};
    // The parts follow one another: an 8-byte header, IFD0 at 8, Exif at 80, IFD1 at 142 and the
    // thumbnail at 184 when there are no extra entries.
    const int at0 = 8, atExif = at0 + dirSize(ifd0), at1 = atExif + dirSize(exif), atThumb = at1 + dirSize(ifd1);
    // Both pointers are four-byte values in their entries, so patching them leaves every size and
    // offset as computed.
    ifd0[3].value = u32(quint32(atExif));
    ifd1[1].value = u32(quint32(atThumb));

    TExifSample sample;
    QList<int> at0Values, exifValues, ifd1Values;
    // The byte-order mark, the magic 42 and IFD0's offset.
    sample.Body = QByteArray(bigEndian ? "MM" : "II") + u16(42) + u32(at0);
    // IFD0's next link leads to IFD1. The Exif directory is reached only through the pointer
    // entry, and its link ends with 0.
    sample.Body += dir(ifd0, at0, quint32(at1), at0Values);
    sample.Body += dir(exif, atExif, 0, exifValues);
    sample.Body += dir(ifd1, at1, 0, ifd1Values);
    sample.Body += kThumbSentinel;
    // Index 2 of IFD0 is the orientation, whose value sits inside the entry.
    sample.OrientationAt = at0Values.at(2);
    // Right after IFD0's count and four entries: 8 + 2 + 48 = 58.
    sample.Ifd1LinkAt = at0 + 2 + 12 * int(ifd0.size());
    sample.PixelXAt = exifValues.at(1);
    sample.PixelYAt = exifValues.at(2);
    sample.ThumbAt = atThumb;
    // Make and model; in the Exif directory, the date and any extra entries, but not the pixel
    // sizes that the rewrite changes.
    for (int i : {0, 1})
        sample.Unchanged.append({at0Values.at(i), ifd0.at(i).value});
    for (int i = 0; i < exif.size(); ++i)
        if (i != 1 && i != 2) // not the pixel sizes
            sample.Unchanged.append({exifValues.at(i), exif.at(i).value});
    return sample;
}

// Values of `unitBytes` bytes each in the given byte order (a rational is two 4-byte units).
QByteArray ExifUnits(bool bigEndian, int unitBytes, const QList<quint64> &units)
{
    QByteArray out;
    // unitBytes bytes per unit in the body's order; the rational 2/1 on four little-endian bytes
    // is 02 00 00 00 01 00 00 00.
    for (quint64 u : units)
        for (int i = 0; i < unitBytes; ++i)
            out += char(u >> (8 * (bigEndian ? unitBytes - 1 - i : i)) & 0xFF);
    return out;
}

quint32 BodyValue(const QByteArray &body, int at, int bytes)
{
    quint32 v = 0;
    // The order comes from the body's own mark, so the same reader works on the sample and on the
    // rewrite.
    const bool big = body.startsWith("MM");
    for (int i = 0; i < bytes; ++i)
        v |= quint32(quint8(body[at + i])) << (8 * (big ? bytes - 1 - i : i));
    return v;
}

// A JPEG of the stored pixels with an Exif segment right after the start marker.
QByteArray PhoneJpeg(const QImage &stored, const QByteArray &exifBody)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // High quality keeps the quarters' colours far from the limit at which Corners snaps them.
    writer.setQuality(95);
    writer.write(stored);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + exifBody;
    // A segment length counts its own two bytes and the payload, but not the marker.
    const int length = int(payload.size()) + 2;
    QByteArray app1;
    app1.append(char(0xFF)).append(char(0xE1)).append(char(length >> 8)).append(char(length & 0xFF));
    // Inserted right after the start-of-image marker, ahead of the segments Qt wrote.
    return jpeg.left(2) + app1 + payload + jpeg.mid(2);
}

// Runs `onModal` on the next modal window, once the event loop is running it.
void OnNextModal(std::function<void(QWidget *)> onModal)
{
    // A zero-delay timer fires only once an event loop turns, such as the one a modal window runs,
    // so the window is up when the callback looks for it.
    QTimer::singleShot(0, [onModal] {
        QWidget *w = QApplication::activeModalWidget();
        QVERIFY(w);
        onModal(w);
    });
}

// Holds the reads of a picture once a file has given `At` bytes, until the test releases it: the
// decoder is then stuck in the middle of the picture, as with an enormous one.
struct TGate {
    TGate(qint64 at, bool honoursAbandon, std::chrono::milliseconds timeout)
        : At(at), HonoursAbandon(honoursAbandon), Timeout(timeout)
    {
    }
    // How many bytes each file may give before its reads are held.
    const qint64 At;
    // False: stuck even once abandoned, as a read from a slow disk is.
    const bool HonoursAbandon;
    // The longest time one Wait holds a read.
    const std::chrono::milliseconds Timeout;
    std::atomic<qint64> Delivered{0}; // bytes given to the decoder, every pass together

    // Marks the gate as reached and wakes WaitReached, then waits in 10 ms slices. Abandonment
    // sends no notification, so it is checked between slices.
    void Wait(const TPictureFile &file)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_reached = true;
        m_changed.notify_all();
        const auto end = std::chrono::steady_clock::now() + Timeout;
        // Ends on Release, on the timeout, or on abandonment when the gate honours it.
        while (!m_open && std::chrono::steady_clock::now() < end && !(HonoursAbandon && file.Abandoned()))
            m_changed.wait_for(lock, std::chrono::milliseconds(10));
    }
    // Opens the gate for good, so later reads pass without waiting.
    void Release()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    // The predicate also covers a gate reached before this call, which a plain wait would miss.
    bool WaitReached(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, timeout, [this] { return m_reached; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_reached = false;
};

// A picture file whose reads pass through a gate. Each file counts its own bytes, while the gate
// totals the bytes of every file.
class TGatedFile : public TPictureFile
{
public:
    TGatedFile(const QString &path, const std::shared_ptr<const std::atomic<bool>> &abandoned,
               std::shared_ptr<TGate> gate)
        : TPictureFile(path, abandoned), m_gate(std::move(gate))
    {
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Checked before each read, so the decoder gets at least At bytes, and after that every
        // read waits until the gate opens or the wait ends.
        if (m_read >= m_gate->At)
            m_gate->Wait(*this);
        // After the wait, the read goes to the base class whatever ended the wait.
        const qint64 n = TPictureFile::readData(data, maxSize);
        if (n > 0) {
            m_read += n;
            m_gate->Delivered += n;
        }
        return n;
    }

private:
    std::shared_ptr<TGate> m_gate;
    qint64 m_read = 0;
};

TPictureFileMaker GatedFiles(const std::shared_ptr<TGate> &gate)
{
    // Every file the read opens shares the captured gate.
    return [gate](const QString &path, const std::shared_ptr<const std::atomic<bool>> &abandoned) {
        return std::make_unique<TGatedFile>(path, abandoned, gate);
    };
}

// 64 KiB, well inside the slow picture, whose file is checked to be over 16 times this size.
constexpr qint64 kGateAt = 64 * 1024;

// A PNG of noise, many blocks of reading long, so that the gate stops its decoder part-way.
void WriteSlowPicture(const QString &path)
{
    // Random noise hardly compresses, so the PNG is long; the fixed seed gives the same file on
    // every run.
    QImage noise(1600, 1200, QImage::Format_RGB32);
    QRandomGenerator random(1907);
    for (int y = 0; y < noise.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.width());
    QVERIFY(noise.save(path, "png"));
    QVERIFY(QFileInfo(path).size() > 16 * kGateAt);
}

// The child process of exitWhileReading: the application ends while a read is stuck in the middle
// of a picture, its viewer closed or still open.
int ExitWhileReading(const QString &viewerState, const QString &path)
{
    // Held up to 60 seconds, longer than the parent's 30 s wait, so an exit that waited for the
    // read would show there.
    auto gate = std::make_shared<TGate>(kGateAt, true, std::chrono::seconds(60));
    auto *viewer = new TFormPhoto;
    // Created with new; in the "open" case it is still alive when this function returns and main
    // ends.
    viewer->LoadInBackground(path, GatedFiles(gate));
    // Exit codes 2 and 3 tell the parent which step failed; the parent expects 0.
    if (!gate->WaitReached(std::chrono::seconds(10)))
        return 2;
    if (viewerState == QLatin1String("closed")) {
        viewer->reject();
        delete viewer;
    }
    // Exactly one read must still be running when the application ends.
    if (RunningPictureReads() != 1)
        return 3;
    // Flushed at once, so the parent finds the line.
    std::fputs("lecture en cours\n", stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace

class TstPhoto : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // A fresh photo folder inside the test folder, with a file beside it (outside the folder).
    QString Folder(const QString &name)
    {
        // The "Photos" folder lies inside a folder named for the test, so files written beside it
        // stay outside the photo folder.
        const QString folder = m_dir.filePath(name + QStringLiteral("/Photos"));
        // Emptied first, because data-driven rows reuse the same name.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }

private slots:
    void initTestCase()
    {
        TestLogbook::PinFrenchLocale();
        QVERIFY(m_dir.isValid());
    }

    void reducedSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("bound");
        QTest::addColumn<QSize>("expected"); // invalid: no reduction
        QTest::newRow("landscape") << QSize(4000, 3000) << 1200 << QSize(1200, 900);
        QTest::newRow("portrait") << QSize(3000, 4000) << 1200 << QSize(900, 1200);
        // A picture no larger than the bound gets no size at all.
        QTest::newRow("exactly at the bound") << QSize(1200, 800) << 1200 << QSize();
        QTest::newRow("smaller") << QSize(800, 600) << 1200 << QSize();
        // 800 × 1000 / 1200 = 666.7, rounded to 667.
        QTest::newRow("rounded up") << QSize(1200, 800) << 1000 << QSize(1000, 667);
        // Exact halves round to even: 5 × 5 / 10 = 2.5 gives 2, and 7 × 5 / 10 = 3.5 gives 4.
        QTest::newRow("tie to even, down") << QSize(10, 5) << 5 << QSize(5, 2);
        QTest::newRow("tie to even, up") << QSize(10, 7) << 5 << QSize(5, 4);
        // Only the width is over the bound: 400 × 1200 / 1300 = 369.2, which gives 369.
        QTest::newRow("one side over") << QSize(1300, 400) << 1200 << QSize(1200, 369);
        // 1 × 400 / 10000 would be 0, but the side keeps one pixel.
        QTest::newRow("thin keeps a pixel") << QSize(10000, 1) << 400 << QSize(400, 1);
    }
    void reducedSize()
    {
        QFETCH(QSize, picture);
        QFETCH(int, bound);
        QFETCH(QSize, expected);
        // The same bound is passed for width and height.
        const std::optional<QSize> size = ReducedPictureSize(picture, bound, bound);
        QCOMPARE(size.has_value(), expected.isValid());
        if (size)
            QCOMPARE(*size, expected);
    }

    // The resizing once wrote a fixed name beside the photo: a link planted there pointed its write
    // anywhere, and a user's file of that name was lost. Now neither is touched.
    void resizeWritesNoFixedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("oldTemporary");
        QTest::addColumn<QString>("planted"); // "link", "dangling link" or "file"
        QTest::newRow("link to a file outside") << "p.jpg"
                                                << "p_redim_tmp.jpg"
                                                << "link";
        QTest::newRow("link, upper-case extension") << "p.JPG"
                                                    << "p_redim_tmp.jpg"
                                                    << "link";
        QTest::newRow("dangling link") << "p.png"
                                       << "p_redim_tmp.png"
                                       << "dangling link";
        QTest::newRow("a user's file") << "p.jpg"
                                       << "p_redim_tmp.jpg"
                                       << "file";
    }
    void resizeWritesNoFixedName()
    {
        QFETCH(QString, name);
        QFETCH(QString, oldTemporary);
        QFETCH(QString, planted);
        // Each row puts something at the old temporary name: a link to a file outside the folder,
        // a dangling link, or a plain file holding a user's bytes.
        const QString folder = Folder(QStringLiteral("planted"));
        const QString path = folder + QLatin1Char('/') + name;
        WritePicture(path, 1600, 1200, name.endsWith(QLatin1String("png")) ? "png" : "jpeg");
        // The outside file sits in the photo folder's parent; it is removed first, so a dangling
        // link points at nothing.
        const QString outside = QDir::cleanPath(folder + QStringLiteral("/../victime.txt"));
        QFile::remove(outside);
        const QByteArray kept("ne pas écraser");
        const QString fixed = folder + QLatin1Char('/') + oldTemporary;
        // Either a plain file of the old name or a link there; only the "link" row gives the link
        // a target.
        if (planted == QLatin1String("file")) {
            WriteBytes(fixed, kept);
        } else {
            if (planted == QLatin1String("link"))
                WriteBytes(outside, kept);
            QVERIFY(QFile::link(outside, fixed));
        }

        // 1600 × 1200 bounded by 400 gives 400 × 300, as checked below.
        QVERIFY(RedimensionnerPhoto(path, 400, 400));

        QCOMPARE(QImageReader(path).size(), QSize(400, 300));
        if (planted == QLatin1String("file")) {
            QCOMPARE(Bytes(fixed), kept);
        } else {
            // The link is left as it was, still pointing at the same place.
            QCOMPARE(QFileInfo(fixed).symLinkTarget(), outside);
            // The dangling link's target must not have been created by a write through it.
            QCOMPARE(QFileInfo::exists(outside), planted == QLatin1String("link"));
            if (planted == QLatin1String("link"))
                QCOMPARE(Bytes(outside), kept);
        }
        // Nothing else left beside the photo.
        QCOMPARE(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            QStringList({name, oldTemporary}));
    }

    // The resized photo replaces the original and keeps its mode, whatever the umask.
    void resizeKeepsThePhotoMode_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("mode");
        // Each row's mode differs from what the umask alone would leave, so a mode taken from the
        // umask instead of the photo would show.
        QTest::newRow("umask 077, shared photo") << 077 << 0644;
        QTest::newRow("umask 022, private photo") << 022 << 0600;
        QTest::newRow("umask 022, group photo") << 022 << 0660;
    }
    void resizeKeepsThePhotoMode()
    {
        QFETCH(int, umask);
        QFETCH(int, mode);
        const QString folder = Folder(QStringLiteral("mode"));
        const QString path = folder + QStringLiteral("/p.jpg");
        WritePicture(path, 1600, 1200, "jpeg");
        SetFileMode(path, mode);
        {
            // The umask is changed only inside this block.
            const TUmaskScope scope{mode_t(umask)};
            QVERIFY(RedimensionnerPhoto(path, 400, 400));
        }
        QCOMPARE(QImageReader(path).size(), QSize(400, 300));
        QCOMPARE(FileMode(path), mode);
    }

    void resizeInPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("writeAs");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("bound");
        QTest::addColumn<QSize>("expected"); // invalid: false and the file untouched
        QTest::newRow("jpeg 4000x3000") << "p.jpg" << QByteArray("jpeg") << QSize(4000, 3000) << 1200
                                        << QSize(1200, 900);
        // An upper-case, four-letter extension must still be taken as JPEG.
        QTest::newRow("jpeg portrait, .JPEG")
            << "p.JPEG" << QByteArray("jpeg") << QSize(3000, 4000) << 1200 << QSize(900, 1200);
        QTest::newRow("png stays png") << "p.png" << QByteArray("png") << QSize(1200, 800) << 1000 << QSize(1000, 667);
        // At the bound nothing is written, and false comes back.
        QTest::newRow("png at the bound") << "p.png" << QByteArray("png") << QSize(1200, 800) << 1200 << QSize();
        // The test expects false and unchanged bytes for BMP, even though the picture is larger
        // than the bound.
        QTest::newRow("bmp not written") << "p.bmp" << QByteArray("bmp") << QSize(1600, 1200) << 400 << QSize();
    }
    void resizeInPlace()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, writeAs);
        QFETCH(QSize, picture);
        QFETCH(int, bound);
        QFETCH(QSize, expected);
        const QString folder = Folder(QStringLiteral("resize"));
        const QString path = folder + QLatin1Char('/') + name;
        QImage source = Picture(picture.width(), picture.height());
        // Set before saving, so the profile is stored in the file.
        source.setColorSpace(QColorSpace(QColorSpace::DisplayP3)); // a wide-gamut phone picture
        QVERIFY(source.save(path, writeAs.constData()));
        const QByteArray before = Digest(path);

        // true exactly when a size is expected.
        QCOMPARE(RedimensionnerPhoto(path, bound, bound), expected.isValid());

        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{name}); // no temporary file left
        QImageReader reader(path);
        // The format is read from the content, so a file written in another type would show here.
        QCOMPARE(reader.format(), writeAs);
        if (expected.isValid()) {
            QCOMPARE(reader.size(), expected);
            const QImage result = reader.read();
            if (writeAs == "png") // 24-bit: no alpha channel in the result
                QVERIFY(!result.hasAlphaChannel());
            QCOMPARE(result.colorSpace(), QColorSpace(QColorSpace::DisplayP3)); // the profile stays
        } else {
            QCOMPARE(Digest(path), before);
        }
    }

    void exifMadeUpright_data()
    {
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<int>("orientation");
        QTest::newRow("Intel order, turned right") << false << 6;
        QTest::newRow("Motorola order, turned left") << true << 8;
        QTest::newRow("already upright") << false << 1;
    }
    void exifMadeUpright()
    {
        QFETCH(bool, bigEndian);
        QFETCH(int, orientation);
        // Stored 4000 × 3000 and turned; it is rewritten below for the upright 900 × 1200.
        const TExifSample sample = ExifSample(orientation, bigEndian, 4000, 3000);
        QCOMPARE(BodyValue(sample.Body, sample.OrientationAt, 2), quint32(orientation));
        QVERIFY(sample.Body.contains("VIGNETTE"));

        const QByteArray upright = UprightExifBody(sample.Body, 900, 1200);
        QCOMPARE(BodyValue(upright, sample.OrientationAt, 2), 1u);
        QCOMPARE(BodyValue(upright, sample.Ifd1LinkAt, 4), 0u); // no thumbnail directory
        QVERIFY(!upright.contains("VIGNETTE"));
        // The body ends where the thumbnail began, or earlier, so nothing of the thumbnail is
        // kept.
        QVERIFY(upright.size() <= sample.ThumbAt);
        QCOMPARE(BodyValue(upright, sample.PixelXAt, 4), 900u);
        QCOMPARE(BodyValue(upright, sample.PixelYAt, 2), 1200u);
        // Everything else as it was: camera and date taken.
        QVERIFY(upright.contains("Marque") && upright.contains("Modele X1"));
        QVERIFY(upright.contains(kDateTaken));
        // Every byte before the orientation value is as it was: the header and IFD0's first
        // entries.
        QCOMPARE(upright.left(sample.OrientationAt), sample.Body.left(sample.OrientationAt));
        // The sample stores the height as a SHORT: a height it cannot hold refuses the whole block.
        QVERIFY(UprightExifBody(sample.Body, 900, 70000).isEmpty());
    }

    // Every TIFF type has its own size per value; a miscounted one loses or shifts bytes the
    // rewrite must keep. Each row's entry ends the Exif directory, its long value the body.
    void exifValuesKeptExact_data()
    {
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("unitBytes");
        QTest::addColumn<QList<quint64>>("units");
        // bit_cast keeps the exact bit pattern, so a floating value is compared byte for byte, not
        // by value.
        const auto dbl = [](double v) { return std::bit_cast<quint64>(v); };
        const auto s32 = [](qint32 v) { return quint64(quint32(v)); };
        const auto flt = [](float v) { return quint64(std::bit_cast<quint32>(v)); };
        // Type codes and sizes: 12 DOUBLE and 5 RATIONAL take 8 bytes per value, 9 SLONG and 11
        // FLOAT take 4, 8 SSHORT takes 2, and 7 UNDEFINED takes 1. For example, the lens row is 4
        // rationals, 32 bytes.
        QTest::newRow("DOUBLE, one value") << false << 12 << 1 << 8 << QList<quint64>{dbl(48.858222)};
        QTest::newRow("DOUBLE, Motorola order") << true << 12 << 1 << 8 << QList<quint64>{dbl(-2.294500)};
        QTest::newRow("DOUBLE, three values")
            << false << 12 << 3 << 8 << QList<quint64>{dbl(1.5), dbl(-0.25), dbl(6.02214076e23)};
        QTest::newRow("RATIONAL, zoom 2/1") << false << 5 << 1 << 4 << QList<quint64>{2, 1};
        QTest::newRow("RATIONAL, lens 24-70 mm f/2.8-4, Motorola order")
            << true << 5 << 4 << 4 << QList<quint64>{24, 1, 70, 1, 28, 10, 4, 1};
        QTest::newRow("SRATIONAL, bias -1/3") << false << 10 << 1 << 4 << QList<quint64>{s32(-1), 3};
        QTest::newRow("SRATIONAL, two values, Motorola order")
            << true << 10 << 2 << 4 << QList<quint64>{s32(-7), 10, 5, s32(-2)};
        // Four UNDEFINED bytes fit in the entry itself; the other rows' values, except the one
        // SLONG, lie beyond it.
        QTest::newRow("UNDEFINED, inline") << false << 7 << 4 << 1 << QList<quint64>{'0', '2', '3', '2'};
        QTest::newRow("UNDEFINED, colour filter pattern")
            << false << 7 << 8 << 1 << QList<quint64>{2, 0, 2, 0, 0, 1, 1, 2};
        QTest::newRow("SLONG, inline") << true << 9 << 1 << 4 << QList<quint64>{s32(-123456)};
        QTest::newRow("SLONG, two values") << false << 9 << 2 << 4 << QList<quint64>{s32(-1), s32(2000000000)};
        QTest::newRow("FLOAT, two values") << true << 11 << 2 << 4 << QList<quint64>{flt(0.1f), flt(-3.5f)};
        QTest::newRow("SSHORT, three values") << false << 8 << 3 << 2 << QList<quint64>{0xFFFF, 2, 0x8000};
    }
    void exifValuesKeptExact()
    {
        QFETCH(bool, bigEndian);
        QFETCH(int, type);
        QFETCH(int, count);
        QFETCH(int, unitBytes);
        QFETCH(QList<quint64>, units);
        const QByteArray value = ExifUnits(bigEndian, unitBytes, units);
        // A tag of the private range: the rewrite knows only the type.
        const TExifSample sample = ExifSample(6, bigEndian, 64, 32, {{0xC6A0, quint16(type), quint32(count), value}});
        // Each value the rewrite must keep has to be found at its old offset with its old bytes.
        const auto check = [&sample](const QByteArray &body) {
            QVERIFY(!body.isEmpty());
            for (const auto &[at, bytes] : sample.Unchanged)
                QCOMPARE(body.mid(at, bytes.size()), bytes);
        };
        // 64 × 32 stored with orientation 6 stands 32 × 64 once upright.
        check(UprightExifBody(sample.Body, 32, 64));
        // Stops here, so one failure is not reported a second time through the file.
        if (QTest::currentTestFailed())
            return;

        // The same through a resized file.
        const QString path = Folder(QStringLiteral("exact")) + QStringLiteral("/p.jpg");
        WriteBytes(path, PhoneJpeg(Quarters(64, 32), sample.Body));
        // The upright 32 × 64, bounded by 32, is written as 16 × 32, with the Exif block carried
        // into the new file.
        QVERIFY(RedimensionnerPhoto(path, 32, 32));
        // The same offsets hold in the written file's block, so its layout is kept too.
        check(JpegExifBody(Bytes(path)));
    }

    void brokenExifIsDropped_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Little-endian with no extra entries: IFD0 is at 8 and its entries start at 10 + 12 × i.
        const TExifSample s = ExifSample(6, false);
        QByteArray loop = s.Body; // the Exif pointer leads back to IFD0
        // 8 + 2 + 3 × 12 + 8 = 54 is the value of IFD0's fourth entry, the Exif pointer.
        loop.replace(8 + 2 + 3 * 12 + 8, 4, QByteArray("\x08\0\0\0", 4));
        QByteArray farValue = s.Body; // Make's text lies beyond the end
        // 8 + 2 + 8 = 18 is the value of the first entry, the offset of the make's text.
        farValue.replace(8 + 2 + 8, 4, QByteArray("\xF0\xFF\0\0", 4));
        QByteArray hugeCount = s.Body; // 2^32 - 1 bytes of text
        // 8 + 2 + 4 = 14 is the first entry's count.
        hugeCount.replace(8 + 2 + 4, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
        QByteArray longOrientation = s.Body;
        // 8 + 2 + 2 × 12 + 2 = 36 is the orientation entry's type, which is changed to 4 (LONG)
        // here.
        longOrientation.replace(8 + 2 + 2 * 12 + 2, 2, QByteArray("\x04\0", 2));
        QTest::newRow("empty") << QByteArray();
        // IFD0's entries run from 10 to 57, so 30 bytes end in the middle of them.
        QTest::newRow("cut inside IFD0") << s.Body.left(30);
        QTest::newRow("no byte order") << QByteArray("XX") + s.Body.mid(2);
        QTest::newRow("not 42") << QByteArray("II\x2B\0", 4) + s.Body.mid(4);
        QTest::newRow("IFD0 beyond the end") << QByteArray("II\x2A\0\xFF\xFF\0\0", 8) + s.Body.mid(8);
        QTest::newRow("directory loop") << loop;
        QTest::newRow("value beyond the end") << farValue;
        QTest::newRow("huge count") << hugeCount;
        QTest::newRow("orientation not a SHORT") << longOrientation;
        // A directory over the header or over another directory: a write into one would change
        // the other (found by fuzzing: IFD0 at offset 4 had its link cleared over the header's
        // pointer to it).
        QTest::newRow("IFD0 over the header") << QByteArray("MM\0\x2A\0\0\0\x04\0\0\0\0", 12);
        QByteArray overlap = s.Body; // the Exif pointer leads into IFD0's own entries
        // Offset 14 lies inside IFD0's first entry, which runs from 10 to 21.
        overlap.replace(8 + 2 + 3 * 12 + 8, 4, QByteArray("\x0E\0\0\0", 4));
        QTest::newRow("Exif directory inside IFD0") << overlap;
    }
    void brokenExifIsDropped()
    {
        QFETCH(QByteArray, body);
        // Every broken row gives an empty block: nothing partly rewritten is kept.
        QCOMPARE(UprightExifBody(body, 64, 32), QByteArray());
    }

    void exifSegmentsAreReplaced()
    {
        // With an empty body, PhoneJpeg still adds an Exif segment holding only its "Exif" prefix.
        const QByteArray plain = PhoneJpeg(Quarters(64, 32), {}); // an empty Exif segment
        const TExifSample sample = ExifSample(6, false);
        // The old segment is replaced, not joined by a second one, so only one "Exif" is left.
        const QByteArray withExif = JpegWithSegments(plain, sample.Body);
        QCOMPARE(JpegExifBody(withExif), sample.Body);
        QCOMPARE(withExif.count("Exif"), 1);
        // Placed after the JFIF segment Qt writes first.
        QByteArray qtJpeg;
        QBuffer buffer(&qtJpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(Quarters(64, 32).save(&buffer, "jpeg"));
        // Start marker (2), APP0 marker (2) and length (2), so "JFIF" begins at 6.
        QVERIFY(qtJpeg.mid(6, 4) == "JFIF");
        const QByteArray placed = JpegWithSegments(qtJpeg, sample.Body);
        QVERIFY(placed.mid(6, 4) == "JFIF");
        QCOMPARE(placed.indexOf("Exif"), 2 + 2 + 16 + 4); // start, JFIF segment, Exif marker and length
        QCOMPARE(JpegWithSegments(placed, {}), qtJpeg);   // removed again
        QVERIFY(!QImage::fromData(placed).isNull());
        // Not a JPEG, or a block too big for one segment: unchanged.
        QCOMPARE(JpegWithSegments("GIF89a", sample.Body), QByteArray("GIF89a"));
        // 70000 bytes exceed what a segment's 16-bit length can count.
        QCOMPARE(JpegWithSegments(qtJpeg, QByteArray(70000, 'x')), qtJpeg);
    }

    // Each Exif orientation and how the stored quarters must look once upright.
    void turnedPhotos_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("sideways");
        QTest::addColumn<QList<QColor>>("corners"); // top-left, top-right, bottom-left, bottom-right
        QTest::newRow("1 upright") << 1 << false << QList<QColor>{kRed, kGreen, kBlue, kWhite};
        QTest::newRow("2 mirrored") << 2 << false << QList<QColor>{kGreen, kRed, kWhite, kBlue};
        QTest::newRow("3 upside down") << 3 << false << QList<QColor>{kWhite, kBlue, kGreen, kRed};
        QTest::newRow("4 mirrored upside down") << 4 << false << QList<QColor>{kBlue, kWhite, kRed, kGreen};
        // Orientations 5 to 8 swap width and height, hence sideways.
        QTest::newRow("5 transposed") << 5 << true << QList<QColor>{kRed, kBlue, kGreen, kWhite};
        // Turned right: the stored left column (red over blue) becomes the top row as blue then
        // red, and the right column (green over white) becomes the bottom row as white then green.
        QTest::newRow("6 portrait, turned right") << 6 << true << QList<QColor>{kBlue, kRed, kWhite, kGreen};
        QTest::newRow("7 transversed") << 7 << true << QList<QColor>{kWhite, kGreen, kBlue, kRed};
        QTest::newRow("8 portrait, turned left") << 8 << true << QList<QColor>{kGreen, kWhite, kRed, kBlue};
    }
    void turnedPhotos()
    {
        QFETCH(int, orientation);
        QFETCH(bool, sideways);
        QFETCH(QList<QColor>, corners);
        const QString folder = Folder(QStringLiteral("turned"));
        const QString path = folder + QStringLiteral("/p.jpg");
        QImage stored = Quarters(128, 64);
        stored.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        // Even orientations are written big-endian and odd ones little-endian, so both byte orders
        // are read.
        WriteBytes(path, PhoneJpeg(stored, ExifSample(orientation, orientation % 2 == 0, 128, 64).Body));
        const QSize upright = sideways ? QSize(64, 128) : QSize(128, 64);

        // The viewer shows it the right way up.
        TFormPhoto viewer;
        // A direct read, without the background loading.
        const TPictureRead read = viewer.LoadFromFile(path);
        QCOMPARE(read.Image.size(), upright);
        QCOMPARE(read.FullSize, upright);
        QVERIFY(!read.Reduced);
        QCOMPARE(Corners(viewer.ImageShow->Picture()), corners);

        // The resizer writes upright pixels that nothing turns again.
        QVERIFY(RedimensionnerPhoto(path, 32, 32));
        QImageReader reader(path);
        // No transformation is left for a reader to apply.
        QCOMPARE(reader.transformation(), QImageIOHandler::TransformationNone);
        const QImage resized = reader.read();
        // The upright picture bounded by 32: 64 × 128 becomes 16 × 32, and 128 × 64 becomes 32 ×
        // 16.
        QCOMPARE(resized.size(), sideways ? QSize(16, 32) : QSize(32, 16));
        QCOMPARE(Corners(resized), corners);
        QCOMPARE(resized.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
        // Date taken and camera kept, the thumbnail of the turned picture gone.
        const QByteArray bytes = Bytes(path);
        const QByteArray exif = JpegExifBody(bytes);
        QVERIFY(exif.contains(kDateTaken));
        QVERIFY(exif.contains("Marque") && exif.contains("Modele X1"));
        QVERIFY(!bytes.contains("VIGNETTE"));
        // Only the photo is there, with no temporary left beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("p.jpg")});
    }

    void pictureAboveTheLimit_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("orientation"); // 0: no Exif block
        QTest::addColumn<bool>("readable");
        QTest::newRow("jpeg, read scaled down") << QByteArray("jpeg") << 0 << true;
        QTest::newRow("portrait jpeg, read scaled down") << QByteArray("jpeg") << 6 << true;
        QTest::newRow("png, read scaled down") << QByteArray("png") << 0 << true;
        QTest::newRow("bmp cannot be read scaled") << QByteArray("bmp") << 0 << false;
    }
    void pictureAboveTheLimit()
    {
        QFETCH(QByteArray, format);
        QFETCH(int, orientation);
        QFETCH(bool, readable);
        // 1000 × 800 at 4 bytes a pixel is 3.2 MB: over a 1 MB limit, as 100 megapixels are over 256 MB.
        struct TLimit {
            // Lowered in the constructor and restored in the destructor, so a check that returns
            // early still puts the default back.
            TLimit() { SetPictureAllocationLimitMb(1); }
            ~TLimit() { SetPictureAllocationLimitMb(kPictureAllocationLimitMb); }
        } limit;
        const QString folder = Folder(QStringLiteral("large"));
        // JPEG files get the .jpg extension; the others get their format's name.
        const QString name = QStringLiteral("p.") + QString::fromLatin1(format == "jpeg" ? "jpg" : format);
        const QString path = folder + QLatin1Char('/') + name;
        if (format != "jpeg")
            WritePicture(path, 1000, 800, format.constData());
        else if (orientation == 0)
            WritePicture(path, 1000, 800, "jpeg");
        else
            WriteBytes(path, PhoneJpeg(Quarters(1000, 800), ExifSample(orientation, false, 1000, 800).Body));
        // Orientation 6 swaps the sides.
        const QSize full = orientation == 6 ? QSize(800, 1000) : QSize(1000, 800);

        const TPictureRead read = ReadPicture(path);
        QCOMPARE(read.FullSize, full);
        QCOMPARE(read.Reduced, readable);
        QCOMPARE(read.TooLarge, !readable);
        if (readable) {
            // The decoded picture fits within the 1 MB limit.
            QVERIFY(qint64(read.Image.width()) * read.Image.height() * 4 <= 1024 * 1024);
            // The picture is reduced, but not shrunk to almost nothing.
            QVERIFY(read.Image.width() >= 100);
            // The proportions, turned as the orientation says.
            QVERIFY(std::abs(double(read.Image.width()) / read.Image.height() - double(full.width()) / full.height()) <
                    0.02);
            // A scaled read still turns the picture upright.
            if (orientation == 6)
                QCOMPARE(Corners(read.Image), (QList<QColor>{kBlue, kRed, kWhite, kGreen}));
        } else {
            // BMP offers no scaled read, so the message gives the full size.
            QCOMPARE(read.Error, QStringLiteral("L'image est trop grande pour être affichée (1000 × 800 pixels)."));
        }

        // The viewer: scaled picture, the file line says so; or the too-large message, empty viewer.
        TScriptedPrompts prompts;
        QString fileLine;
        QSize shown;
        // Set before ShowRecordPhoto, which stays in the modal viewer until the callback rejects
        // it.
        OnNextModal([&](QWidget *w) {
            auto *viewer = qobject_cast<TFormPhoto *>(w);
            QVERIFY(viewer);
            // Loading runs in the background; QTRY waits for it while handling events.
            QTRY_VERIFY(!viewer->Loading());
            fileLine = viewer->PanelFileInfo->text();
            shown = viewer->ImageShow->Picture().size();
            viewer->reject();
        });
        const TRecordPhoto photo{
            folder, name, QStringLiteral("Aucune photo"), QStringLiteral("T"), QStringLiteral("S"), false, true,
            {},     {}};
        // A picture too large for any read still opens the viewer, empty.
        QCOMPARE(ShowRecordPhoto(photo), readable ? TRecordPhotoResult::Shown : TRecordPhotoResult::ShownEmpty);
        QCOMPARE(fileLine, QStringLiteral("Photo : ") + name +
                               (readable ? QStringLiteral(" (réduite pour l'affichage)") : QString()));
        QCOMPARE(shown, read.Image.size());
        QCOMPARE(prompts.Texts(K::Error), readable ? QStringList() : QStringList{read.Error});

        // The resizer works from the scaled read; the bound applies to the real size.
        if (readable) {
            QVERIFY(RedimensionnerPhoto(path, 400, 400));
            SetPictureAllocationLimitMb(kPictureAllocationLimitMb);
            // The full 1000 × 800 bounded by 400 gives 400 × 320, a size not taken from the scaled
            // read.
            QCOMPARE(QImageReader(path).size(), orientation == 6 ? QSize(320, 400) : QSize(400, 320));
        } else {
            // The BMP that cannot be read scaled makes the resizer throw.
            QVERIFY_THROWS_EXCEPTION(TPhotoError, RedimensionnerPhoto(path, 400, 400));
        }
    }

    void missingFileIsNotResized()
    {
        // A missing file gives false, with no exception.
        QVERIFY(!RedimensionnerPhoto(m_dir.filePath(QStringLiteral("nowhere.jpg")), 400, 400));
    }

    void readOnlySourceIsKept()
    {
        const QString folder = Folder(QStringLiteral("readonly"));
        const QString path = folder + QStringLiteral("/p.jpg");
        WritePicture(path, 1600, 1200, "jpeg");
        const QByteArray before = Digest(path);
        // Readable by owner and group only, and writable by no one.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        try {
            // The test expects a throw that names the original, with the file left untouched.
            RedimensionnerPhoto(path, 400, 400);
            QFAIL("a read-only photo was replaced");
        } catch (const TPhotoError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Impossible de supprimer la photo originale : ") + path);
        }
        // No temporary is left, and the original's bytes are unchanged.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("p.jpg")});
        QCOMPARE(Digest(path), before);
    }

    void unreadablePictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // empty: the damaged-file message with the reader's detail
        QTest::newRow("not a picture") << QByteArray("ceci n'est pas une image") << QString();
        QTest::newRow("truncated jpeg") << QByteArray::fromHex("ffd8ffe000104a46494600") << QString();
        // 1.6 GB once decoded, and no pixel data: not even a small read works.
        QTest::newRow("too large and empty") << HugePng() << QString();
    }
    void unreadablePictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString folder = Folder(QStringLiteral("corrupt"));
        const QString path = folder + QStringLiteral("/p.jpg");
        WriteBytes(path, bytes);

        const TPictureRead read = ReadPicture(path);
        QVERIFY(read.Image.isNull());
        QVERIFY(!read.Error.isEmpty());
        // TooLarge is set only where a row gives its own message, and no row here does.
        QCOMPARE(read.TooLarge, !message.isEmpty());
        // With no row message, the shown text is the load-failed text around the reader's error;
        // the check at the end sees it open with kLoadFailedStart.
        const QString shown = message.isEmpty() ? PhotoLoadErrorText(read.Error) : message;
        QCOMPARE(PhotoLoadErrorText(read), shown);
        // The resizing does not swallow it: the caller's error box shows it.
        try {
            RedimensionnerPhoto(path, 400, 400);
            QFAIL("an unreadable picture was resized");
        } catch (const TPhotoError &e) {
            // The exception carries the reader's error unchanged.
            QCOMPARE(e.Message(), read.Error);
        }
        // The file still holds the bytes first written.
        QCOMPARE(Bytes(path), bytes);

        // The photo command reports it and still shows the viewer, empty.
        TScriptedPrompts prompts;
        bool shownEmpty = false;
        OnNextModal([&shownEmpty](QWidget *w) {
            auto *viewer = qobject_cast<TFormPhoto *>(w);
            QVERIFY(viewer);
            QTRY_VERIFY(!viewer->Loading());
            shownEmpty = viewer->ImageShow->Picture().isNull();
            viewer->reject();
        });
        const TRecordPhoto photo{folder,
                                 QStringLiteral("p.jpg"),
                                 QStringLiteral("Aucune photo"),
                                 QStringLiteral("T"),
                                 QStringLiteral("S"),
                                 false,
                                 false,
                                 {},
                                 {}};
        // The warning is shown, and the viewer still opens, empty.
        QCOMPARE(ShowRecordPhoto(photo), TRecordPhotoResult::ShownEmpty);
        QVERIFY(shownEmpty);
        QCOMPARE(prompts.Texts(K::Warning), QStringList{shown});
        QCOMPARE(prompts.Texts(K::Warning).first().startsWith(kLoadFailedStart), message.isEmpty());
    }

    void photoPathStaysInItsFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected"); // relative to the folder; empty: refused
        QTest::newRow("bare name") << "p.jpg"
                                   << "p.jpg";
        QTest::newRow("blanks trimmed") << "  p.jpg "
                                        << "p.jpg";
        // Dots inside a name are allowed; only names that reach out of the folder are refused.
        QTest::newRow("dots inside a name") << "..p..jpg"
                                            << "..p..jpg";
        QTest::newRow("parent") << "../x.jpg"
                                << "";
        QTest::newRow("absolute") << "/etc/x"
                                  << "";
        QTest::newRow("subfolder") << "a/b.jpg"
                                   << "";
        QTest::newRow("dot dot") << ".."
                                 << "";
        QTest::newRow("dot") << "."
                             << "";
        // A backslash is refused as a separator too.
        QTest::newRow("windows parent") << "..\\x.jpg"
                                        << "";
        QTest::newRow("windows absolute") << "C:\\x.jpg"
                                          << "";
        QTest::newRow("empty") << "   "
                               << "";
    }
    void photoPathStaysInItsFolder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        const QString folder = m_dir.filePath(QStringLiteral("Photos"));
        const QString path = PhotoPathInFolder(folder, stored);
        QCOMPARE(path, expected.isEmpty() ? QString() : folder + QLatin1Char('/') + expected);
        // A trailing slash on the folder gives the same result.
        QCOMPARE(PhotoPathInFolder(folder + QLatin1Char('/'), stored), path);
        // Without a folder, every name is refused.
        QCOMPARE(PhotoPathInFolder(QString(), stored), QString());
    }

    // Choosing a picture: its name in the photo folder always reaches the chosen bytes.
    void importPhoto_data()
    {
        QTest::addColumn<QStringList>("before"); // "name=content", "name/" for a folder
        QTest::addColumn<QString>("chosen");     // "name" chosen elsewhere, "@name" chosen in the folder
        QTest::addColumn<QString>("stored");     // the name to store
        QTest::addColumn<bool>("copied");
        // The chosen file holds "vortex"; other bytes are "autre" or "encore".
        QTest::newRow("new name") << QStringList() << "vortex.jpg"
                                  << "vortex.jpg" << true;
        // The same bytes are already under that name, so the file is reused and nothing is copied.
        QTest::newRow("same bytes already there") << QStringList{"vortex.jpg=vortex"} << "vortex.jpg"
                                                  << "vortex.jpg" << false;
        // Other bytes are there, so the next free "(n)" name goes before the extension.
        QTest::newRow("other bytes there") << QStringList{"vortex.jpg=autre"} << "vortex.jpg"
                                           << "vortex (2).jpg" << true;
        QTest::newRow("(2) also taken") << QStringList{"vortex.jpg=autre", "vortex (2).jpg=encore"} << "vortex.jpg"
                                        << "vortex (3).jpg" << true;
        QTest::newRow("(2) holds the same bytes")
            << QStringList{"vortex.jpg=autre", "vortex (2).jpg=vortex"} << "vortex.jpg"
            << "vortex (2).jpg" << false;
        // Same size but other bytes: the content is compared, not only the size.
        QTest::newRow("same size, other bytes") << QStringList{"vortex.jpg=VORTEX"} << "vortex.jpg"
                                                << "vortex (2).jpg" << true;
        // A folder of that name counts as taken.
        QTest::newRow("a folder of that name") << QStringList{"vortex.jpg/"} << "vortex.jpg"
                                               << "vortex (2).jpg" << true;
        QTest::newRow("already in the folder") << QStringList{"vortex.jpg=vortex"} << "@vortex.jpg"
                                               << "vortex.jpg" << false;
        QTest::newRow("no extension") << QStringList{"vortex=autre"} << "vortex"
                                      << "vortex (2)" << true;
        QTest::newRow("dots inside the name") << QStringList{"Mod. 1907.jpg=autre"} << "Mod. 1907.jpg"
                                              << "Mod. 1907 (2).jpg" << true;
        // A leading dot starts the name, so " (2)" goes at the end.
        QTest::newRow("leading dot is no extension") << QStringList{".lunette=autre"} << ".lunette"
                                                     << ".lunette (2)" << true;
        // Names the stored link could not find again are copied under a findable one.
        QTest::newRow("blank at the end, in the folder") << QStringList{"vortex.jpg =vortex"} << "@vortex.jpg "
                                                         << "vortex.jpg" << true;
        // A backslash becomes '-' in the stored name.
        QTest::newRow("backslash") << QStringList() << "a\\b.jpg"
                                   << "a-b.jpg" << true;
    }
    void importPhoto()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        QFETCH(bool, copied);
        const QString folder = Folder(QStringLiteral("import"));
        const QString elsewhere = m_dir.filePath(QStringLiteral("import/Images"));
        QDir(elsewhere).removeRecursively();
        QVERIFY(QDir().mkpath(elsewhere));
        QStringList entries;
        // Builds the folder's contents and, in entries, the list of names expected there
        // afterwards.
        for (const QString &entry : before) {
            if (entry.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir(folder).mkdir(entry.chopped(1)));
                entries << entry.chopped(1);
                continue;
            }
            const QString name = entry.section(QLatin1Char('='), 0, 0);
            WriteBytes(folder + QLatin1Char('/') + name, entry.section(QLatin1Char('='), 1).toUtf8());
            entries << name;
        }
        const bool inside = chosen.startsWith(QLatin1Char('@'));
        // "@" names a file already in the folder; any other name is written in a folder beside it,
        // holding the chosen bytes.
        const QString path = inside ? folder + QLatin1Char('/') + chosen.mid(1) : elsewhere + QLatin1Char('/') + chosen;
        if (!inside)
            WriteBytes(path, "vortex");

        const TPhotoImport import = ImportPhoto(path, folder);
        QCOMPARE(import.Error, QString());
        QCOMPARE(import.Name, stored);
        QCOMPARE(import.Copied, copied);
        // The stored name finds the chosen bytes; nothing else was written, the original stays.
        QCOMPARE(Bytes(PhotoPathInFolder(folder, import.Name)), QByteArray("vortex"));
        if (copied)
            entries << stored;
        entries.sort();
        // Hidden entries are included, so a leftover dot-named file shows.
        QStringList after = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        after.sort();
        QCOMPARE(after, entries);
        // The chosen file is never moved or changed.
        QCOMPARE(Bytes(path), QByteArray("vortex"));
    }

    // A photo copied into the photo folder is private, whatever the mode of the one chosen.
    void importedPhotoIsPrivate_data()
    {
        QTest::addColumn<int>("umask");
        QTest::newRow("umask 077") << 077;
        QTest::newRow("umask 022") << 022;
    }
    void importedPhotoIsPrivate()
    {
        QFETCH(int, umask);
        const QString folder = Folder(QStringLiteral("private"));
        const QString chosen = m_dir.filePath(QStringLiteral("private/cible.jpg"));
        WriteBytes(chosen, "vortex");
        // The chosen file is readable by all.
        SetFileMode(chosen, 0644);
        TPhotoImport import;
        {
            const TUmaskScope scope{mode_t(umask)};
            import = ImportPhoto(chosen, folder);
        }
        QCOMPARE(import.Error, QString());
        QVERIFY(import.Copied);
        // 0600 with the umask's bits removed; both 077 and 022 leave 0600.
        QCOMPARE(FileMode(PhotoPathInFolder(folder, import.Name)), 0600 & ~umask);
    }

    void importPhotoThroughALinkedFolder()
    {
        const QString folder = Folder(QStringLiteral("linked"));
        const QString link = m_dir.filePath(QStringLiteral("linked/Lien"));
        QFile::remove(link);
        // The link sits in the test's folder and points at its Photos folder.
        QVERIFY(QFile::link(folder, link));
        WriteBytes(folder + QStringLiteral("/zeiss.jpg"), "zeiss");
        // Chosen through the real path, the folder set through the link: the same folder.
        const TPhotoImport import = ImportPhoto(folder + QStringLiteral("/zeiss.jpg"), link);
        QCOMPARE(import.Name, QStringLiteral("zeiss.jpg"));
        // The file is already in the folder, so it is not copied again.
        QVERIFY(!import.Copied);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("zeiss.jpg")});
    }

    // A copy that cannot be made links nothing and leaves nothing behind.
    void importPhotoFailures_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("detail");
        QTest::newRow("disk full") << "full"
                                   << "l'écriture de {folder}/grande.jpg a échoué.";
        QTest::newRow("folder cannot be made") << "blocked"
                                               << "le dossier {folder} ne peut pas être créé.";
        QTest::newRow("chosen file gone") << "gone"
                                          << "le fichier {chosen} n'existe pas.";
    }
    void importPhotoFailures()
    {
        QFETCH(QString, why);
        QFETCH(QString, detail);
        const QString root = m_dir.filePath(QStringLiteral("failing"));
        QDir(root).removeRecursively();
        QVERIFY(QDir().mkpath(root));
        QString folder = root + QStringLiteral("/Photos");
        const QString chosen = root + QStringLiteral("/grande.jpg");
        if (why != QLatin1String("gone"))
            WriteBytes(chosen, QByteArray(256 * 1024, 'p'));
        if (why == QLatin1String("blocked")) {
            // A plain file where a folder is needed, so the photo folder cannot be made beneath
            // it.
            WriteBytes(root + QStringLiteral("/Fichier"), "pas un dossier");
            folder = root + QStringLiteral("/Fichier/Photos");
        } else {
            QVERIFY(QDir().mkpath(folder));
        }

        TPhotoImport import;
        if (why == QLatin1String("full")) {
            // While the limit is active, writes beyond 64 KiB fail, as on a full disk.
            TFileSizeLimit limit(64 * 1024);
            QVERIFY(limit.Active());
            import = ImportPhoto(chosen, folder);
        } else {
            import = ImportPhoto(chosen, folder);
        }
        QCOMPARE(import.Name, QString());
        QVERIFY(!import.Copied);
        // The placeholders are replaced with the paths of this run.
        detail.replace(QStringLiteral("{folder}"), folder).replace(QStringLiteral("{chosen}"), chosen);
        QCOMPARE(import.Error, detail);
        // Nothing is left in the folder, not even a partial copy; a folder that was never made
        // lists nothing.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void craftedNamesCannotTouchOutsideFiles_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("parent") << "../outside.jpg";
        QTest::newRow("absolute") << ""; // filled with the outside file's absolute path
        // sub exists, so the path passes through it before leaving the folder.
        QTest::newRow("through a subfolder") << "sub/../../outside.jpg";
    }
    void craftedNamesCannotTouchOutsideFiles()
    {
        QFETCH(QString, stored);
        const QString folder = Folder(QStringLiteral("crafted"));
        QDir().mkpath(folder + QStringLiteral("/sub"));
        const QString outside = QDir::cleanPath(folder + QStringLiteral("/../outside.jpg"));
        WritePicture(outside, 1600, 1200, "jpeg");
        const QByteArray before = Digest(outside);
        // The "absolute" row gets the outside file's full path.
        if (stored.isEmpty())
            stored = outside;

        TScriptedPrompts prompts;
        const TRecordPhoto photo{
            folder, stored, QStringLiteral("Aucune photo"), QStringLiteral("T"), QStringLiteral("S"), true, true,
            {},     {}};
        // No viewer opens (it would block the test): the name is refused first.
        QCOMPARE(ShowRecordPhoto(photo), TRecordPhotoResult::Missing);
        QCOMPARE(prompts.Texts(K::Information), QStringList{kMissing});
        QCOMPARE(Digest(outside), before);
        // No file with "redim" in its name appears beside the outside file.
        QCOMPARE(QDir(QFileInfo(outside).path()).entryList({QStringLiteral("*redim*")}, QDir::Files), QStringList());
    }

    void photoCommandMessages()
    {
        const QString folder = Folder(QStringLiteral("command"));
        WritePicture(folder + QStringLiteral("/p.png"), 300, 200, "png");
        TScriptedPrompts prompts;
        TRecordPhoto photo{folder,
                           QStringLiteral("  "),
                           QStringLiteral("Aucune photo associée à cette arme !"),
                           QStringLiteral("Photo associée à l'arme"),
                           QStringLiteral("Marque - Modèle"),
                           true,
                           true,
                           {},
                           {}};
        // A blank stored name means no photo, and the caller's no-photo text is shown.
        QCOMPARE(ShowRecordPhoto(photo), TRecordPhotoResult::NoPhoto);
        photo.StoredName = QStringLiteral("absente.jpg");
        // A name with no file behind it gives the "missing" text.
        QCOMPARE(ShowRecordPhoto(photo), TRecordPhotoResult::Missing);
        QCOMPARE(prompts.Texts(K::Information),
                 (QStringList{QStringLiteral("Aucune photo associée à cette arme !"), kMissing}));

        // Shown: the viewer carries the caller's texts and the picture.
        const auto shownTexts = [](QStringList &texts) {
            // Registers the callback again before each ShowRecordPhoto, because each viewer is a
            // new modal window.
            OnNextModal([&texts](QWidget *w) {
                auto *viewer = qobject_cast<TFormPhoto *>(w);
                QVERIFY(viewer);
                QTRY_VERIFY(!viewer->Loading());
                texts = {viewer->windowTitle(),        viewer->LabelTitle->text(),
                         viewer->LabeSubTitle->text(), viewer->PanelFileInfo->text(),
                         viewer->CheminPhoto,          QString::number(viewer->ImageShow->Picture().width())};
                viewer->reject();
            });
        };
        QStringList texts;
        // The blanks around the name are trimmed.
        photo.StoredName = QStringLiteral(" p.png ");
        shownTexts(texts);
        QCOMPARE(ShowRecordPhoto(photo), TRecordPhotoResult::Shown);
        const QString path = folder + QStringLiteral("/p.png");
        // The window title, the two caption texts, the file line with the full path, the path kept
        // by the viewer, and the picture's width.
        QCOMPARE(texts,
                 (QStringList{"Photo", "Photo associée à l'arme", "Marque - Modèle", "Photo : " + path, path, "300"}));
        // Without the path, the file line names only the file.
        photo.FileLineWithPath = false;
        shownTexts(texts);
        ShowRecordPhoto(photo);
        QCOMPARE(texts.at(3), QStringLiteral("Photo : p.png"));
        QCOMPARE(prompts.Texts(K::Error), QStringList());
    }

    // A session's pictures step with the buttons and the arrow keys and stop at both ends; each
    // shows its caption and its place; a stored name leading out of the photo folder shows as
    // missing, its file never read.
    void seriesStepsAndStopsAtTheEnds()
    {
        const QString folder = Folder(QStringLiteral("series"));
        WritePicture(folder + QStringLiteral("/a.png"), 300, 200, "png");
        WritePicture(folder + QStringLiteral("/c.png"), 100, 50, "png");
        WritePicture(m_dir.filePath(QStringLiteral("series/dehors.png")), 40, 40, "png");
        TScriptedPrompts prompts;
        TRecordPhoto photo{folder,
                           QStringLiteral("a.png"),
                           QStringLiteral("Aucune photo associée à cette session !"),
                           QStringLiteral("Photo associée à la session du 05/01/2026"),
                           QStringLiteral("Tikka - Carabine"),
                           false,
                           true,
                           {},
                           {}};
        photo.FirstCaption = QStringLiteral("Premier groupe");
        // Names and captions of the following pictures; the first of them leads out of the photo
        // folder.
        photo.Others = {{QStringLiteral("../dehors.png"), QStringLiteral("Hors du dossier")},
                        {QStringLiteral("c.png"), QString()}};
        QStringList seen;
        bool previousAtStart = true, nextAtEnd = true;
        OnNextModal([&](QWidget *w) {
            auto *viewer = qobject_cast<TFormPhoto *>(w);
            QVERIFY(viewer);
            // The deleter rejects the viewer on every way out of the callback, including early
            // returns from failed checks, so the modal window always ends.
            const std::unique_ptr<QDialog, void (*)(QDialog *)> close(viewer, [](QDialog *d) { d->reject(); });
            const auto look = [&] {
                QTRY_VERIFY(!viewer->Loading());
                const QImage &p = viewer->ImageShow->Picture();
                seen << viewer->LabelPosition->text() + QStringLiteral(" | ") + viewer->PanelFileInfo->text() +
                            QStringLiteral(" | ") +
                            (p.isNull() ? viewer->ImageShow->Message() : QString::number(p.width()));
            };
            // Keys go to the focused widget, or to the viewer when no widget has focus.
            const auto key = [&](Qt::Key k) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : viewer, k);
                look();
            };
            // The walk is: the first picture, right twice to the end, right once more, the
            // Previous button, then left twice, giving seven looks.
            look();
            previousAtStart = viewer->ButtonPrecedente->isEnabled();
            key(Qt::Key_Right);
            // The refused name leaves the viewer no path to the picture.
            QVERIFY(viewer->CheminPhoto.isEmpty());
            key(Qt::Key_Right);
            nextAtEnd = viewer->ButtonSuivante->isEnabled();
            key(Qt::Key_Right); // stays on the last one
            viewer->ButtonPrecedente->click();
            look();
            key(Qt::Key_Left);
            key(Qt::Key_Left); // stays on the first one
        });
        QCOMPARE(ShowRecordPhoto(photo), TRecordPhotoResult::Shown);
        const QString first = QStringLiteral("1 / 3 | Photo : a.png — Premier groupe | 300");
        const QString second = QStringLiteral("2 / 3 | Photo : ../dehors.png — Hors du dossier | ") + kMissing;
        const QString third = QStringLiteral("3 / 3 | Photo : c.png | 100");
        // Each step's position, file line, and either the width or the message, in walk order.
        QCOMPARE(seen, (QStringList{first, second, third, third, second, first, first}));
        QVERIFY(!previousAtStart);
        QVERIFY(!nextAtEnd);
        QVERIFY(prompts.Shown.empty());
    }

    // A single picture has nothing to step through.
    void singlePictureHasNoSteps()
    {
        TFormPhoto viewer;
        // Hidden before any series is set; isVisibleTo works on a window that is not shown.
        QVERIFY(!viewer.ButtonPrecedente->isVisibleTo(&viewer));
        // One entry gives nothing to step through.
        viewer.SetSeries({{QString(), QStringLiteral("a.png"), QString()}});
        QVERIFY(!viewer.ButtonSuivante->isVisibleTo(&viewer));
        QVERIFY(!viewer.LabelPosition->isVisibleTo(&viewer));
    }

    // The photo command opens the viewer at once; the picture follows when it is read.
    void viewerOpensBeforeASlowPictureIsRead()
    {
        // 64 megapixels over a 1 MB limit: read scaled down, row by row, for a second or so.
        struct TLimit {
            TLimit() { SetPictureAllocationLimitMb(1); }
            ~TLimit() { SetPictureAllocationLimitMb(kPictureAllocationLimitMb); }
        } limit;
        const QString folder = Folder(QStringLiteral("huge"));
        // 8000 × 8000 black pixels, 64 megapixels, from a file of about 10 MB.
        WriteBytes(folder + QStringLiteral("/p.png"), BlackPng(8000, 8000));
        QImage black(200, 3, QImage::Format_RGB32);
        black.fill(Qt::black);
        // The hand-made zlib stream decodes: a small PNG made the same way reads as black.
        QCOMPARE(QImage::fromData(BlackPng(200, 3)).convertToFormat(QImage::Format_RGB32), black);
        TScriptedPrompts prompts;
        bool emptyAtFirst = false;
        QSize shown;
        QString fileLine;
        OnNextModal([&](QWidget *w) {
            auto *viewer = qobject_cast<TFormPhoto *>(w);
            QVERIFY(viewer);
            // Closed whatever happens, or the test would wait for ever.
            const std::unique_ptr<QDialog, void (*)(QDialog *)> close(viewer, [](QDialog *d) { d->reject(); });
            // Looked at as soon as the viewer is active, before the read can end.
            emptyAtFirst = viewer->ImageShow->Picture().isNull();
            // Allows up to a minute for the read.
            QTRY_VERIFY_WITH_TIMEOUT(!viewer->ImageShow->Picture().isNull(), 60000);
            shown = viewer->ImageShow->Picture().size();
            fileLine = viewer->PanelFileInfo->text();
        });
        const TRecordPhoto photo{folder,
                                 QStringLiteral("p.png"),
                                 QStringLiteral("Aucune photo"),
                                 QStringLiteral("T"),
                                 QStringLiteral("S"),
                                 false,
                                 true,
                                 {},
                                 {}};
        QCOMPARE(ShowRecordPhoto(photo), TRecordPhotoResult::Shown);
        QVERIFY(emptyAtFirst); // the viewer did not wait for the picture
        // A square picture stays square once scaled.
        QCOMPARE(shown.width(), shown.height());
        QVERIFY(qint64(shown.width()) * shown.height() * 4 <= 1024 * 1024);
        QCOMPARE(fileLine, QStringLiteral("Photo : p.png (réduite pour l'affichage)"));
        QVERIFY(prompts.Shown.empty());
    }

    void slowPictureIsReadBehindTheViewer()
    {
        const QString path = Folder(QStringLiteral("slow")) + QStringLiteral("/p.png");
        WriteSlowPicture(path);
        // Honours abandonment and holds the read for at most 20 seconds.
        auto gate = std::make_shared<TGate>(kGateAt, true, std::chrono::seconds(20));
        TFormPhoto viewer;
        viewer.PanelFileInfo->setText(QStringLiteral("Photo : p.png"));
        QList<QSize> loaded;
        // Connected before loading starts, so a quick result is not missed.
        connect(&viewer, &TFormPhoto::PictureLoaded, &viewer,
                [&loaded](const TPictureRead &read) { loaded << read.Image.size(); });
        viewer.LoadInBackground(path, GatedFiles(gate));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));

        // The viewer is there at once and says what it is doing while the decoder is stuck.
        QVERIFY(gate->WaitReached(std::chrono::seconds(10)));
        // The decoder is held with part of the file read, and the viewer is already up.
        QVERIFY(viewer.Loading());
        QCOMPARE(viewer.ImageShow->Message(), QStringLiteral("Chargement de la photo…"));
        QVERIFY(viewer.ImageShow->Picture().isNull());
        QCOMPARE(viewer.ImageShow->cursor().shape(), Qt::BusyCursor);
        // The text is drawn across the middle of the picture's place.
        const QImage shown = viewer.ImageShow->grab().toImage();
        QSet<QRgb> colours;
        // Twenty rows across the middle; a single colour there would mean nothing was drawn.
        for (int y = shown.height() / 2 - 10; y < shown.height() / 2 + 10; ++y)
            for (int x = 0; x < shown.width(); ++x)
                colours.insert(shown.pixel(x, y));
        QVERIFY(colours.size() > 1);
        // It answers meanwhile: the real size is asked for before the picture is there.
        viewer.CheckBoxFullSize->click();
        // A short wait lets the click be handled while the read is still held.
        QTest::qWait(20);
        QVERIFY(viewer.Loading());
        QVERIFY(loaded.isEmpty());

        // Lets the decoder finish.
        gate->Release();
        QTRY_VERIFY(!viewer.Loading());
        QCOMPARE(loaded, QList<QSize>{QSize(1600, 1200)});
        QCOMPARE(viewer.ImageShow->Picture().size(), QSize(1600, 1200));
        QCOMPARE(viewer.ImageShow->Message(), QString());
        // The busy cursor is gone once the picture is there.
        QCOMPARE(viewer.ImageShow->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(viewer.ImageShow->size(), QSize(1600, 1200)); // at its real size, as asked
        QCOMPARE(viewer.PanelFileInfo->text(), QStringLiteral("Photo : p.png"));
    }

    // Closing never waits for the decoder, and what it still delivers goes nowhere.
    void closingWhileReading()
    {
        const QString path = Folder(QStringLiteral("closing")) + QStringLiteral("/p.png");
        WriteSlowPicture(path);
        // Waits for reads left by earlier tests, so the counts below concern this test only.
        QTRY_COMPARE(RunningPictureReads(), 0);
        TScriptedPrompts prompts;

        // Stuck on a slow read, abandoned or not.
        auto stuck = std::make_shared<TGate>(kGateAt, false, std::chrono::seconds(10));
        auto *viewer = new TFormPhoto;
        // This gate ignores abandonment, like a read from a slow disk, and holds for at most 10
        // seconds.
        viewer->LoadInBackground(path, GatedFiles(stuck));
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QVERIFY(stuck->WaitReached(std::chrono::seconds(10)));
        QElapsedTimer clock;
        clock.start();
        viewer->ButtonClose->click();
        QVERIFY(!viewer->Loading());
        delete viewer;
        // Closing took less than 2 s, while the read could stay held for 10.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(RunningPictureReads(), 1); // nobody waited for it
        // How much the decoder had received when the viewer closed.
        const qint64 deliveredAtClose = stuck->Delivered;
        stuck->Release();
        QTRY_COMPARE(RunningPictureReads(), 0);
        QCOMPARE(stuck->Delivered.load(), deliveredAtClose); // its next block failed: not read to the end
        // Lets any event the ended read posted be handled.
        QTest::qWait(50);

        // Read to the end, its result posted, then the viewer closed before the result arrives.
        auto gate = std::make_shared<TGate>(kGateAt, true, std::chrono::seconds(10));
        // The second case: a gate that honours abandonment and is opened at once.
        viewer = new TFormPhoto;
        bool announced = false;
        connect(viewer, &TFormPhoto::PictureLoaded, viewer, [&announced] { announced = true; });
        viewer->LoadInBackground(path, GatedFiles(gate));
        QVERIFY(gate->WaitReached(std::chrono::seconds(10)));
        gate->Release();
        clock.restart();
        // Sleeping handles no event, so the result stays queued while the read ends.
        while (RunningPictureReads() > 0 && clock.elapsed() < 10000)
            QThread::msleep(5); // no event handled meanwhile
        QCOMPARE(RunningPictureReads(), 0);
        QVERIFY(gate->Delivered.load() >= QFileInfo(path).size()); // read whole
        // Closed before the queued result is handled.
        viewer->reject();
        // The queued result is handled now, after the close, and must reach nothing.
        QCoreApplication::processEvents();
        QVERIFY(!announced);
        QVERIFY(viewer->ImageShow->Picture().isNull());
        delete viewer;
        QTest::qWait(50);
        QVERIFY(prompts.Shown.empty());
    }

    void exitWhileReading_data()
    {
        QTest::addColumn<QString>("viewer");
        QTest::newRow("viewer closed") << "closed";
        QTest::newRow("viewer still open") << "open";
    }
    void exitWhileReading()
    {
        QFETCH(QString, viewer);
        const QString path = Folder(QStringLiteral("exit")) + QStringLiteral("/p.png");
        WriteSlowPicture(path);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TST_PHOTO_EXIT_WHILE_READING"), viewer);
        env.insert(QStringLiteral("TST_PHOTO_PICTURE"), path);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        // The read is held 60 s at most: an end that waited for it would show here.
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // Exactly the child's line: ExitWhileReading reached its end with one read running.
        QCOMPARE(child.readAllStandardOutput(), QByteArray("lecture en cours\n"));
        // The whole child run took under 20 s, although its read could be held for 60.
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    }

    void fittedMode_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("drawn");
        // Centred in the 796 × 594 viewport: (796 − 200) / 2 = 298 and (594 − 100) / 2 = 247.
        QTest::newRow("smaller: own size, centred") << QSize(200, 100) << QRect(298, 247, 200, 100);
        // The height limits the scale: 594 / 1200 = 0.495, and 1600 × 0.495 = 792, centred at (796
        // − 792) / 2 = 2.
        QTest::newRow("larger: reduced") << QSize(1600, 1200) << QRect(2, 0, 792, 594);
        // The width limits the scale: 796 / 1592 = 0.5 gives a height of 50, centred at (594 − 50)
        // / 2 = 272.
        QTest::newRow("wider: reduced") << QSize(1592, 100) << QRect(0, 272, 796, 50);
    }
    void fittedMode()
    {
        QFETCH(QSize, picture);
        QFETCH(QRect, drawn);
        TFormPhoto viewer;
        viewer.ImageShow->SetPicture(Picture(picture.width(), picture.height()));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QVERIFY(!viewer.CheckBoxFullSize->isChecked());
        // The viewport size the default window gives at 96 dpi, with no scroll bar.
        QCOMPARE(viewer.ScrollBoxImage->viewport()->size(), QSize(796, 594));
        // In fitted mode the picture widget fills the viewport and draws inside it.
        QCOMPARE(viewer.ImageShow->geometry(), QRect(0, 0, 796, 594));
        QCOMPARE(viewer.ImageShow->PictureRect(), drawn);
    }

    void realSizeShowsTheMiddle()
    {
        TFormPhoto viewer;
        viewer.ImageShow->SetPicture(Picture(1600, 1200));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // A double-click switches to the real size.
        QTest::mouseDClick(viewer.ImageShow, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(viewer.CheckBoxFullSize->isChecked());
        // Lets the layout and the scroll bars follow.
        QCoreApplication::processEvents();

        QScrollBar *h = viewer.ScrollBoxImage->horizontalScrollBar();
        QScrollBar *v = viewer.ScrollBoxImage->verticalScrollBar();
        const QSize client = viewer.ScrollBoxImage->viewport()->size();
        // Both scroll bars appear and take space from the viewport.
        QVERIFY(client.width() < 796 && client.height() < 594); // both scroll bars
        QCOMPARE(viewer.ImageShow->size(), QSize(1600, 1200));
        QCOMPARE(viewer.ImageShow->PictureRect(), QRect(0, 0, 1600, 1200));
        // Scrolled to the middle on both axes.
        QCOMPARE(h->value(), (1600 - client.width()) / 2);
        QCOMPARE(v->value(), (1200 - client.height()) / 2);
        QCOMPARE(viewer.ImageShow->pos(), QPoint(-h->value(), -v->value()));

        // Panning: the picture follows the mouse.
        const int h0 = h->value();
        const int v0 = v->value();
        QTest::mousePress(viewer.ImageShow, Qt::LeftButton, {}, QPoint(400, 400));
        QCOMPARE(viewer.ImageShow->cursor().shape(), Qt::SizeAllCursor);
        // The mouse moves 50 left and 30 up, so the view scrolls 50 right and 30 down and the
        // picture follows the mouse.
        QTest::mouseMove(viewer.ImageShow, QPoint(350, 370));
        QCOMPARE(h->value(), h0 + 50);
        QCOMPARE(v->value(), v0 + 30);
        QTest::mouseRelease(viewer.ImageShow, Qt::LeftButton, {}, QPoint(350, 370));
        QCOMPARE(viewer.ImageShow->cursor().shape(), Qt::ArrowCursor);
        const int h1 = h->value();
        QTest::mouseMove(viewer.ImageShow, QPoint(100, 100));
        QCOMPARE(h->value(), h1); // no drag after the release
        QTest::mousePress(viewer.ImageShow, Qt::RightButton, {}, QPoint(100, 100));
        QTest::mouseMove(viewer.ImageShow, QPoint(300, 300));
        QCOMPARE(h->value(), h1); // only the left button drags
        QTest::mouseRelease(viewer.ImageShow, Qt::RightButton, {}, QPoint(300, 300));

        // The second double-click goes back to the fitted picture.
        QTest::mouseDClick(viewer.ImageShow, Qt::LeftButton, {}, QPoint(10, 10));
        // The second double-click unticks real size.
        QVERIFY(!viewer.CheckBoxFullSize->isChecked());
        QCoreApplication::processEvents();
        QCOMPARE(viewer.ImageShow->geometry(), QRect(0, 0, 796, 594));
        QCOMPARE(viewer.ScrollBoxImage->viewport()->size(), QSize(796, 594));
    }

    void realSizeCentresASmallPicture()
    {
        TFormPhoto viewer;
        viewer.ImageShow->SetPicture(Picture(200, 100));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.CheckBoxFullSize->click();
        QCoreApplication::processEvents();
        // Smaller than the viewport, the picture is centred as in fitted mode.
        QCOMPARE(viewer.ImageShow->geometry(), QRect(298, 247, 200, 100));
        QCOMPARE(viewer.ScrollBoxImage->viewport()->size(), QSize(796, 594));
    }

    void gifAndBmpAreShown()
    {
        const QString folder = Folder(QStringLiteral("formats"));
        // The GIF bytes are written by hand; the BMP is written by Qt.
        WriteBytes(folder + QStringLiteral("/p.gif"), TinyGif());
        WritePicture(folder + QStringLiteral("/p.bmp"), 640, 480, "bmp");
        TFormPhoto viewer;
        TPictureRead read = viewer.LoadFromFile(folder + QStringLiteral("/p.gif"));
        QVERIFY2(!read.Image.isNull(), qPrintable(read.Error));
        QCOMPARE(viewer.ImageShow->Picture().size(), QSize(1, 1));
        read = viewer.LoadFromFile(folder + QStringLiteral("/p.bmp"));
        QVERIFY2(!read.Image.isNull(), qPrintable(read.Error));
        QCOMPARE(viewer.ImageShow->Picture().size(), QSize(640, 480));
        QVERIFY(!read.Reduced);
    }

    void resizeButton_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: a 1200 × 800 PNG; "-": no file
        QTest::addColumn<QString>("size");       // chosen in the dialog; empty: cancelled
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QSize>("after");
        QTest::newRow("reduced") << "p.png" << QByteArray() << "1000" << int(K::Information)
                                 << "Image redimensionnée avec succès !" << QSize(1000, 667);
        // At 1200, the 1200 × 800 picture has nothing to reduce, so a warning is shown and the
        // file is unchanged.
        QTest::newRow("too small") << "p.png" << QByteArray() << "1200" << int(K::Warning) << kResizeFailed
                                   << QSize(1200, 800);
        QTest::newRow("cancelled") << "p.png" << QByteArray() << "" << -1 << "" << QSize(1200, 800);
        // With no file, the size dialog never opens.
        QTest::newRow("no file") << "p.png" << QByteArray("-") << "" << int(K::Warning)
                                 << "Le fichier image n'existe pas !" << QSize();
        // An empty message stands for any non-empty text, the reader's explanation.
        QTest::newRow("corrupt") << "p.jpg" << QByteArray("pas une image") << "400" << int(K::Error) << "" << QSize();
    }
    void resizeButton()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, size);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QSize, after);
        const QString folder = Folder(QStringLiteral("button"));
        const QString path = folder + QLatin1Char('/') + name;
        if (content.isEmpty())
            WritePicture(path, 1200, 800, "png");
        else if (content != "-")
            WriteBytes(path, content);

        TScriptedPrompts prompts;
        TFormPhoto viewer;
        // The resize button works on the viewer's photo path.
        viewer.CheminPhoto = path;
        bool asked = false;
        // No dialog is expected when the file is missing, so no callback is set.
        if (content != "-")
            OnNextModal([&asked, size](QWidget *w) {
                auto *dialog = qobject_cast<TFormResizePicture *>(w);
                QVERIFY(dialog);
                asked = true;
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Redimensionner"));
                QCOMPARE(dialog->ComboBoxSize->currentText(), QStringLiteral("1200"));
                // Fourteen sizes are offered, with 1200 chosen by default.
                QCOMPARE(dialog->ComboBoxSize->count(), 14);
                if (size.isEmpty()) {
                    dialog->ButtonCancel->click();
                } else {
                    dialog->ComboBoxSize->setCurrentText(size);
                    dialog->ButtonOk->click();
                }
            });
        // Runs the dialog, the resize and its message.
        viewer.ButtonRedim->click();
        QCOMPARE(asked, content != "-");

        // A negative kind means no prompt at all.
        if (kind < 0) {
            QVERIFY(prompts.Shown.empty());
        } else {
            QCOMPARE(prompts.Shown.size(), size_t(1));
            QCOMPARE(int(prompts.Shown.front().kind), kind);
            if (!message.isEmpty())
                QCOMPARE(prompts.Shown.front().text, message);
            else
                QVERIFY(!prompts.Shown.front().text.isEmpty()); // the reader's explanation
        }
        if (after.isValid())
            QCOMPARE(QImageReader(path).size(), after);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The child case is checked for before the test attributes are set.
    const QString exitCase = qEnvironmentVariable("TST_PHOTO_EXIT_WHILE_READING");
    if (!exitCase.isEmpty())
        return ExitWhileReading(exitCase, qEnvironmentVariable("TST_PHOTO_PICTURE"));
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstPhoto test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_photo.moc"
