#pragma once

#include <QString>

// Records store a bare photo file name that is looked up in the photo folder of their kind. The
// name comes from the logbook file, so it is outside input: a name that would leave the folder
// must never be read, resized or replaced.

// The full path of `storedName` (trimmed) inside `folder`; empty when there is no folder, no
// name, or the name is not a bare file name ("..", "a/b.jpg", "/etc/x", "..\x.jpg").
QString PhotoPathInFolder(const QString &folder, const QString &storedName);

// The photo dialog of the editors: the chosen picture's bare file name (photos are linked by
// name and looked up in their folder, never copied), or an empty text when cancelled.
QString ChoosePhotoName(const QString &photoFolder);
// Asks before removing a photo link; false when there is none or the user cancels.
bool ConfirmPhotoUnlink(const QString &currentName);
