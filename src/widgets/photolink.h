#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// The photo link of the editors and catalogue dialogs: a read-only field with the picture's bare
// file name and the "Ajouter" and "Supprimer" buttons. Photos are linked by name and looked up
// in their folder, never copied.
struct TPhotoLink {
    QLineEdit *Name = nullptr;     // LabeledEditDirPhotos
    QPushButton *Choose = nullptr; // ButtonRechercherPhoto
    QPushButton *Unlink = nullptr; // ButtonSupprimerPhotos
};

// The three controls, named as the windows' code and tests know them; not connected.
TPhotoLink MakePhotoLink(QWidget *parent);

// The buttons' handlers: a picture chosen in `photoFolder` replaces the name; the link is removed
// after the question.
void ChoosePhotoInto(QLineEdit *name, const QString &photoFolder);
void UnlinkPhoto(QLineEdit *name);
