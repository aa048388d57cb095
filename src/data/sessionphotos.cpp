/*
 * Reads and rewrites the extra pictures of a session in X_PHOTOS_SESSIONS and merges them with the
 * session's own first picture. OfSession reads on the data module's SQLQuery1, and
 * ReplaceOfSession writes on SQLQueryUpdater. Each closes its query through TCloser on every exit,
 * a thrown TDbError included, so the shared query is never left holding a statement.
 */
#include "data/sessionphotos.h"

#include "data/datamodule.h"
#include "data/extensions.h"

namespace {
struct TCloser {
    TSqlQuery &q;
    ~TCloser() { q.Close(); }
};
} // namespace

namespace SessionPhotos {

bool Available(TDataModule1 &dm)
{
    return ExtensionTableExists(dm, "X_PHOTOS_SESSIONS");
}

std::vector<TPhotoSeance> OfSession(TDataModule1 &dm, qint32 idSession, const QString &firstImage)
{
    std::vector<TPhotoSeance> photos;
    const QString first = firstImage.trimmed();
    if (!first.isEmpty())
        photos.push_back({first, QString()});
    if (!Available(dm))
        return photos;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    q.SetSQL(QStringLiteral("SELECT F_image, F_legende, F_rang FROM X_PHOTOS_SESSIONS WHERE F_idsession = :idsession "
                            "ORDER BY F_rang, F_idx"));
    q.BindInt(QStringLiteral(":idsession"), idSession);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const QString image = q.AsText(0).trimmed();
        // Rows of rank 0 or less only carry the first picture's caption. Such a row is dropped
        // when it names a file other than the current first picture, and every one is dropped when
        // there is no first picture, so front() is used only once the vector holds that picture.
        if (q.AsInt(2) <= 0) {
            if (!first.isEmpty() && image == first)
                photos.front().Legende = q.AsText(1);
            continue;
        }
        if (!image.isEmpty())
            photos.push_back({image, q.AsText(1)});
    }
    return photos;
}

void ReplaceOfSession(TDataModule1 &dm, qint32 idSession, const std::vector<TPhotoSeance> &photos)
{
    TSqlQuery &q = dm.SQLQueryUpdater;
    TCloser closer{q};
    q.SetSQL(QStringLiteral("DELETE FROM X_PHOTOS_SESSIONS WHERE F_idsession = :idsession"));
    q.BindInt(QStringLiteral(":idsession"), idSession);
    q.ExecSQL();
    // Ranks follow vector positions. For photos {a, b, c}, b gets rank 1 and c rank 2, and a gets
    // a rank 0 row only if it has a caption; OfSession puts them back in order by F_rang, then
    // F_idx.
    for (size_t i = 0; i < photos.size(); ++i) {
        const TPhotoSeance &p = photos[i];
        // The first picture's row only carries its caption: none, no row.
        if (i == 0 && p.Legende.isEmpty())
            continue;
        q.SetSQL(QStringLiteral("INSERT INTO X_PHOTOS_SESSIONS (F_idsession, F_image, F_legende, F_rang) VALUES "
                                "(:idsession, :image, :legende, :rang)"));
        q.BindInt(QStringLiteral(":idsession"), idSession);
        q.BindText(QStringLiteral(":image"), p.Image);
        q.BindText(QStringLiteral(":legende"), p.Legende);
        q.BindInt(QStringLiteral(":rang"), static_cast<qint32>(i));
        q.ExecSQL();
    }
}

} // namespace SessionPhotos
