// Commands that open the other windows, the photos and the manual.
#include "app/mainform.h"
#include "app/prompts.h"
#include "app/stringgrid.h"
#include "data/rowids.h"
#include "charts/formgraphiques.h"
#include "tools/formconvertisseur.h"
#include "tools/formphoto.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>

void TMainForm::ActionShowConvertisseurExecute()
{
    TFormConvertisseur form(this);
    form.exec();
}

void TMainForm::ActionShowGraphScoreExecute()
{
    if (!DatabaseOpen)
        return;
    const TIdARM *arme = SelectedWeapon();
    if (!arme)
        return;
    TFormGraphiques form(this);
    form.SetIdArme(arme->Idx);
    form.SetTitreSession(LabelTitleSession->text());
    form.SetPeriodeAffichee(ComboBoxAffiche->currentIndex());
    form.SetPhotosGraphiques(m_settings.Photos_Graphiques);
    form.exec();
}

void TMainForm::ActionShowPhotoArmeExecute()
{
    if (!DatabaseOpen)
        return;
    const int row = GridArmes->Row();
    const auto *arme = GridArmes->ObjectAs<TIdARM>(row);
    if (!arme || arme->Idx <= 0)
        return;
    TRecordPhoto photo;
    photo.Folder = m_settings.Photos_Armes;
    photo.StoredName = arme->Image.trimmed();
    photo.NoPhotoMessage = QStringLiteral("Aucune photo associée à cette arme !");
    photo.Title = QStringLiteral("Photo associée à l'arme");
    photo.SubTitle = GridArmes->Cells(0, row);
    photo.FileLineWithPath = true;
    photo.LoadFailureIsError = true;
    ShowRecordPhoto(photo, this);
}

void TMainForm::ActionShowPhotoSeanceExecute()
{
    if (!DatabaseOpen)
        return;
    const int row = GridSessions->Row();
    const auto *session = GridSessions->ObjectAs<TIdSESSION>(row);
    if (!session || session->Idx <= 0)
        return;
    TRecordPhoto photo;
    photo.Folder = m_settings.Photos_Sessions;
    photo.StoredName = session->Image.trimmed();
    photo.NoPhotoMessage = QStringLiteral("Aucune photo associée à cette session !");
    photo.Title = QStringLiteral("Photo associée à la session du ") + GridSessions->Cells(0, row);
    photo.SubTitle = GridArmes->Cells(0, GridArmes->Row()) + QStringLiteral(" - ") + GridSessions->Cells(2, row);
    photo.FileLineWithPath = false;
    photo.LoadFailureIsError = true;
    ShowRecordPhoto(photo, this);
}

void TMainForm::ActionHelpExecute()
{
    const QString manual = ExeDir + QStringLiteral("Tavelrix-Notice.pdf");
    if (!QFileInfo(manual).isFile()) {
        Prompts().Information(QStringLiteral("Fichier de la documentation introuvable"));
        return;
    }
    Prompts().OpenWithDefaultApp(manual);
}
