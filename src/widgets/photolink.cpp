/*
 * Builds the three photo controls without connecting them, and provides their two handlers. One
 * writes the name returned by ChoosePhotoName into the field only when it is non-empty; the other
 * clears the field only after ConfirmPhotoUnlink returns true.
 */
#include "widgets/photolink.h"

#include "core/photopath.h"

#include <QLineEdit>
#include <QPushButton>

TPhotoLink MakePhotoLink(QWidget *parent)
{
    TPhotoLink link;
    link.Name = new QLineEdit(parent);
    link.Name->setObjectName(QStringLiteral("LabeledEditDirPhotos"));
    // 32767 is also QLineEdit's default maximum length.
    link.Name->setMaxLength(32767);
    link.Name->setReadOnly(true);
    link.Choose = new QPushButton(QStringLiteral("&Ajouter"), parent);
    link.Choose->setObjectName(QStringLiteral("ButtonRechercherPhoto"));
    link.Choose->setToolTip(QStringLiteral("Rechercher une photo sur l'ordinateur"));
    link.Unlink = new QPushButton(QStringLiteral("Su&pprimer"), parent);
    link.Unlink->setObjectName(QStringLiteral("ButtonSupprimerPhotos"));
    link.Unlink->setToolTip(QStringLiteral("Supprimer le lien vers la photo"));
    return link;
}

void ChoosePhotoInto(QLineEdit *name, const QString &photoFolder)
{
    const QString chosen = ChoosePhotoName(photoFolder);
    if (!chosen.isEmpty())
        name->setText(chosen);
}

void UnlinkPhoto(QLineEdit *name)
{
    if (ConfirmPhotoUnlink(name->text()))
        name->clear();
}
