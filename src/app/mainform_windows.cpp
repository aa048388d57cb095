// Commands that open the other windows, the photos and the manual.
#include "app/formapropos.h"
#include "app/installpaths.h"
#include "app/mainform.h"
#include "ballistics/formbalistique.h"
#include "catalogs/formblocnotes.h"
#include "catalogs/formepreuves.h"
#include "catalogs/formmunitions.h"
#include "catalogs/formoptic.h"
#include "catalogs/formstands.h"
#include "charts/formgraphiques.h"
#include "core/prompts.h"
#include "data/datamodule.h"
#include "data/rowids.h"
#include "data/sessionphotos.h"
#include "tools/formcalc.h"
#include "tools/formconvertisseur.h"
#include "tools/formdbupdater.h"
#include "tools/formoptions.h"
#include "tools/formphoto.h"
#include "widgets/stringgrid.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>

namespace {
// Opens a catalogue window on the settings of its kind.
template <class TForm>
void ShowCatalogue(TMainForm *owner, const QString &photos, const QString &reports, int sizeNotes)
{
    // Modal; each catalogue gets its own photo and report folders and the shared notes size.
    TForm form(owner);
    form.SetPhotoFolder(photos);
    form.SetReportFolder(reports);
    form.SetSizeNotes(sizeNotes);
    form.exec();
}
} // namespace

// The session key is read first because GridArmesClick rebuilds the session grid and its row
// objects. That session is then asked for again through SelectSession, for positive keys only.
void TMainForm::RefreshSessionView()
{
    const auto *current = GridSessions->ObjectAs<TIdSESSION>(GridSessions->Row());
    const qint32 key = current ? current->Idx : -1;
    GridArmesClick();
    if (key > 0)
        SelectSession(key);
}

void TMainForm::ActionShowOptiqueExecute()
{
    if (!DatabaseOpen)
        return;
    // Each catalogue is followed by a refresh of the session view, except the notes below.
    ShowCatalogue<TFormOptic>(this, m_settings.Photos_Optiques, m_settings.Rapports_Optiques, m_settings.SizeNotes);
    RefreshSessionView();
}

void TMainForm::ActionShowEpreuvesExecute()
{
    if (!DatabaseOpen)
        return;
    ShowCatalogue<TFormEpreuves>(this, m_settings.Photos_Epreuves, m_settings.Rapports_Epreuves, m_settings.SizeNotes);
    RefreshSessionView();
}

void TMainForm::ActionShowMunitionsExecute()
{
    if (!DatabaseOpen)
        return;
    ShowCatalogue<TFormMunitions>(this, m_settings.Photos_Munitions, m_settings.Rapports_Munitions,
                                  m_settings.SizeNotes);
    RefreshSessionView();
}

void TMainForm::ActionShowStandsExecute()
{
    if (!DatabaseOpen)
        return;
    ShowCatalogue<TFormStands>(this, m_settings.Photos_Stands, m_settings.Rapports_Stands, m_settings.SizeNotes);
    RefreshSessionView();
}

void TMainForm::ActionShowNotesExecute()
{
    if (!DatabaseOpen)
        return;
    ShowCatalogue<TFormBlocNotes>(this, m_settings.Photos_Notes, m_settings.Rapports_Notes, m_settings.SizeNotes);
}

void TMainForm::ActionShowConvertisseurExecute()
{
    // Runs without a database.
    TFormConvertisseur form(this);
    form.exec();
}

void TMainForm::ActionShowBalistiqueExecute()
{
    if (!DatabaseOpen)
        return;
    TFormBalistique form(this);
    form.SetRapportsBalistiques(m_settings.Rapports_Balistiques);
    // The ballistics preferences are kept in a file beside the configuration file. The selected
    // weapon, if any, is preselected.
    form.SetFichierPreferences(TPreferences::FileNameBeside(CfgFileName));
    if (const TIdARM *arme = SelectedWeapon())
        form.SelectionnerArme(arme->Idx);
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
    // The graph receives the period as the combo's index.
    form.SetPeriodeAffichee(ComboBoxAffiche->currentIndex());
    form.SetPhotosGraphiques(m_settings.Photos_Graphiques);
    form.exec();
}

void TMainForm::ActionShowCalcExecute()
{
    // Non-modal; ignored while one is shown.
    ShowCalculator(this, CalculatorOpen);
}

void TMainForm::ActionShowOptionsExecute()
{
    TFormOptions form(this);
    form.LoadSettings(m_settings, m_settings.DBName, DatabaseOpen);
    form.LoadPreferences(m_prefs);
    if (form.exec() != QDialog::Accepted)
        return;
    form.SaveSettings(m_settings);
    form.SavePreferences(m_prefs);
    // Each folder path, Datas included, gets a trailing separator. The folder list is walked
    // through member pointers.
    m_settings.Datas = WithTrailingSeparator(m_settings.Datas);
    for (const auto &f : TAppSettings::Folders())
        m_settings.*(f.Value) = WithTrailingSeparator(m_settings.*(f.Value));
    // A new sort order shows at once, and so do new warnings.
    MarkWeaponsDueForCleaning();
    // GridArmesClick rebuilds the session grid and sorts it again.
    GridArmesClick();
}

void TMainForm::ActionShowDbUpdaterExecute()
{
    // The upgrader works on the data module's single connection.
    if (DatabaseOpen)
        return;
    TFormDbUpdater form(m_settings.Datas, this);
    form.exec();
}

void TMainForm::ActionShowPhotoArmeExecute()
{
    if (!DatabaseOpen)
        return;
    const TIdARM *arme = SelectedWeapon();
    if (!arme)
        return;
    TRecordPhoto photo;
    photo.Folder = m_settings.Photos_Armes;
    // The stored image name is trimmed. FileLineWithPath shows the full path for weapon photos,
    // unlike session photos.
    photo.StoredName = arme->Image.trimmed();
    photo.NoPhotoMessage = QStringLiteral("Aucune photo associée à cette arme !");
    photo.Title = QStringLiteral("Photo associée à l'arme");
    photo.SubTitle = GridArmes->Cells(0, GridArmes->Row());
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
    // The first photo becomes the main one with its caption, and the others are listed after it.
    // The title uses the date cell, and the subtitle uses the weapon name and the event (column
    // 2).
    const std::vector<TPhotoSeance> photos = SessionPhotos::OfSession(*DataModule1, session->Idx, session->Image);
    photo.StoredName = photos.empty() ? QString() : photos.front().Image;
    photo.FirstCaption = photos.empty() ? QString() : photos.front().Legende;
    for (size_t i = 1; i < photos.size(); ++i)
        photo.Others.emplace_back(photos[i].Image, photos[i].Legende);
    photo.NoPhotoMessage = QStringLiteral("Aucune photo associée à cette session !");
    photo.Title = QStringLiteral("Photo associée à la session du ") + GridSessions->Cells(0, row);
    photo.SubTitle = GridArmes->Cells(0, GridArmes->Row()) + QStringLiteral(" - ") + GridSessions->Cells(2, row);
    photo.FileLineWithPath = false;
    photo.LoadFailureIsError = true;
    ShowRecordPhoto(photo, this);
}

void TMainForm::ActionHelpExecute()
{
    // The manual is looked for beside the program. A missing file gives an information message,
    // and an open failure gives a warning.
    const QString manual = ProgramFile(ExeDir, QStringLiteral("Tavelrix-Notice.pdf"));
    if (!QFileInfo(manual).isFile()) {
        Prompts().Information(QStringLiteral("Fichier de la documentation introuvable"));
        return;
    }
    OpenOrSay(manual, TMessageKind::Warning, QStringLiteral("La documentation n'a pas pu être ouverte : ") + manual);
}

void TMainForm::ActionAboutExecute()
{
    // The database name is shown only while a database is open.
    TFormAPropos form({DatabaseOpen ? m_settings.DBName : QString(), CfgFileName, m_settings.Datas}, this);
    form.exec();
}
