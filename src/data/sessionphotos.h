#pragma once

#include <QString>

#include <vector>

class TDataModule1;

// A target picture of a session: its bare file name in the sessions' photo folder and its caption.
struct TPhotoSeance {
    QString Image;
    QString Legende;
    bool operator==(const TPhotoSeance &) const = default;
};

// The pictures of a session. The first one is T_SESSIONS.F_image, which other readers of the
// logbook show; X_PHOTOS_SESSIONS holds the others (F_rang 1, 2, ...) and the first one's caption
// (a row of F_rang 0 naming the same file). Readings give the first picture alone when the table
// is absent (a logbook opened read-only); every function throws TDbError on a failed statement.
namespace SessionPhotos {

bool Available(TDataModule1 &dm);
// The session's pictures in order. `firstImage` is the session's F_image: the caption of the
// F_rang 0 row goes with it only while it names the same file (another program may have changed
// F_image since). Without a first picture the others still come, in their order.
std::vector<TPhotoSeance> OfSession(TDataModule1 &dm, qint32 idSession, const QString &firstImage);
// Rewrites the session's rows from `photos` (the first one's name is the caller's to store in
// F_image). Runs in the caller's transaction, with the session's other writes.
void ReplaceOfSession(TDataModule1 &dm, qint32 idSession, const std::vector<TPhotoSeance> &photos);

} // namespace SessionPhotos
