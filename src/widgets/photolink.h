#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// The photo link of the editors and catalogue dialogs: a read-only field with the picture's bare
// file name and the "Ajouter" and "Supprimer" buttons. Photos are linked by name and looked up
// in the photo folder of their kind; a picture chosen elsewhere is copied there first.
struct TPhotoLink {
    QLineEdit *Name = nullptr;     // LabeledEditDirPhotos
    QPushButton *Choose = nullptr; // ButtonRechercherPhoto
    QPushButton *Unlink = nullptr; // ButtonSupprimerPhotos
};

// The three controls, named as the windows' code and tests know them; not connected.
TPhotoLink MakePhotoLink(QWidget *parent);

// The buttons' handlers: a chosen picture, brought into `photoFolder`, replaces the name (a
// failed copy is reported and keeps the old one); the link is removed after the question.
void ChoosePhotoInto(QLineEdit *name, const QString &photoFolder);
void UnlinkPhoto(QLineEdit *name);
