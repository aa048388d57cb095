#pragma once

#include <QString>

// Records store a bare photo file name that is looked up in the photo folder of their kind. The
// name comes from the logbook file, so it is outside input: a name that would leave the folder
// must never be read, resized or replaced.

// The full path of `storedName` (trimmed) inside `folder`; empty when there is no folder, no
// name, or the name is not a bare file name ("..", "a/b.jpg", "/etc/x", "..\x.jpg").
QString PhotoPathInFolder(const QString &folder, const QString &storedName);

// What bringing a chosen picture into a photo folder gave.
struct TPhotoImport {
    QString Name;        // the bare file name to store; empty when it failed
    QString Error;       // why it failed, in French; empty on success
    bool Copied = false; // a copy was written into the folder
};

// Brings the picture at `chosen` into `photoFolder`, so that the stored name finds it whatever
// becomes of the original. A file of the folder itself is linked where it is. Another one is
// copied under its own name; when that name is taken, a file of the same bytes is linked instead,
// else the first free "name (2).ext", "name (3).ext"... gets the copy. A failed copy leaves
// nothing behind and links nothing.
TPhotoImport ImportPhoto(const QString &chosen, const QString &photoFolder);

// "vortex.jpg", 2 -> "vortex (2).jpg"; "vortex" -> "vortex (2)"; ".profil" -> ".profil (2)".
QString NumberedFileName(const QString &name, int number);

// The photo dialog of the editors: the chosen picture brought into the photo folder (see
// ImportPhoto), as the bare file name to store; an empty text when cancelled, or when the copy
// failed, which is reported.
QString ChoosePhotoName(const QString &photoFolder);
// Asks before removing a photo link; false when there is none or the user cancels.
bool ConfirmPhotoUnlink(const QString &currentName);
