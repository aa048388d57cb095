#include "scriptedprompts.h"
#include "testlogbook.h"
#include "tools/formphoto.h"
#include "tools/formresizepicture.h"
#include "core/photopath.h"
#include "tools/photoresize.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using K = TScriptedPrompts::Kind;

namespace {

const QString kMissing = QStringLiteral("La photo n'existe pas ou a été déplacée !");
const QString kResizeFailed = QStringLiteral("Le redimensionnement de l'image a échoué !\r\n\r\n- La taille de l'image "
                                             "est plus petite que la sélection\r\nou\r\n- Le format de l'image n'est "
                                             "pas supporté.");
const QString kLoadFailedStart = QStringLiteral("Impossible de charger l'image sélectionnée.\r\n");

// A picture with some detail, so that JPEG has something to encode.
QImage Picture(int w, int h)
{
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
    QVERIFY2(Picture(w, h).save(path, format), qPrintable(path));
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Digest(const QString &path)
{
    return QCryptographicHash::hash(Bytes(path), QCryptographicHash::Sha256);
}

quint32 Crc32(const QByteArray &data)
{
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
    for (quint32 v : {20000u, 20000u})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.append(char((v >> shift) & 0xFF));
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
           Chunk("IDAT", QByteArray::fromHex("789c030000000001")) + Chunk("IEND", {});
}

// A 1 × 1 GIF (the viewer shows GIF files; Qt cannot write them).
QByteArray TinyGif()
{
    return QByteArray::fromHex(
        "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
}

// Runs `onModal` on the next modal window, once the event loop is running it.
void OnNextModal(std::function<void(QWidget *)> onModal)
{
    QTimer::singleShot(0, [onModal] {
        QWidget *w = QApplication::activeModalWidget();
        QVERIFY(w);
        onModal(w);
    });
}

} // namespace

class TstPhoto : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // A fresh photo folder inside the test folder, with a file beside it (outside the folder).
    QString Folder(const QString &name)
    {
        const QString folder = m_dir.filePath(name + QStringLiteral("/Photos"));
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
        QTest::newRow("exactly at the bound") << QSize(1200, 800) << 1200 << QSize();
        QTest::newRow("smaller") << QSize(800, 600) << 1200 << QSize();
        QTest::newRow("rounded up") << QSize(1200, 800) << 1000 << QSize(1000, 667);
        QTest::newRow("tie to even, down") << QSize(10, 5) << 5 << QSize(5, 2);
        QTest::newRow("tie to even, up") << QSize(10, 7) << 5 << QSize(5, 4);
        QTest::newRow("one side over") << QSize(1300, 400) << 1200 << QSize(1200, 369);
        QTest::newRow("thin keeps a pixel") << QSize(10000, 1) << 400 << QSize(400, 1);
    }
    void reducedSize()
    {
        QFETCH(QSize, picture);
        QFETCH(int, bound);
        QFETCH(QSize, expected);
        const std::optional<QSize> size = ReducedPictureSize(picture, bound, bound);
        QCOMPARE(size.has_value(), expected.isValid());
        if (size)
            QCOMPARE(*size, expected);
    }

    void tempFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("temp");
        QTest::newRow("upper-case extension") << "/p/photo.JPG"
                                              << "/p/photo_redim_tmp.jpg";
        QTest::newRow("jpeg") << "/p/a.b.jpeg"
                              << "/p/a.b_redim_tmp.jpeg";
        QTest::newRow("dotted folder, no extension") << "/p.q/photo"
                                                     << "/p.q/photo_redim_tmp";
    }
    void tempFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, temp);
        QCOMPARE(ResizeTempFileName(path), temp);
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
        QTest::newRow("jpeg portrait, .JPEG")
            << "p.JPEG" << QByteArray("jpeg") << QSize(3000, 4000) << 1200 << QSize(900, 1200);
        QTest::newRow("png stays png") << "p.png" << QByteArray("png") << QSize(1200, 800) << 1000 << QSize(1000, 667);
        QTest::newRow("png at the bound") << "p.png" << QByteArray("png") << QSize(1200, 800) << 1200 << QSize();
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
        WritePicture(path, picture.width(), picture.height(), writeAs.constData());
        const QByteArray before = Digest(path);

        QCOMPARE(RedimensionnerPhoto(path, bound, bound), expected.isValid());

        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{name}); // no temporary file left
        QImageReader reader(path);
        QCOMPARE(reader.format(), writeAs);
        if (expected.isValid()) {
            QCOMPARE(reader.size(), expected);
            if (writeAs == "png") // 24-bit: no alpha channel in the result
                QVERIFY(!reader.read().hasAlphaChannel());
        } else {
            QCOMPARE(Digest(path), before);
        }
    }

    void missingFileIsNotResized()
    {
        QVERIFY(!RedimensionnerPhoto(m_dir.filePath(QStringLiteral("nowhere.jpg")), 400, 400));
    }

    void readOnlySourceIsKept()
    {
        const QString folder = Folder(QStringLiteral("readonly"));
        const QString path = folder + QStringLiteral("/p.jpg");
        WritePicture(path, 1600, 1200, "jpeg");
        const QByteArray before = Digest(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        try {
            RedimensionnerPhoto(path, 400, 400);
            QFAIL("a read-only photo was replaced");
        } catch (const TPhotoError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Impossible de supprimer la photo originale : ") + path);
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("p.jpg")});
        QCOMPARE(Digest(path), before);
    }

    void unreadablePictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a picture") << QByteArray("ceci n'est pas une image");
        QTest::newRow("truncated jpeg") << QByteArray::fromHex("ffd8ffe000104a46494600");
        QTest::newRow("too large to decode") << HugePng();
    }
    void unreadablePictures()
    {
        QFETCH(QByteArray, bytes);
        const QString folder = Folder(QStringLiteral("corrupt"));
        const QString path = folder + QStringLiteral("/p.jpg");
        WriteBytes(path, bytes);

        QImage image;
        QString error;
        QVERIFY(!LoadPicture(path, image, error));
        QVERIFY(image.isNull());
        QVERIFY(!error.isEmpty());
        // The resizing does not swallow it: the caller's error box shows it.
        QVERIFY_THROWS_EXCEPTION(TPhotoError, RedimensionnerPhoto(path, 400, 400));
        QCOMPARE(Bytes(path), bytes);

        // The photo command reports it and still shows the viewer, empty.
        TScriptedPrompts prompts;
        bool shownEmpty = false;
        OnNextModal([&shownEmpty](QWidget *w) {
            auto *viewer = qobject_cast<TFormPhoto *>(w);
            QVERIFY(viewer);
            shownEmpty = viewer->ImageShow->Picture().isNull();
            viewer->reject();
        });
        const TRecordPhoto photo{folder,
                                 QStringLiteral("p.jpg"),
                                 QStringLiteral("Aucune photo"),
                                 QStringLiteral("T"),
                                 QStringLiteral("S"),
                                 false,
                                 false};
        QCOMPARE(ShowRecordPhoto(photo), TRecordPhotoResult::ShownEmpty);
        QVERIFY(shownEmpty);
        QCOMPARE(prompts.Texts(K::Warning), QStringList{PhotoLoadErrorText(error)});
        QVERIFY(prompts.Texts(K::Warning).first().startsWith(kLoadFailedStart));
    }

    void photoPathStaysInItsFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected"); // relative to the folder; empty: refused
        QTest::newRow("bare name") << "p.jpg"
                                   << "p.jpg";
        QTest::newRow("blanks trimmed") << "  p.jpg "
                                        << "p.jpg";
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
        QCOMPARE(PhotoPathInFolder(folder + QLatin1Char('/'), stored), path);
        QCOMPARE(PhotoPathInFolder(QString(), stored), QString());
    }

    void craftedNamesCannotTouchOutsideFiles_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("parent") << "../outside.jpg";
        QTest::newRow("absolute") << ""; // filled with the outside file's absolute path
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
        if (stored.isEmpty())
            stored = outside;

        TScriptedPrompts prompts;
        const TRecordPhoto photo{
            folder, stored, QStringLiteral("Aucune photo"), QStringLiteral("T"), QStringLiteral("S"), true, true};
        // No viewer opens (it would block the test): the name is refused first.
        QCOMPARE(ShowRecordPhoto(photo), TRecordPhotoResult::Missing);
        QCOMPARE(prompts.Texts(K::Information), QStringList{kMissing});
        QCOMPARE(Digest(outside), before);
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
                           true};
        QCOMPARE(ShowRecordPhoto(photo), TRecordPhotoResult::NoPhoto);
        photo.StoredName = QStringLiteral("absente.jpg");
        QCOMPARE(ShowRecordPhoto(photo), TRecordPhotoResult::Missing);
        QCOMPARE(prompts.Texts(K::Information),
                 (QStringList{QStringLiteral("Aucune photo associée à cette arme !"), kMissing}));

        // Shown: the viewer carries the caller's texts and the picture.
        const auto shownTexts = [](QStringList &texts) {
            OnNextModal([&texts](QWidget *w) {
                auto *viewer = qobject_cast<TFormPhoto *>(w);
                QVERIFY(viewer);
                texts = {viewer->windowTitle(),        viewer->LabelTitle->text(),
                         viewer->LabeSubTitle->text(), viewer->PanelFileInfo->text(),
                         viewer->CheminPhoto,          QString::number(viewer->ImageShow->Picture().width())};
                viewer->reject();
            });
        };
        QStringList texts;
        photo.StoredName = QStringLiteral(" p.png ");
        shownTexts(texts);
        QCOMPARE(ShowRecordPhoto(photo), TRecordPhotoResult::Shown);
        const QString path = folder + QStringLiteral("/p.png");
        QCOMPARE(texts,
                 (QStringList{"Photo", "Photo associée à l'arme", "Marque - Modèle", "Photo : " + path, path, "300"}));
        photo.FileLineWithPath = false;
        shownTexts(texts);
        ShowRecordPhoto(photo);
        QCOMPARE(texts.at(3), QStringLiteral("Photo : p.png"));
        QCOMPARE(prompts.Texts(K::Error), QStringList());
    }

    void fittedMode_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("drawn");
        QTest::newRow("smaller: own size, centred") << QSize(200, 100) << QRect(298, 247, 200, 100);
        QTest::newRow("larger: reduced") << QSize(1600, 1200) << QRect(2, 0, 792, 594);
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
        QCOMPARE(viewer.ScrollBoxImage->viewport()->size(), QSize(796, 594));
        QCOMPARE(viewer.ImageShow->geometry(), QRect(0, 0, 796, 594));
        QCOMPARE(viewer.ImageShow->PictureRect(), drawn);
    }

    void realSizeShowsTheMiddle()
    {
        TFormPhoto viewer;
        viewer.ImageShow->SetPicture(Picture(1600, 1200));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QTest::mouseDClick(viewer.ImageShow, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(viewer.CheckBoxFullSize->isChecked());
        QCoreApplication::processEvents();

        QScrollBar *h = viewer.ScrollBoxImage->horizontalScrollBar();
        QScrollBar *v = viewer.ScrollBoxImage->verticalScrollBar();
        const QSize client = viewer.ScrollBoxImage->viewport()->size();
        QVERIFY(client.width() < 796 && client.height() < 594); // both scroll bars
        QCOMPARE(viewer.ImageShow->size(), QSize(1600, 1200));
        QCOMPARE(viewer.ImageShow->PictureRect(), QRect(0, 0, 1600, 1200));
        QCOMPARE(h->value(), (1600 - client.width()) / 2);
        QCOMPARE(v->value(), (1200 - client.height()) / 2);
        QCOMPARE(viewer.ImageShow->pos(), QPoint(-h->value(), -v->value()));

        // Panning: the picture follows the mouse.
        const int h0 = h->value();
        const int v0 = v->value();
        QTest::mousePress(viewer.ImageShow, Qt::LeftButton, {}, QPoint(400, 400));
        QCOMPARE(viewer.ImageShow->cursor().shape(), Qt::SizeAllCursor);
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
        QCOMPARE(viewer.ImageShow->geometry(), QRect(298, 247, 200, 100));
        QCOMPARE(viewer.ScrollBoxImage->viewport()->size(), QSize(796, 594));
    }

    void gifAndBmpAreShown()
    {
        const QString folder = Folder(QStringLiteral("formats"));
        WriteBytes(folder + QStringLiteral("/p.gif"), TinyGif());
        WritePicture(folder + QStringLiteral("/p.bmp"), 640, 480, "bmp");
        TFormPhoto viewer;
        QString error;
        QVERIFY2(viewer.LoadFromFile(folder + QStringLiteral("/p.gif"), error), qPrintable(error));
        QCOMPARE(viewer.ImageShow->Picture().size(), QSize(1, 1));
        QVERIFY2(viewer.LoadFromFile(folder + QStringLiteral("/p.bmp"), error), qPrintable(error));
        QCOMPARE(viewer.ImageShow->Picture().size(), QSize(640, 480));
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
        QTest::newRow("too small") << "p.png" << QByteArray() << "1200" << int(K::Warning) << kResizeFailed
                                   << QSize(1200, 800);
        QTest::newRow("cancelled") << "p.png" << QByteArray() << "" << -1 << "" << QSize(1200, 800);
        QTest::newRow("no file") << "p.png" << QByteArray("-") << "" << int(K::Warning)
                                 << "Le fichier image n'existe pas !" << QSize();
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
        viewer.CheminPhoto = path;
        bool asked = false;
        if (content != "-")
            OnNextModal([&asked, size](QWidget *w) {
                auto *dialog = qobject_cast<TFormResizePicture *>(w);
                QVERIFY(dialog);
                asked = true;
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Redimensionner"));
                QCOMPARE(dialog->ComboBoxSize->currentText(), QStringLiteral("1200"));
                QCOMPARE(dialog->ComboBoxSize->count(), 14);
                if (size.isEmpty()) {
                    dialog->ButtonCancel->click();
                } else {
                    dialog->ComboBoxSize->setCurrentText(size);
                    dialog->ButtonOk->click();
                }
            });
        viewer.ButtonRedim->click();
        QCOMPARE(asked, content != "-");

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

QTEST_MAIN(TstPhoto)
#include "tst_photo.moc"
